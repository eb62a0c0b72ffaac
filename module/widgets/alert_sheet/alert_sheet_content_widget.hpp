#pragma once

#include <functional>
#include <vector>

#include "module/widgets/alert_sheet/alert_sheet_item_model.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct AlertSheetContentWidgetArgs {
  ui::KeyPtr key = {};
  std::vector<AlertSheetItemModel> items = {};
  // Told the position of the chosen row (0 for the first) before the sheet closes.
  std::function<void(int)> onSelect = {};
};

// A list of one-line choices, 56 tall each, for the body of an alert. Choosing one reports it
// and then pops the nearest navigator once, which closes the alert.
class AlertSheetContentWidget
    : public ui::WidgetWith<ui::StatefulWidget, AlertSheetContentWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
