#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// The popup of the demo page's toast row: a white wheel of kinds, 250 tall, rows 30 tall, the
// current kind in the middle band. A tap on a kind chooses it and closes the popup.
class ToastKindPicker : public ui::StatelessWidget {
 public:
  ToastKindPicker(std::vector<std::string> kinds, std::string current,
                  std::function<void(const std::string&)> onChosen)
      : kinds(std::move(kinds)), current(std::move(current)), onChosen(std::move(onChosen)) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kHeight = 250;
  static constexpr double kItemHeight = 30;

  std::vector<std::string> kinds;
  std::string current;
  std::function<void(const std::string&)> onChosen;
};

}  // namespace app
