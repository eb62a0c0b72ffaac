/*
 * Draws a header of fixed height in three layers: a gradient band at the top, the card over it,
 * and the help link over the card. build places the layers, headCard fills the card, and
 * textWithIcon makes the three tappable labels. The widget keeps no state: the numbers come in
 * through its arguments and are only formatted here. Taps leave through the URL router or open the
 * explanation alert.
 */
#include "module/pages/beans/beans_trans_header_widget.hpp"

#include "module/pages/beans/beans_api.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

// The ink has no dark variant because the card's fill is a pale blue in both modes; a darker
// kCardDark would need an ink of its own.
constexpr ui::Color kCardInk = ui::Color(0xFF1C3244);
constexpr ui::Color kCardLight = ui::Color(0xFFD9ECF7);
constexpr ui::Color kCardDark = ui::Color(0xFFB1C9DC);
// The card starts at 10 and is 100 high, so it ends at 110 and hangs 34 below the band, which ends
// at 76. kHeight, 150, leaves 40 under the card as room for its shadow, which is lowered by 5 and
// blurred by 20.
constexpr double kBandHeight = 76;
constexpr double kCardTop = 10;
constexpr double kCardSide = 15;

// The ratio is read only when a MediaQuery is found above the context; without one the icons are
// loaded for a ratio of 1.0.
double pixelRatioOf(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
}

// A text followed by a host icon, 10 x 10 in the colour (moved down by `lower`).
ui::WidgetPtr textWithIcon(ui::BuildContext& context, const std::string& text, ui::TextStyle style,
                           const char* icon, ui::Color color, double lower = 0, bool cut = false) {
  // The image is tinted with the colour passed in, so the icon follows the theme through its
  // caller and not through a second picture.
  ui::WidgetPtr image =
      ui::make<ui::Image>({.image = ImageLoader::loadLocalImage(icon, pixelRatioOf(context)),
                           .width = 10,
                           .height = 10,
                           .color = color});
  // The translation moves only the painting: the icon still takes its 10 x 10 in the row, so the
  // row's height and the text beside it stay where they were.
  if (lower != 0) image = ui::Transform::translate(ui::Offset(0, lower), image);
  // cut: the text gives way inside a bounded row (a count of any length), keeping the icon.
  ui::WidgetPtr label =
      cut ? ui::WidgetPtr(ui::make<ui::Flexible>(
                {.child = ui::make<ui::Text>(oneLineText(text),
                                             ui::TextArgs{.style = std::move(style),
                                                          .overflow = ui::TextOverflow::ellipsis,
                                                          .maxLines = 1})}))
          : ui::make<ui::Text>(text, ui::TextArgs{.style = std::move(style)});
  // The row is only as wide as its content, which keeps the tap area of the callers' detectors to
  // the label and icon. With `cut` the parent must give a bounded width, since a flexible child
  // cannot be laid out in an endless row; headCard does so by putting the beans link into a
  // Flexible of its own.
  return ui::make<ui::Row>({.mainAxisSize = ui::MainAxisSize::min, .children = {label, image}});
}

// The alert tells the user that the total is the beans held plus the beans the gadgets can be
// exchanged for. Nothing here adds them up: the card prints totalAssets as given, so the caller
// has to pass three numbers that agree.
void showTotalAssetsExplanation(ui::BuildContext& context) {
  NMBAlertManager::showCommonAlert({ui::make<NMBAlertConfirmAction>({.title = "好的"})}, context,
                                   "“小栗总资产”包含我的背包内的小栗和小东西可兑换的小栗价值。小东"
                                   "西可在“高价回收”处兑换成小栗。",
                                   {.title = "小栗总资产说明", .textAlign = ui::TextAlign::start});
}

}  // namespace

ui::WidgetPtr BeansTransHeaderWidget::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  // Brightness picks only the card's fill. The other colours come from the current palette or are
  // fixed to suit a pale card.
  const bool dark = ui::Theme::of(context).colorScheme.brightness == ui::Brightness::dark;
  // The outer container paints pageColor solid and the inner one lays the gradient over it.
  // Without stops the three colours are spread evenly: pure pageColor at the top, 30% of neutral9
  // over it halfway down (38 of 76), and full neutral9 at the bottom, so the band ends without an
  // edge on a neutral9 page.
  auto band =
      ui::make<ui::Container>(
          {
              .color = pageColor,
              .child =
                  ui::make<ui::Container>(
                      {
                          .decoration =
                              ui::BoxDecoration{
                                  .gradient =
                                      std::make_shared<ui::LinearGradient>(ui::LinearGradient::Args{
                                          .begin = ui::Alignment::topCenter(),
                                          .end = ui::Alignment::bottomCenter(),
                                          .colors = {ui::Color::transparent(),
                                                     colors.neutral9.withOpacity(0.3),
                                                     colors.neutral9},
                                      }),
                              },
                      }),
          });
  // The padding of 12 above and below leaves 76 of the card's 100 for the three lines of headCard,
  // and 20 is kept free on either side.
  auto card = ui::make<ui::Container>({
      .padding = ui::EdgeInsets{20, 12, 20, 12},
      .decoration =
          ui::BoxDecoration{
              .color = dark ? kCardDark : kCardLight,
              .borderRadius = ui::BorderRadius::circular(12),
              .boxShadow = {ui::BoxShadow{.color = ui::Color(0xFF000000).withOpacity(0.08),
                                          .offset = ui::Offset(0, 5),
                                          .blurRadius = 20,
                                          .spreadRadius = 1}},
          },
      .child = headCard(context),
  });
  // A copy for the tap handler, which runs long after build has returned and so should not reach
  // back into this widget for the address.
  const std::string tips = tipsUrl.value_or("");
  // The label takes its colour from the light palette in both modes, because the card under it
  // stays pale in the dark one; only the arrow uses the current palette.
  auto help = ui::make<ui::GestureDetector>({
      .onTap =
          [tips] {
            (void)URLRouter::routeURL(tips);
            // Logged after the route is asked for and whatever came of it, so the event counts
            // taps and not opened pages.
            NMBBrakkenLogger::logger("click_beanpod_help");
          },
      .behavior = ui::HitTestBehavior::opaque,
      .child = textWithIcon(context, "小栗指南 ", NMBTextStyles::p5(NMBColors::light().overlay50),
                            "ic_arrow_forward_xs", colors.neutral4),
  });
  // Later children lie above earlier ones and are offered taps first, so the help link has to come
  // after the card. Its place is worked out from the card's: 26 from the top (10 + 16) and 27 from
  // the right (15 + 12), so it moves along when the card's constants change.
  return ui::make<ui::SizedBox>({
      .height = kHeight,
      .child = ui::make<ui::Stack>({
          .children =
              {
                  ui::make<ui::Positioned>(
                      {.left = 0, .top = 0, .right = 0, .height = kBandHeight, .child = band}),
                  ui::make<ui::Positioned>({.left = kCardSide,
                                            .top = kCardTop,
                                            .right = kCardSide,
                                            .height = 100,
                                            .child = card}),
                  ui::make<ui::Positioned>(
                      {.top = kCardTop + 16, .right = kCardSide + 12, .child = help}),
              },
      }),
  });
}

// Gives only the content; the padding, fill and shadow around it are build's. It counts on a
// bounded width and height, which the card's Positioned provides.
ui::WidgetPtr BeansTransHeaderWidget::headCard(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const ui::TextStyle p5 = NMBTextStyles::p5(kCardInk);
  // The handler holds the context by reference, so it must not outlive the element behind it; it
  // sits in a detector below that element. The space at the end of the label is the gap before the
  // icon, and the opaque behaviour makes that gap tappable too.
  auto title = ui::make<ui::GestureDetector>({
      .onTap = [&context] { showTotalAssetsExplanation(context); },
      .behavior = ui::HitTestBehavior::opaque,
      .child = textWithIcon(context, "总资产 ", NMBTextStyles::h5(kCardInk), "ic_tips_xs",
                            colors.neutral4),
  });
  // Picture, gap and number are spans of one text and not a row, so the limit of one line and the
  // ellipsis apply to them together. The two widget spans stand on the ideographic baseline, which
  // lines the picture up with the foot of the digits.
  auto total = ui::Text::rich(std::make_shared<ui::TextSpan>(ui::TextSpan::
                                                                 Args{
                                                                     .children =
                                                                         {
                                                                             std::make_shared<
                                                                                 ui::WidgetSpan>(
                                                                                 ui::WidgetSpan::Args{
                                                                                     .child = ui::make<ui::Image>({.image =
                                                                                                                       std::
                                                                                                                           make_shared<ui::AssetImage>("assets/images/ic_beans_s.png"),
                                                                                                                   .width = 22,
                                                                                                                   .height = 22,
                                                                                                                   .fit = ui::BoxFit::contain}),
                                                                                     .alignment = ui::PlaceholderAlignment::aboveBaseline,
                                                                                     .baseline =
                                                                                         ui::TextBaseline::
                                                                                             ideographic,
                                                                                 }),
                                                                             std::
                                                                                 make_shared<ui::WidgetSpan>(ui::
                                                                                                                 WidgetSpan::Args{
                                                                                                                     .child = ui::make<ui::SizedBox>({.width =
                                                                                                                                                          4}),
                                                                                                                     .alignment = ui::PlaceholderAlignment::aboveBaseline,
                                                                                                                     .baseline = ui::TextBaseline::
                                                                                                                         ideographic,
                                                                                                                 }),
                                                                             std::
                                                                                 make_shared<ui::TextSpan>(std::to_string(
                                                                                                               totalAssets),
                                                                                                           ui::TextStyle{.color = kCardInk, .fontSize = 30, .fontWeight = ui::FontWeight::w500, .height = 1.0, .fontFamilyFallback = std::vector<std::string>{"PingFang SC"}}),
                                                                         },
                                                                 }),
                              ui::TextArgs{.overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
  // The whole label opens the ledger, not just the arrow. The route does not depend on the count,
  // so the handler captures nothing.
  auto beans = ui::make<ui::GestureDetector>({
      .onTap =
          [] {
            (void)URLRouter::routeURL(beansAppUrl({"mine", "beans", "transactions"}, true), true);
          },
      .behavior = ui::HitTestBehavior::opaque,
      .child = textWithIcon(context, "小栗 " + std::to_string(beansCount) + " ", p5,
                            "ic_arrow_forward_xs", colors.neutral4, 1, true),
  });
  // Like the icon's shift, these 3 move only the painting. In layout the line takes 23 of the row:
  // 1 for itself, 10 before it and 12 after it.
  auto line = ui::Transform::translate(
      ui::Offset(0, 3),
      ui::make<ui::Padding>({
          .padding = ui::EdgeInsets{10, 0, 12, 0},
          .child = ui::make<ui::Container>({.color = colors.separator, .width = 1, .height = 16}),
      }));
  // The height left over by the three lines is shared out between them, so the title touches the
  // top padding and the breakdown the bottom one. In the last row both texts are flexible with
  // equal shares: in a header 375 wide the card's content has 305 (375 - 30 - 40), the line takes
  // 23, and each text may grow to 141 before it is cut.
  return ui::make<ui::Column>({
      .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
      .crossAxisAlignment = ui::CrossAxisAlignment::start,
      .children = {title, total,
                   ui::make<ui::Row>({
                       // Large counts are cut inside the card instead of running off it.
                       .children = {ui::make<ui::Flexible>({.child = beans}), line,
                                    ui::make<ui::Flexible>(
                                        {.child = ui::make<ui::Text>(
                                             "小东西价值 " + std::to_string(gadgetValue),
                                             ui::TextArgs{.style = p5,
                                                          .overflow = ui::TextOverflow::ellipsis,
                                                          .maxLines = 1})})},
                   })},
  });
}

}  // namespace app
