#pragma once

#include "platform/ui/navigation/modal_route.hpp"

namespace app {

class NMBAlertManager {
 public:
  // The page of a slide-up route: the child at the bottom centre, sliding from one child height
  // below its place to its place as the animation runs from 0 to 1 (no curve).
  static ui::WidgetPtr builderAlert(ui::WidgetPtr child, const ui::AnimationPtr& animation);
};

}  // namespace app
