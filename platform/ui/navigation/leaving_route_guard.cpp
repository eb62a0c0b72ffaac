/*
 * Refuses hit tests for a subtree while its route animation is reversing or dismissed. The widget
 * hands the animation to a render object, which asks isLeaving() afresh at each hit test.
 */
#include "platform/ui/navigation/leaving_route_guard.hpp"

#include "platform/ui/rendering/render_box.hpp"

namespace ui {

namespace {

class RenderLeavingRouteGuard final : public RenderProxyBox {
 public:
  explicit RenderLeavingRouteGuard(std::shared_ptr<Animation<double>> animation)
      : animation_(std::move(animation)) {}
  // Asks for no layout or paint, since only hitTest() reads the animation.
  void setAnimation(std::shared_ptr<Animation<double>> animation) {
    animation_ = std::move(animation);
  }
  bool hitTest(BoxHitTestResult& result, Offset position) override {
    return !LeavingRouteGuard::isLeaving(animation_) && RenderProxyBox::hitTest(result, position);
  }

 private:
  std::shared_ptr<Animation<double>> animation_;
};

}  // namespace

// A null animation counts as not leaving, so a guard without one lets input through.
bool LeavingRouteGuard::isLeaving(const std::shared_ptr<Animation<double>>& animation) {
  return animation && (animation->status() == AnimationStatus::reverse ||
                       animation->status() == AnimationStatus::dismissed);
}

std::unique_ptr<RenderObject> LeavingRouteGuard::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLeavingRouteGuard>(animation);
}

void LeavingRouteGuard::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  static_cast<RenderLeavingRouteGuard&>(renderObject).setAnimation(animation);
}

}  // namespace ui
