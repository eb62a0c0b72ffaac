/*
 * Builds a persistent header's child during layout, when its scroll state is known. On mount the
 * element gives the render object a callback; layout calls it with the shrink offset and overlap,
 * and the callback asks the current delegate for a widget. Changes to the widget only mark the
 * child as stale, so the build waits for the next such call. The widget itself picks the pinned or
 * scrolling render object and supplies its extents.
 */
#include "platform/ui/scrolling/sliver_persistent_header.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/scrolling/render_sliver_persistent_header.hpp"
#include "platform/ui/widgets/layout_callback_element.hpp"

namespace ui {

namespace {

// Builds the header's child when the render object asks, during layout.
class SliverPersistentHeaderElement : public LayoutCallbackElement {
 protected:
  void mount(Element* parent, int slot) override {
    // The base mount must come first, since header() needs the render object to exist.
    LayoutCallbackElement::mount(parent, slot);
    header().setChildUpdater(
        [this](double shrinkOffset, bool overlaps) { build(shrinkOffset, overlaps); });
  }
  void update(WidgetPtr newWidget) override {
    // auto makes a copy of the shared pointer, which keeps the old delegate usable after the base
    // update replaces the widget.
    auto oldDelegate = headerWidget().delegate;
    LayoutCallbackElement::update(std::move(newWidget));
    const auto& newDelegate = headerWidget().delegate;
    // As both pointers are checked first, typeid is safe to evaluate; a change of delegate type
    // rebuilds without calling shouldRebuild().
    if (newDelegate != oldDelegate &&
        (!newDelegate || !oldDelegate || typeid(*newDelegate) != typeid(*oldDelegate) ||
         newDelegate->shouldRebuild(*oldDelegate)))
      header().markNeedsUpdateChild();
  }
  void performRebuild() override {
    LayoutCallbackElement::performRebuild();
    header().markNeedsUpdateChild();
  }
  void unmount() override {
    // The callback holds a bare this, so it is cleared before the element goes away, and before
    // the base unmount, while header() can still be used.
    header().setChildUpdater(nullptr);
    LayoutCallbackElement::unmount();
  }

 private:
  const SliverPersistentHeader& headerWidget() const {
    return static_cast<const SliverPersistentHeader&>(widget());
  }
  RenderSliverPersistentHeader& header() const {
    return static_cast<RenderSliverPersistentHeader&>(renderObject());
  }
  void build(double shrinkOffset, bool overlaps) {
    buildChild(
        [&]() -> WidgetPtr {
          // Read at call time rather than captured on mount, so a build after an update uses the
          // new delegate. Without a delegate the header has no child.
          const auto& d = headerWidget().delegate;
          return d ? d->build(*this, shrinkOffset, overlaps) : nullptr;
        },
        "the header of " + toStringShort());
  }
};

double extentOf(const SliverPersistentHeaderDelegatePtr& d, bool max) {
  if (!d) return 0.0;
  double v = max ? d->maxExtent() : d->minExtent();
  // A negative, NaN or infinite extent becomes 0, as does a missing delegate, so the render object
  // receives only finite extents of 0 or more.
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
  // Both extents are read again from the delegate through the same filter as at creation.
  static_cast<RenderSliverPersistentHeader&>(r).setExtents(extentOf(delegate, false),
                                                           extentOf(delegate, true));
}

}  // namespace ui
