#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

// How a price line is drawn; the drawing does not depend on it yet.
enum class BeansShopItemPriceStyle { nomal };

// "BeansShopItemPriceStyle.nomal".
std::string toString(BeansShopItemPriceStyle style);

// The module's own beans icon.
inline constexpr const char* kBeansIconAsset = "assets/images/ic_beans_xs.png";

// The price line of a shop cell, centred across its width: the beans icon and the price, or
// "免费" for a price of 0.
class BeansShopItemPriceWidget : public ui::StatelessWidget {
 public:
  BeansShopItemPriceWidget(std::int64_t price,
                           BeansShopItemPriceStyle style = BeansShopItemPriceStyle::nomal)
      : price(price), style(style) {}
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  std::int64_t price;
  BeansShopItemPriceStyle style;
};

}  // namespace app
