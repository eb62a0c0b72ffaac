/*
 * StatefulBuilder hands its function a setter bound to its own state, while LayoutBuilder
 * postpones building until layout. For the latter, the element marks its render box, the box calls
 * back into the element from performLayout with the current constraints, and the element builds
 * the child, which is then laid out in the same pass.
 */
#include "platform/ui/widgets/builder.hpp"

#include <optional>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/layout_callback_element.hpp"

namespace ui {

namespace {

class StatefulBuilderState : public State<StatefulBuilder> {
 public:
  WidgetPtr build(BuildContext& context) override {
    // The setter captures this state, so it must not be called after the state is gone.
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
    // Builds on the first layout, after markNeedsBuild, or when the constraints differ from the
    // last ones; otherwise the existing child is kept.
    if (callback && (needsBuild_ || !last_ || !(*last_ == constraints()))) {
      // Cleared before the callback, so a request made while building is not lost.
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

class LayoutBuilderElement : public LayoutCallbackElement {
 protected:
  void mount(Element* parent, int slot) override {
    LayoutCallbackElement::mount(parent, slot);
    // Captures the element by raw pointer, which is why unmount clears it before the render object
    // can call again.
    box().callback = [this](const BoxConstraints& c) { layout(c); };
  }
  void update(WidgetPtr w) override {
    LayoutCallbackElement::update(std::move(w));
    // A new widget may carry a different builder, so the child is rebuilt even under unchanged
    // constraints.
    box().markNeedsBuild();
  }
  void performRebuild() override {
    // Dependencies changed: build again at the next layout.
    box().markNeedsBuild();
    LayoutCallbackElement::performRebuild();
  }
  void unmount() override {
    box().callback = nullptr;
    LayoutCallbackElement::unmount();
  }

 private:
  // The cast holds because LayoutBuilder creates this element and this render object as a pair.
  RenderLayoutBuilder& box() { return static_cast<RenderLayoutBuilder&>(renderObject()); }
  void layout(const BoxConstraints& c) {
    buildChild(
        [&]() -> WidgetPtr {
          const auto& w = static_cast<const LayoutBuilder&>(widget());
          return w.builder ? w.builder(*this, c) : nullptr;
        },
        toStringShort());
  }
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
