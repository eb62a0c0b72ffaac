/*
 * Lays out one card of a beans grid and supplies the measures the grid around it needs. The static
 * helpers work from the grid's cell count, so columns, cell ratio and picture size agree only when
 * given the same count. build settles picture, name and card colour, then the price or held-count
 * line, then stacks the badges on top and wraps it all in a button. With both an item and a gadget
 * set, the item supplies picture, name and price while the gadget still supplies the badges.
 */
#include "module/pages/beans/beans_shop_item_cell.hpp"

#include "module/pages/beans/beans_shop_item_price_widget.hpp"
#include "module/pages/beans/beans_time_limited_tip_widget.hpp"
#include "module/pages/beans/beans_tip_badge.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/runtime/text.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

constexpr double kSideMargins = 30;  // 15 each side of the sheet
// The gap between columns that the ratio below assumes; with another spacing the grid's cells
// would miss the height from getItemHeight.
constexpr double kSpacing = 10;
constexpr ui::Color kDarkCard = ui::Color::fromARGB(255, 59, 59, 64);

}  // namespace

int BeansShopItemCell::getCrossAxisCount(std::size_t n) { return n <= 2 ? 2 : 3; }

// Both heights leave 39 for the two text lines: 166 - (15 + 100 + 10 + 2) and 126 - (15 + 60 + 10
// + 2), the gaps and picture that build stacks. A height, an icon size and those gaps have to
// change together.
double BeansShopItemCell::getItemHeight(std::size_t n) { return n <= 2 ? 166 : 126; }

ui::Size BeansShopItemCell::getIconSize(std::size_t n) {
  return n <= 2 ? ui::Size{100, 100} : ui::Size{60, 60};
}

double BeansShopItemCell::getItemCellRatio(ui::BuildContext& context, std::size_t n) {
  const int columns = getCrossAxisCount(n);
  const double width = ui::MediaQuery::sizeOf(context).width;
  // There is one gap fewer than there are columns. On a screen 390 wide, 3 cells give (390 - 30 -
  // 20) / 3 = 113.3 and a ratio of about 0.9; 2 cells give (390 - 30 - 10) / 2 = 175 and about
  // 1.05.
  const double cellWidth = (width - kSideMargins - kSpacing * (columns - 1)) / columns;
  return cellWidth / getItemHeight(n);
}

ui::WidgetPtr BeansShopItemCell::build(ui::BuildContext& context) const {
  // Past this check a missing item means the gadget is present, which lets the else branch below
  // read it unchecked.
  if (!item && !gadget) return ui::SizedBox::shrink();
  const auto& colors = NMBColors::current(context);
  const bool dark = ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark;
  // Points into this cell's own gadget; null when that has no baseInfo, and then picture address
  // and name are empty while the held count still shows.
  const NMBBaseGadget* definition = gadget && gadget->baseInfo ? &*gadget->baseInfo : nullptr;
  const std::string pictureUrl = item ? item->icon_url : definition ? definition->picture_url : "";
  const std::string name = item ? item->name : definition ? definition->name : "";
  const ui::Size icon = getIconSize(itemCount);
  // The name and held-count colours are derived from this one through readableOn, so a caller's
  // backgroundColor reaches them too.
  const ui::Color card = backgroundColor.value_or(dark ? kDarkCard : ui::Color(0xFFFFFFFF));

  ui::WidgetPtr detail;
  if (item) {
    detail = std::make_shared<BeansShopItemPriceWidget>(item->price);
  } else {
    // One line, as the name above it: a 19-digit count ends in an ellipsis inside the card.
    detail = ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::symmetric(5),
         .child = ui::make<ui::Text>(
             "x" + std::to_string(gadget->amount),
             ui::TextArgs{.style = NMBTextStyles::p6(readableOn(colors.neutral4, card)),
                          .textAlign = ui::TextAlign::center,
                          .overflow = ui::TextOverflow::ellipsis,
                          .maxLines = 1})});
  }

  // Later layers paint over earlier ones, so the badges must be pushed after the picture column.
  ui::WidgetList layers;
  layers
      .push_back(
          ui::make<ui::Column>(
              {
                  .children =
                      {
                          ui::make<ui::SizedBox>({.height = 15}),
                          ui::make<ui::SizedBox>(
                              {
                                  .width = icon.width,
                                  .height = icon.height,
                                  .child =
                                      ui::make<ui::Image>({.image = ImageLoader::load(pictureUrl),
                                                           .width = icon.width,
                                                           .height = icon.height,
                                                           .fit = ui::BoxFit::contain}),
                              }),
                          ui::make<ui::SizedBox>({.height = 10}),
                          ui::make<ui::Padding>(
                              {
                                  .padding = ui::EdgeInsets::symmetric(5),
                                  .child =
                                      ui::make<ui::Text>(oneLineText(name), ui::TextArgs{.style = NMBTextStyles::p5(readableOn(colors
                                                                                                                                   .neutral3,
                                                                                                                               card)),
                                                                                         .overflow = ui::TextOverflow::ellipsis,
                                                                                         .maxLines = 1}),
                              }),
                          ui::make<ui::SizedBox>({.height = 2}),
                          detail,
                      },
              }));

  if (gadget) {
    ui::WidgetList badges;
    // Trimmed first, so an info of blanks alone adds no badge.
    const std::string info(runtime::trimmedWhiteSpace(gadget->info));
    if (!info.empty()) badges.push_back(beansTipBadge(info));
    if (!gadget->expire_time.empty()) {
      // The gap only separates two badges; a time limit without info starts right at the top.
      if (!badges.empty()) badges.push_back(ui::make<ui::SizedBox>({.height = 2}));
      badges.push_back(
          std::make_shared<const BeansTimeLimitedTipWidget>(gadget->expire_time, onExpired));
    }
    if (!badges.empty()) {
      // As wide as the card leaves them: a long badge ends in an ellipsis, its corners whole.
      layers.push_back(ui::make<ui::Positioned>({
          .left = 7,
          .top = 5,
          .right = 7,
          .child = ui::make<ui::Column>({.mainAxisSize = ui::MainAxisSize::min,
                                         .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                         .children = std::move(badges)}),
      }));
    }
  }

  // The infinite sizes fill whatever room the grid cell gives, so the whole card is the button and
  // the badges sit at its corner.
  return ui::make<NMBButton>({
      .onPressed = onTap,
      .color = card,
      .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(9)},
      .child = ui::make<ui::SizedBox>({
          .width = INFINITY,
          .height = INFINITY,
          .child =
              ui::make<ui::Stack>({.fit = ui::StackFit::expand, .children = std::move(layers)}),
      }),
  });
}

}  // namespace app
