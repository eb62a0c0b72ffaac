#pragma once
// Lets no pointer reach its child while a route's animation runs out (or has run out). The
// animation is read when a pointer goes down, not when the guard was last built: the tap that
// pops a route and a second tap before the next frame must not both reach the route.
#include <memory>

#include "platform/ui/animation/animation.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct LeavingRouteGuardArgs {
  KeyPtr key = {};
  std::shared_ptr<Animation<double>> animation = {};
  WidgetPtr child = {};
};

class LeavingRouteGuard : public SingleChildWidgetWith<LeavingRouteGuardArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;
  // Whether an animation in this status lets no input through.
  static bool isLeaving(const std::shared_ptr<Animation<double>>& animation);
};

}  // namespace ui
