#include "platform/ui/scrolling/sliver_persistent_header.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/scrolling/render_sliver_persistent_header.hpp"
#include "platform/ui/widgets/build_owner.hpp"

namespace ui {

namespace {

// Builds the header's child when the render object asks, during layout.
class SliverPersistentHeaderElement : public RenderObjectElement {
 public:
  void mount(Element* parent, int slot) override {
    RenderObjectElement::mount(parent, slot);
    header().setChildUpdater(
        [this](double shrinkOffset, bool overlaps) { build(shrinkOffset, overlaps); });
  }
  void update(WidgetPtr newWidget) override {
    auto oldDelegate = headerWidget().delegate;
    RenderObjectElement::update(std::move(newWidget));
    const auto& newDelegate = headerWidget().delegate;
    if (newDelegate != oldDelegate &&
        (!newDelegate || !oldDelegate || typeid(*newDelegate) != typeid(*oldDelegate) ||
         newDelegate->shouldRebuild(*oldDelegate)))
      header().markNeedsUpdateChild();
  }
  void performRebuild() override {
    RenderObjectElement::performRebuild();
    header().markNeedsUpdateChild();
  }
  void unmount() override {
    header().setChildUpdater(nullptr);
    RenderObjectElement::unmount();
  }
  void visitChildren(const std::function<void(Element&)>& v) const override {
    if (child_) v(*child_);
  }
  void forgetChild(Element& c) override {
    if (child_.get() == &c) child_.reset();
  }
  void insertRenderObjectChild(RenderObjectElement& child, int) override {
    header().setChildFromElement(&child.renderObject());
    child.applyParentData();
  }
  void removeRenderObjectChild(RenderObjectElement& child, int) override {
    header().removeChildFromElement(&child.renderObject());
  }

 private:
  const SliverPersistentHeader& headerWidget() const {
    return static_cast<const SliverPersistentHeader&>(widget());
  }
  RenderSliverPersistentHeader& header() const {
    return static_cast<RenderSliverPersistentHeader&>(renderObject());
  }
  void build(double shrinkOffset, bool overlaps) {
    auto run = [&] {
      WidgetPtr built;
      try {
        const auto& d = headerWidget().delegate;
        built = d ? d->build(*this, shrinkOffset, overlaps) : nullptr;
      } catch (...) {
        built = reportBuildError("building the header of " + toStringShort());
      }
      try {
        child_ = updateChild(child_, built, 0);
      } catch (...) {
        child_ =
            updateChild(nullptr, reportBuildError("building the header of " + toStringShort()), 0);
      }
    };
    if (owner()) {
      owner()->buildScope(this, run);
    } else {
      run();
    }
  }
  std::shared_ptr<Element> child_;
};

double extentOf(const SliverPersistentHeaderDelegatePtr& d, bool max) {
  if (!d) return 0.0;
  double v = max ? d->maxExtent() : d->minExtent();
  return std::isfinite(v) && v > 0 ? v : 0.0;
}

}  // namespace

std::shared_ptr<Element> SliverPersistentHeader::createElement() const {
  return std::make_shared<SliverPersistentHeaderElement>();
}

std::unique_ptr<RenderObject> SliverPersistentHeader::createRenderObject(BuildContext&) const {
  double min = extentOf(delegate, false), max = extentOf(delegate, true);
  if (pinned) return std::make_unique<RenderSliverPinnedPersistentHeader>(min, max);
  return std::make_unique<RenderSliverScrollingPersistentHeader>(min, max);
}

void SliverPersistentHeader::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderSliverPersistentHeader&>(r).setExtents(extentOf(delegate, false),
                                                           extentOf(delegate, true));
}

}  // namespace ui
