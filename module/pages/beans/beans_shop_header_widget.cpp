/*
 * Draws the header row shared by the beans sheets: the title on the left, with the recipient's
 * avatar and name if one is set, and one button on the right, above a thin divider. build picks
 * the button by recipientMode: a gift button that calls onTargetTap, or a balance button that
 * calls onBalanceTap and falls back to openBackpack. Both go through headerButton and so share
 * height, shape and padding. The widget keeps no state; a new title, balance or recipient arrives
 * by rebuilding it with new arguments.
 */
#include "module/pages/beans/beans_shop_header_widget.hpp"

#include <cmath>

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_shop_item_price_widget.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

// maybeOf tests for a MediaQuery first, because devicePixelRatioOf needs one above the context; a
// tree without it gets a ratio of 1.0.
double pixelRatio(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
}

// The picture is chosen for the screen's pixel ratio but laid out at size in logical units, so the
// layout does not depend on the density. The tint comes from the caller's theme colours.
ui::WidgetPtr hostIcon(ui::BuildContext& context, const std::string& name, double size,
                       ui::Color tint) {
  return ui::make<ui::Image>({.image = ImageLoader::loadLocalImage(name, pixelRatio(context)),
                              .width = size,
                              .height = size,
                              .color = tint});
}

// The default balance action, used when the caller gives no handler. The item confirmation passes
// its own, which logs the same event itself, so a tap is logged once in either case.
void openBackpack() {
  NMBBrakkenLogger::logger("click_my_beanpod", channels::Value::map({{"source", "item_list"}}));
  URLRouter::routeURL(
      "tavlin.internal://" + std::string(settings::kAppUrlHost) + "/mine/beans/gadget_mine", true);
}

// The row takes its minimum width, so a short caption gives a narrow button, and a long one is cut
// at the limit set in build. The height of 28 equals that of the box around the button in the
// header row; change both together.
ui::WidgetPtr headerButton(ui::Color color, std::function<void()> onPressed,
                           ui::WidgetList children) {
  return ui::make<NMBButton>({
      .onPressed = std::move(onPressed),
      .color = color,
      .height = 28,
      .padding = ui::EdgeInsets::symmetric(8),
      .shape = ui::RoundedRectangleBorder{ui::BorderRadius::circular(6)},
      .child = ui::make<ui::Row>(
          {.mainAxisSize = ui::MainAxisSize::min, .children = std::move(children)}),
  });
}

}  // namespace

ui::WidgetPtr BeansShopHeaderWidget::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const bool dark = ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark;
  const auto titleStyle = NMBTextStyles::h4(colors.neutral1);
  auto titleText = ui::make<ui::Text>(
      title.empty() ? "送礼物给" : oneLineText(title),
      ui::TextArgs{.style = titleStyle, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});

  // The title and the recipient share what the button leaves, each at most half of it, so a
  // long shop title never pushes the button off the row.
  ui::WidgetPtr titles;
  // Whether a recipient is drawn depends on target alone and not on recipientMode. The item
  // confirmation keeps the two consistent by setting recipientMode just while it has no recipient.
  if (target) {
    titles = ui::make<ui::Row>(
        {.children = {
             ui::make<ui::Flexible>({.child = titleText}),
             ui::make<ui::Padding>({
                 .padding = ui::EdgeInsets{8, 0, 5, 0},
                 .child = ui::make<ui::SizedBox>({
                     .width = 20,
                     .height = 20,
                     .child = Utils::buildCircleAvatar(context, target->icon_url, 10),
                 }),
             }),
             ui::make<ui::Flexible>({
                 .child = ui::make<ui::Text>(oneLineText(target->title),
                                             ui::TextArgs{.style = titleStyle,
                                                          .overflow = ui::TextOverflow::ellipsis,
                                                          .maxLines = 1}),
             }),
         }});
  } else {
    titles = titleText;
  }

  // Flexible lets the caption shrink inside the button's row. Without it the text would be laid
  // out at its full width and the ellipsis would not apply.
  const auto buttonText = [](std::string text, ui::TextStyle style) {
    return ui::make<ui::Flexible>({
        .child =
            ui::make<ui::Text>(std::move(text), ui::TextArgs{.style = std::move(style),
                                                             .overflow = ui::TextOverflow::ellipsis,
                                                             .maxLines = 1}),
    });
  };
  ui::WidgetPtr button;
  if (recipientMode) {
    button = headerButton(
        colors.neutral9, onTargetTap,
        {hostIcon(context, "ic_gift_s", 16, colors.neutral4), ui::make<ui::SizedBox>({.width = 4}),
         buttonText("赠送友邻", NMBTextStyles::h5(colors.neutral4))});
  } else {
    button = headerButton(
        colors.overlay5, onBalanceTap ? onBalanceTap : std::function<void()>(openBackpack),
        {ui::make<ui::Image>({.image = std::make_shared<ui::AssetImage>(kBeansIconAsset),
                              .width = 10,
                              .height = 10}),
         ui::make<ui::SizedBox>({.width = 4}),
         buttonText(std::to_string(beansCount) + "小栗", NMBTextStyles::h5(colors.neutral1)),
         ui::make<ui::SizedBox>({.width = 4}),
         hostIcon(context, "ic_arrow_forward_xs", 10, colors.overlay50)});
  }
  // The button takes at most half the row: a balance of any length is cut inside it.
  auto headerRow = ui::make<ui::LayoutBuilder>(
      {.builder = [titles, button](ui::BuildContext&, const ui::BoxConstraints& constraints) {
        // The row's width is known only at layout, hence the builder; titles and button are
        // captured by value because it runs after build has returned. At a width of 360 half is
        // 180: a button that needs 100 takes 100 and the Expanded titles get 260, while one that
        // needs 250 stops at 180.
        const double half =
            std::isfinite(constraints.maxWidth) ? constraints.maxWidth / 2 : ui::kInfinity;
        return ui::make<ui::Row>(
            {.children = {
                 ui::make<ui::Expanded>({.child = titles}),
                 ui::make<ui::ConstrainedBox>({
                     .constraints = ui::BoxConstraints::of({.maxWidth = half}),
                     .child = ui::make<ui::SizedBox>({.height = 28, .child = button}),
                 }),
             }});
      }});

  const ui::Color line =
      dark ? ui::Color(0xFFFFFFFF).withOpacity(0.1) : ui::Color(0xFFD8D8D8).withOpacity(0.5);
  // The fixed heights add up to 15 + 28 + 15 + 0.5 = 58.5. The shop and item sheets subtract
  // constants from their content height to limit the scrolling part below this header, so a change
  // of height here has to be carried over there. The divider's slot stays 0.5 high whatever
  // thickness the line inside it gets.
  return ui::make<ui::Padding>(
      {
          .padding = ui::EdgeInsets::symmetric(15),
          .child =
              ui::make<ui::Column>(
                  {
                      .mainAxisSize = ui::MainAxisSize::min,
                      .children =
                          {
                              ui::make<ui::SizedBox>({.height = 15}),
                              headerRow,
                              ui::make<ui::SizedBox>({.height = 15}),
                              ui::make<ui::SizedBox>(
                                  {
                                      .height = 0.5,
                                      .child =
                                          ui::make<ui::Center>({.child =
                                                                    ui::make<ui::Container>({
                                                                        .color = line,
                                                                        .height =
                                                                            Utils::separatorThickness(
                                                                                context),
                                                                    })}),
                                  }),
                          },
                  }),
      });
}

}  // namespace app
