#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct BeansTransHeaderWidgetArgs {
  ui::KeyPtr key = {};
  std::int64_t totalAssets = 0;
  std::int64_t beansCount = 0;
  std::int64_t gadgetValue = 0;
  ui::Color pageColor = ui::Color(0xFF1A3B58);
  std::optional<std::string> tipsUrl = {};
};

// The total-assets card of the backpack: a band in the page colour fading into the page, and
// over it a card with the total, the beans (a link to the ledger) and the gadgets' value, an
// explanation of the total and a link to the help page.
class BeansTransHeaderWidget
    : public ui::WidgetWith<ui::StatelessWidget, BeansTransHeaderWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kHeight = 150;

 private:
  ui::WidgetPtr headCard(ui::BuildContext& context) const;
};

}  // namespace app
