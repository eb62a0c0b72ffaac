#pragma once
// One tab of a tab bar: a text, an icon, or any child, at the tab bar's height.
#include <optional>
#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

struct TabArgs {
  KeyPtr key = {};
  std::optional<std::string> text = {};
  WidgetPtr icon = {};
  // Used instead of the text when set.
  WidgetPtr child = {};
  // None: 46 for a text or an icon, 72 for both.
  std::optional<double> height = {};
};
class Tab : public WidgetWith<StatelessWidget, TabArgs> {
 public:
  using WidgetWith::WidgetWith;
  explicit Tab(std::string text) : WidgetWith(TabArgs{.text = std::move(text)}) {}
  static constexpr double kTextAndIconTabHeight = 72.0;
  static constexpr double kTabHeight = 46.0;
  double effectiveHeight() const;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
