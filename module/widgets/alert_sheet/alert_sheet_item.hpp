#pragma once

#include <functional>
#include <string>

#include "module/widgets/alert_sheet/alert_sheet_item_model.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct AlertSheetItemArgs {
  ui::KeyPtr key = {};
  std::string title = {};
  AlertSheetItemStyle style = AlertSheetItemStyle::destructive;
  // A one-pixel separator line along the row's bottom edge.
  bool showDivider = false;
  std::function<void()> onTap = {};
};

// A 56-tall, screen-wide row with its title centred; the whole row takes the tap, without a
// press highlight.
class AlertSheetItem : public ui::WidgetWith<ui::StatelessWidget, AlertSheetItemArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kHeight = 56;
};

}  // namespace app
