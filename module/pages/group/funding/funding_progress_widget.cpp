/*
 * Draws the card of the running season from the funding record, sized from the screen's width.
 * Card counts become a fraction that sets both the fill of the bar and the place of the bubble
 * above it. The bubble's place also needs its own width, which is known only after layout: the
 * page measures it through bubbleKey and passes it back in a later build. The widget itself keeps
 * no state; taps leave through the supporters link and the onSupport callback.
 */
#include "module/pages/group/funding/funding_progress_widget.hpp"

#include <algorithm>

#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_ui.hpp"
#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {

double FundingProgressWidget::fraction(const NMBGroupFeatureFunding& funding) {
  // A target of 0 would divide by zero, so it counts as no progress. Otherwise 30 of 120 cards
  // give 0.25 and 150 of 120 give 1.25; callers clamp the result for themselves.
  if (funding.max_cards_count == 0) return 0;
  return static_cast<double>(funding.cards_count) / static_cast<double>(funding.max_cards_count);
}

double FundingProgressWidget::bubbleGap(double bubbleWidth, double bar, double fraction) {
  // The room is what the bubble leaves free on the bar. A bar of 300 and a bubble of 100 leave
  // 200, so a fraction of 0.5 gives a gap of 100. A bubble not yet measured, or as wide as the
  // bar, has no room and starts at the left end.
  const double room = bubbleWidth == 0 || bubbleWidth >= bar ? 0 : bar - bubbleWidth;
  // Past the target (or below nothing, from a bad count) the bubble stays over the bar's ends
  // rather than being pushed out of the card.
  return fraction == 1 ? 0 : room * std::clamp(fraction, 0.0, 1.0);
}

std::string FundingProgressWidget::seasonLabel(std::int64_t season) {
  return season == 0 ? "首期" : "第" + std::to_string(season) + "期";
}

ui::WidgetPtr FundingProgressWidget::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  const auto& funding = args.funding;
  const double screen = funding_ui::screenWidth(context);
  // The card is 24 narrower than the screen and has 15 of padding on both sides: 24 + 30 = 54.
  // Change this together with the width and padding of the container at the end.
  const double bar = screen - 54;
  const double f = fraction(funding);

  auto title = funding_ui::text(seasonLabel(funding.season) + " 共建进度 " +
                                    std::to_string(funding.cards_count) + "/" +
                                    std::to_string(funding.max_cards_count),
                                NMBTextStyles::h4(colors.neutral1));

  // The key sits on the box itself, so the measured width includes the inner gaps but not the gap
  // that moves the bubble along the bar.
  auto bubbleBox = ui::make<ui::Container>({
      .key = args.bubbleKey,
      .decoration = ui::BoxDecoration{.color = colors.orangeTint,
                                      .borderRadius = ui::BorderRadius::circular(9)},
      .height = 32,
      .child = ui::make<ui::Row>({
          .mainAxisSize = ui::MainAxisSize::min,
          .children = {funding_ui::gap(10), funding_ui::assetImage(funding_ui::kCardImage, 20, 20),
                       funding_ui::gap(4),
                       ui::make<ui::Flexible>(
                           {.child = funding_ui::text(funding.processing_text,
                                                      NMBTextStyles::p5(colors.orange), 1)}),
                       funding_ui::gap(10)},
      }),
  });
  // The first child pushes the bubble along the bar. Flexible holds the bubble to the remaining
  // width, where its text ends in one line. The arrow takes the box's own colour, so the two read
  // as one shape.
  auto bubble = ui::make<ui::Row>(
      {.children = {
           funding_ui::gap(bubbleGap(args.bubbleWidth, bar, f)),
           ui::make<ui::Flexible>(
               {.child = ui::make<ui::Column>({
                    .mainAxisSize = ui::MainAxisSize::min,
                    .children = {bubbleBox, funding_ui::assetImage(funding_ui::kArrowImage, 14, 8,
                                                                   colors.orangeTint)},
                })}),
       }});

  ui::WidgetList barLayers;
  // Without cards no fill is added, because the minimum width below would otherwise show progress
  // where there is none.
  if (funding.cards_count != 0) {
    // The fill is at least 8 wide, twice its corner radius, so that it keeps round ends. On a bar
    // of 320 the lower bound is 8 / 320 = 0.025: a fraction of 0.01 still draws 8, and 1.5 draws
    // 320. The max in the upper bound keeps it from falling below the lower one on a bar narrower
    // than 8, which std::clamp doesn't allow.
    barLayers.push_back(ui::make<ui::Container>({
        .decoration = ui::BoxDecoration{.borderRadius = ui::BorderRadius::circular(4),
                                        .gradient = std::make_shared<ui::LinearGradient>(
                                            ui::LinearGradient::Args{
                                                .colors = {colors.orangeBright.withOpacity(0.5),
                                                           colors.orangeBright}})},
        // Past the target the fill is the full bar, its gradient whole, not stretched
        // beyond the clip.
        .width = bar * std::clamp(f, 8 / bar, std::max(1.0, 8 / bar)),
        .height = 8,
    }));
  }
  // The hard clip cuts the fill to the track's rounded corners.
  auto progressBar = ui::make<ui::Container>({
      .decoration = ui::BoxDecoration{.color = colors.neutral7,
                                      .borderRadius = ui::BorderRadius::circular(4)},
      .width = bar,
      .height = 8,
      .clipBehavior = ui::Clip::hardEdge,
      .child = ui::make<ui::Stack>({.children = std::move(barLayers)}),
  });

  ui::WidgetList circles;
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  // Three circles are laid out whatever the number of supporters; those without an icon stay as
  // plain discs, so the strip keeps its width.
  for (std::size_t i = 0; i < 3; ++i) {
    ui::WidgetList layers;
    if (i < funding.users_icon.size()) {
      layers.push_back(
          ui::make<ui::ClipOval>({.child = ui::make<ui::Image>({
                                      .image = ImageLoader::load(funding.users_icon[i], ratio),
                                      .width = 20,
                                      .height = 20,
                                      .fit = ui::BoxFit::cover,
                                  })}));
    }
    // Circles 20 wide start at 0, 14 and 28, each covering 6 of the one before. The last ends at
    // 48, inside the box of 50 below. The white ring is a foreground decoration so that the
    // picture can't cover it.
    circles.push_back(ui::make<ui::Positioned>({
        .left = 14.0 * static_cast<double>(i),
        .top = 0,
        .child = ui::make<ui::Container>({
            .decoration =
                ui::BoxDecoration{.color = colors.neutral7, .shape = ui::BoxShape::circle},
            .foregroundDecoration =
                ui::BoxDecoration{.border = ui::Border::all(ui::Color(0xFFFFFFFF), 1),
                                  .shape = ui::BoxShape::circle},
            .width = 20,
            .height = 20,
            .child = ui::make<ui::Stack>({.children = std::move(layers)}),
        }),
    }));
  }
  const std::string usersLink =
      funding_links::users(args.groupId, args.featureType, funding.season);
  // Opaque hit testing lets the gaps between the label and the circles take the tap too.
  auto supporters = ui::make<ui::GestureDetector>({
      .onTap = [usersLink] { funding_links::open(usersLink, true); },
      .behavior = ui::HitTestBehavior::opaque,
      .child = ui::make<ui::Row>({
          .mainAxisSize = ui::MainAxisSize::min,
          .children = {funding_ui::text("共建者", NMBTextStyles::p5(colors.neutral4)),
                       funding_ui::gap(8),
                       ui::make<ui::SizedBox>(
                           {.width = 50,
                            .height = 20,
                            .child = ui::make<ui::Stack>({.children = std::move(circles)})})},
      }),
  });
  // Only status 1 takes support. Status 0 keeps the ordinary label on a disabled button, while
  // anything above 1 says that the funding has ended.
  const bool enabled = funding.status == 1;
  const ui::Color white(0xFFFFFFFF);
  // A button that cannot be pressed reads faint on purpose, as its pale fill says.
  ui::TextStyle label = NMBTextStyles::h3(white);
  if (!enabled) label.faintByDesign = true;
  // The minimum width follows the bar, less 128 for the rest of the row, and stops at 0 because a
  // very narrow screen would make it negative.
  auto support = ui::make<NMBButton>({
      .onPressed = args.onSupport,
      .color = colors.orangeBright,
      .disabledColor = colors.orangeBright.withOpacity(0.4),
      .textColor = white,
      .disabledTextColor = white,
      .height = 44,
      .minWidth = std::max(bar - 128, 0.0),
      .shape = ui::RoundedRectangleBorder{.borderRadius = ui::BorderRadius::circular(12)},
      .isEnable = enabled,
      .child = funding_ui::text(funding.status > 1 ? "已结束" : "支持一下", std::move(label)),
  });

  ui::WidgetList column = {
      title,
      funding_ui::gap(0, 12),
      bubble,
      funding_ui::gap(0, 4),
      progressBar,
      funding_ui::gap(0, 15),
      ui::make<ui::Row>({.mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                         .children = {supporters, support}})};
  ui::WidgetList layers = {ui::make<ui::Column>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(column)})};
  // The stamp is added after the column, so it is painted on top, and being positioned it doesn't
  // change the card's size.
  if (funding.cards_count == funding.max_cards_count) {
    layers.push_back(ui::make<ui::Positioned>({
        .top = 40,
        .right = 15,
        .child = funding_ui::assetImage(funding_ui::kCompleteImage, 66, 66),
    }));
  }
  // The stack doesn't clip, so a stamp that reaches past the column's edge is still drawn whole.
  return ui::make<ui::Container>({
      .padding = ui::EdgeInsets::all(15),
      .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                      .borderRadius = ui::BorderRadius::circular(12)},
      .width = screen - 24,
      .child = ui::make<ui::Stack>({.clipBehavior = ui::Clip::none, .children = std::move(layers)}),
  });
}

}  // namespace app
