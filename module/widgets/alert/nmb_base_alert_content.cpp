/*
 * Lays the child over the action bar through the helpers of NMBAlert, with an empty box in place
 * of a null child.
 */
#include "module/widgets/alert/nmb_base_alert_content.hpp"

#include "module/widgets/alert/nmb_alert.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {

ui::WidgetPtr NMBBaseAlertContent::build(ui::BuildContext& context) const {
  return NMBAlert::alertContent(
      child ? child : ui::make<ui::SizedBox>({}), context, heightType,
      {.actionsContent = NMBAlert::actionsWidget(context, actions, showSeparators)});
}

}  // namespace app
