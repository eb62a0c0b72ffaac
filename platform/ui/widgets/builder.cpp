#include "platform/ui/widgets/builder.hpp"

#include <optional>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/build_owner.hpp"

namespace ui {

namespace {

class StatefulBuilderState : public State<StatefulBuilder> {
 public:
  WidgetPtr build(BuildContext& context) override {
    StateSetter setter = [this](const std::function<void()>& fn) { setState(fn); };
    return widget().builder ? widget().builder(context, setter) : nullptr;
  }
};

// Calls back into its element during layout so the child is built for the real constraints.
class RenderLayoutBuilder : public RenderProxyBox {
 public:
  std::function<void(const BoxConstraints&)> callback;
  void markNeedsBuild() {
    needsBuild_ = true;
    markNeedsLayout();
  }
  void performLayout() override {
    if (callback && (needsBuild_ || !last_ || !(*last_ == constraints()))) {
      needsBuild_ = false;
      last_ = constraints();
      BoxConstraints c = constraints();
      invokeLayoutCallback([&] { callback(c); });
    }
    RenderProxyBox::performLayout();
  }

 private:
  bool needsBuild_ = true;
  std::optional<BoxConstraints> last_;
};

class LayoutBuilderElement : public RenderObjectElement {
 public:
  void mount(Element* parent, int slot) override {
    RenderObjectElement::mount(parent, slot);
    box().callback = [this](const BoxConstraints& c) { layout(c); };
  }
  void update(WidgetPtr w) override {
    RenderObjectElement::update(std::move(w));
    box().markNeedsBuild();
  }
  void performRebuild() override {
    // Dependencies changed: build again at the next layout.
    box().markNeedsBuild();
    RenderObjectElement::performRebuild();
  }
  void unmount() override {
    box().callback = nullptr;
    RenderObjectElement::unmount();
  }
  void visitChildren(const std::function<void(Element&)>& v) const override {
    if (child_) v(*child_);
  }
  void forgetChild(Element& c) override {
    if (child_.get() == &c) child_.reset();
  }
  void insertRenderObjectChild(RenderObjectElement& child, int) override {
    box().setChildFromElement(&child.renderObject());
    child.applyParentData();
  }
  void removeRenderObjectChild(RenderObjectElement& child, int) override {
    box().removeChildFromElement(&child.renderObject());
  }

 private:
  RenderLayoutBuilder& box() { return static_cast<RenderLayoutBuilder&>(renderObject()); }
  void layout(const BoxConstraints& c) {
    auto build = [&] {
      WidgetPtr built;
      try {
        const auto& w = static_cast<const LayoutBuilder&>(widget());
        built = w.builder ? w.builder(*this, c) : nullptr;
      } catch (...) {
        built = reportBuildError("building " + toStringShort());
      }
      try {
        child_ = updateChild(child_, built, 0);
      } catch (...) {
        child_ = updateChild(nullptr, reportBuildError("building " + toStringShort()), 0);
      }
    };
    if (owner()) {
      owner()->buildScope(this, build);
    } else {
      build();
    }
  }
  std::shared_ptr<Element> child_;
};

}  // namespace

std::unique_ptr<StateBase> StatefulBuilder::createState() const {
  return std::make_unique<StatefulBuilderState>();
}

std::shared_ptr<Element> LayoutBuilder::createElement() const {
  return std::make_shared<LayoutBuilderElement>();
}

std::unique_ptr<RenderObject> LayoutBuilder::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLayoutBuilder>();
}

}  // namespace ui
