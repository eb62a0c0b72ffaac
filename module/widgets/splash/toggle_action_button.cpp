#include "module/widgets/splash/toggle_action_button.hpp"

#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "platform/runtime/debug_print.hpp"

namespace app {

std::string toString(ToggleState state) {
  return state == ToggleState::on ? "ToggleState.on" : "ToggleState.off";
}

ui::WidgetPtr ToggleActionButton::build(ui::BuildContext&) const {
  runtime::debugPrint("button state build");
  // While on it always reads "取消", whatever onTitle holds.
  return NavBarUtils::createActionButton(state == ToggleState::on ? "取消" : offTitle, onPressed);
}

}  // namespace app
