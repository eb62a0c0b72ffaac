#include "module/widgets/alert/nmb_alert_manager.hpp"

#include "platform/ui/animation/tween.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {

ui::WidgetPtr NMBAlertManager::builderAlert(ui::WidgetPtr child,
                                            const ui::AnimationPtr& animation) {
  auto position = ui::Tween<ui::Offset>(ui::Offset(0, 1), ui::Offset(0, 0)).animate(animation);
  return ui::make<ui::Align>({
      .alignment = ui::Alignment::bottomCenter(),
      .child = ui::make<ui::SlideTransition>({.position = position, .child = std::move(child)}),
  });
}

}  // namespace app
