#pragma once

#include <string>

#include "module/widgets/alert/nmb_base_alert_content.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace app {

struct NMBCommonAlertContentArgs {
  ui::KeyPtr key = {};
  std::string title = {};
  std::string message = {};
  ui::TextAlign textAlign = ui::TextAlign::center;
  // Under the message; none: an empty box.
  ui::WidgetPtr child = {};
  ui::WidgetList actions = {};
  NMBAlertHeightType heightType = NMBAlertHeightType::auto_;
};

// A title (when not empty) and a message over the actions. Without a title the message takes
// the title's look.
class NMBCommonAlertContent : public NMBBaseAlertContent {
 public:
  using Args = NMBCommonAlertContentArgs;
  explicit NMBCommonAlertContent(Args args);
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  const std::string title;
  const std::string message;
  const ui::TextAlign textAlign;
};

}  // namespace app
