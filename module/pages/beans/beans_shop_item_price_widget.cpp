/*
 * Builds a shop cell's price line as a centred row, in one of two forms depending on whether the
 * price is zero.
 */
#include "module/pages/beans/beans_shop_item_price_widget.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

// The argument is ignored, which holds only while the enum has a single value.
std::string toString(BeansShopItemPriceStyle) { return "BeansShopItemPriceStyle.nomal"; }

ui::WidgetPtr BeansShopItemPriceWidget::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  ui::WidgetList children;
  // Any nonzero price takes this branch, so a negative one would be drawn with the icon and its
  // minus sign.
  if (price != 0) {
    children.push_back(ui::make<ui::Image>({
        .image = std::make_shared<ui::AssetImage>(kBeansIconAsset),
        .width = 10,
        .height = 10,
    }));
    children.push_back(ui::make<ui::SizedBox>({.width = 2}));
    // A price as long as the integers go still fits the cell: cut, never pushed past it.
    children.push_back(ui::make<ui::Flexible>({
        .child = ui::make<ui::Text>(std::to_string(price),
                                    ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral1),
                                                 .overflow = ui::TextOverflow::ellipsis,
                                                 .maxLines = 1}),
    }));
  } else {
    children.push_back(
        ui::make<ui::Text>("免费", ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral5)}));
  }
  // The row spans the cell; Flexible lets a short price keep its natural width, so icon and number
  // stay together in the middle.
  return ui::make<ui::Row>(
      {.mainAxisAlignment = ui::MainAxisAlignment::center, .children = std::move(children)});
}

}  // namespace app
