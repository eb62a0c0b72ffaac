#pragma once

#include <string>

namespace app {

enum class AlertSheetItemStyle { destructive };

std::string toString(AlertSheetItemStyle style);

// One choice of an alert sheet.
struct AlertSheetItemModel {
  std::string title;
  AlertSheetItemStyle style = AlertSheetItemStyle::destructive;
};

}  // namespace app
