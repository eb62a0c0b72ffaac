/*
 * Turns a status card into a widget tree. statusCardMetrics first settles the image box, the title
 * preset and the line limits from the card's layout; build then stacks the text parts that are
 * present, sets the image to the left or right of them, appends the mark block and puts the honour
 * line underneath. The small helpers at the top decide what an absent field means, so the metrics
 * and the drawing follow the same rules. Nothing is kept between builds: everything is derived
 * from the card, the theme colours and the pixel ratio.
 */
#include "module/pages/history/status_card_widget.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "module/services/image_loader.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/star_rating/star_rating_widget.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

namespace {

// A missing rating counts as 0, so showsRating treats it like a rating of 0: only a reason can
// then bring up the star row.
double ratingValue(const NMBStatusCard& card) { return card.rating ? card.rating->value : 0; }

// Used by both statusCardImageHeight and build, which keeps the taller image tied to the cards
// that have a star row beside it.
bool showsRating(const NMBStatusCard& card) {
  return ratingValue(card) > 0 || !isNullOrEmpty(card.null_rating_reason);
}

std::optional<NMBMarkStatus> markOf(const NMBStatusCard& card) {
  if (!card.interest_info) return std::nullopt;
  return StatusCardInterest::markTypeOf(card.interest_info->status);
}

// The normal rendition wins whenever it is present; the large one is consulted only when normal is
// absent.
std::string imageUrlOf(const NMBStatusCard& card) {
  if (!card.image) return "";
  if (card.image->normal) return card.image->normal->url;
  if (card.image->large) return card.image->large->url;
  return "";
}

// `name` is a bare pointer, which holds because the icons below are named by string literals.
struct LeadingIcon {
  const char* name;
  std::optional<ui::Color> tint;
};

// The order is the priority: the first flag that is true decides, and an absent flag counts as
// false. A card with both has_linewatch and is_playable gets the bright red tint, not the orange
// one, on the same picture.
std::optional<LeadingIcon> leadingIconOf(const NMBStatusCard& card, const NMBColors& colors) {
  if (card.has_linewatch.value_or(false))
    return LeadingIcon{"ic_playable_list_s", colors.redBright};
  if (card.has_ebook.value_or(false))
    return LeadingIcon{"ic_readable_list_s", ui::Color(0xFF5EB8BF)};
  if (card.is_playable.value_or(false))
    return LeadingIcon{"ic_playable_list_s", ui::Color(0xFFEF7431)};
  // The badge icon carries its own colours.
  if (card.has_badge.value_or(false)) return LeadingIcon{"ic_badge_s", std::nullopt};
  return std::nullopt;
}

// h4 leaves the switch for the final return, which also catches a value outside the enum.
ui::TextStyle titleStyleOf(StatusCardMetrics::TitleStyle style, ui::Color color) {
  switch (style) {
    case StatusCardMetrics::TitleStyle::p4:
      return NMBTextStyles::p4(color);
    case StatusCardMetrics::TitleStyle::p5:
      return NMBTextStyles::p5(color);
    case StatusCardMetrics::TitleStyle::h4:
      break;
  }
  return NMBTextStyles::h4(color);
}

// With srcIn the tint replaces the picture's own colours and keeps only its alpha, so a
// multicoloured icon has to come without a tint.
ui::WidgetPtr icon(const std::string& name, double width, double height,
                   std::optional<ui::Color> tint, double ratio) {
  return ui::make<ui::Image>({
      .image = ImageLoader::loadLocalImage(name, ratio),
      .width = width,
      .height = height,
      .color = tint,
      .colorBlendMode = ui::BlendMode::srcIn,
  });
}

// Serves as both the minimum and the maximum width of the mark block, so the text column loses the
// same room whatever the action word is.
constexpr double kMarkBlockWidth = 60;

ui::WidgetPtr cardGap(double width, double height) {
  return ui::make<ui::SizedBox>({.width = width, .height = height});
}

}  // namespace

// Height for a width of 50. A 300 x 400 rendition has ratio 1.33 and gives about 66.7; 600 x 300
// has 0.5, is raised to 1.0 and gives 50; 300 x 600 has 2.0, is cut to 1.4 and gives 70. A card
// with an image and a rating but no normal rendition keeps the default ratio and also gets 70.
double statusCardImageHeight(const NMBStatusCard& card) {
  if (!card.image || !showsRating(card)) return 50;
  double ratio = 1.4;
  const auto& normal = card.image->normal;
  // A width of 0 keeps the default of 1.4 instead of dividing by zero.
  if (normal && normal->width != 0) ratio = normal->height / normal->width;
  // A NaN (0 / 0 cannot happen here, but inf / inf can) takes the tall end.
  if (std::isnan(ratio)) ratio = 1.4;
  // A NaN has to be replaced before this point: its comparisons are false, so clamp would pass it
  // through into the height.
  return 50 * std::clamp(ratio, 1.0, 1.4);
}

// The braces fill StatusCardMetrics by position: image size, radius, image on the left, title
// preset, title lines, subtitle lines. Reordering the struct's fields would change every row here.
// The return after the switch covers a value outside the enum.
StatusCardMetrics statusCardMetrics(const NMBStatusCard& card) {
  using TS = StatusCardMetrics::TitleStyle;
  const ui::Size tall(50, statusCardImageHeight(card));
  const auto layout = card.layout();
  if (!layout) return {tall, 6, true, TS::h4, 1, 2};
  switch (*layout) {
    // The one layout with its image on the right, and the one that allows three subtitle lines.
    case StatusCardLayout::article:
      return {tall, 6, false, TS::p4, 1, 3};
    case StatusCardLayout::album:
      return {tall, 6, true, TS::h4, 1, 2};
    case StatusCardLayout::small:
      return {ui::Size(16, 16), 0, true, TS::p4, 1, 2};
    case StatusCardLayout::smallSubject:
      return {ui::Size(30, 30), 0, true, TS::p5, 1, 2};
    case StatusCardLayout::singleImage:
      return {tall, 6, true, TS::p5, 1, 2};
    case StatusCardLayout::obsolete:
      return {tall, 6, true, TS::h4, 1, 2};
    // Radius 20 is half of the 40 x 40 box, so the image is cut to a circle.
    case StatusCardLayout::round:
      return {ui::Size(40, 40), 20, true, TS::h4, 1, 1};
    case StatusCardLayout::normal: {
      const auto mark = markOf(card);
      const bool marked =
          mark && (*mark == NMBMarkStatus::done || *mark == NMBMarkStatus::doing ||
                   *mark == NMBMarkStatus::marked || *mark == NMBMarkStatus::unMarked);
      // The title preset depends only on interest_info being there, while the line count depends
      // on the mark: with one of the four statuses above the title may run to 100 lines, in
      // practice without limit, and otherwise it is cut after one.
      return {tall, 6, true, card.interest_info ? TS::h4 : TS::p4, marked ? 100 : 1, 1};
    }
  }
  return {tall, 6, true, TS::h4, 1, 2};
}

ui::WidgetPtr StatusCardWidget::build(ui::BuildContext& context) const {
  const auto& colors = NMBColors::current(context);
  const double ratio = ui::MediaQuery::devicePixelRatioOf(context);
  const StatusCardMetrics m = statusCardMetrics(card);

  // The image box stands even without an image.
  const bool tiny = m.imageSize.width < 30;
  const auto corners = ui::BorderRadius::circular(m.imageRadius);
  // Only the 16-wide box of the small layout counts as tiny, since 30 is not below 30. It is set 2
  // lower and has no outline. Elsewhere the outline is a foreground decoration, painted over the
  // picture, and shares `corners` with the clip so that the two curves match.
  ui::WidgetPtr image = ui::make<ui::Padding>({
      .padding = ui::EdgeInsets::fromLTRB(0, tiny ? 2 : 0, 10, 0),
      .child = ui::make<ui::Container>({
          .foregroundDecoration =
              tiny ? std::optional<ui::BoxDecoration>()
                   : ui::BoxDecoration{.border = ui::Border::all(colors.separator, 0.5),
                                       .borderRadius = corners},
          .width = m.imageSize.width,
          .height = m.imageSize.height,
          .child = ui::make<ui::ClipRRect>({
              .borderRadius = corners,
              .child = ui::make<ui::Image>({.image = ImageLoader::load(imageUrlOf(card), ratio),
                                            .width = m.imageSize.width,
                                            .height = m.imageSize.height,
                                            .fit = ui::BoxFit::cover}),
          }),
      }),
  });

  // The base content.
  ui::WidgetList base;
  ui::WidgetList nameRow;
  if (const auto leading = leadingIconOf(card, colors)) {
    nameRow.push_back(icon(leading->name, 16, 16, leading->tint, ratio));
    nameRow.push_back(cardGap(5, 0));
  }
  // Flexible confines the title to the width left by the leading icon, so a long title ends in an
  // ellipsis instead of overflowing the row.
  nameRow.push_back(ui::make<ui::Flexible>(
      {.child =
           ui::make<ui::Text>(card.title, ui::TextArgs{
                                              .style = titleStyleOf(m.titleStyle, colors.neutral1),
                                              .overflow = ui::TextOverflow::ellipsis,
                                              .maxLines = m.titleLines,
                                          })}));
  base.push_back(ui::make<ui::Row>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(nameRow)}));
  // The check is what makes the dereference below valid, here as for the subtitle and the
  // additional info. Each gap is added together with its line, so an absent field leaves no blank
  // space.
  if (!isNullOrEmpty(card.book_subtitle)) {
    base.push_back(cardGap(0, 2));
    base.push_back(ui::make<ui::Text>(*card.book_subtitle,
                                      ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral1),
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 2}));
  }
  // A rating of 0 gets here only together with a reason, so the widget has either stars or a text
  // to show. The callback is empty because the row is display only.
  if (showsRating(card)) {
    base.push_back(cardGap(0, 2));
    base.push_back(ui::make<ui::Align>({
        .alignment = ui::Alignment::centerLeft(),
        .child = ui::make<StarRatingWidget>({
            .rating = ratingValue(card),
            .nullRatingReason = card.null_rating_reason.value_or(""),
            .onRatingChanged = [](double) {},
            .height = 16,
            .maxRating = 10,
            .starSize = 12,
            .starPadding = ui::EdgeInsets::fromLTRB(1, 0, 1, 0),
            .isDisplayOnly = true,
            .style = StarRatingViewStyle::small,
        }),
    }));
  }
  if (!isNullOrEmpty(card.subtitle)) {
    base.push_back(cardGap(0, 2));
    base.push_back(
        ui::make<ui::Text>(*card.subtitle, ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral4),
                                                        .overflow = ui::TextOverflow::ellipsis,
                                                        .maxLines = m.subtitleLines}));
  }
  // Unlike the subtitles, this text has no line limit and wraps in full.
  if (!isNullOrEmpty(card.additional_info)) {
    base.push_back(cardGap(0, 2));
    base.push_back(ui::make<ui::Text>(*card.additional_info,
                                      ui::TextArgs{.style = NMBTextStyles::p6(colors.neutral4)}));
  }

  ui::WidgetList content;
  // The image carries 10 of padding on its right side, which separates it from the text only when
  // it comes first. On the right that padding falls on the far side, hence the extra gap below.
  if (m.imageInLeft) content.push_back(image);
  content.push_back(ui::make<ui::Expanded>(ui::make<ui::Column>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(base)})));
  if (!m.imageInLeft) {
    // Room between the text and the image on the right.
    content.push_back(cardGap(10, 0));
    content.push_back(image);
  }
  if (const auto mark = markOf(card)) {
    // unMarked shows the bare action word in orange with the to-do icon. Any other status is drawn
    // as finished, in grey with \"已\" put before the word. markOf gives a value only when
    // interest_info is present, so reading it below is valid.
    const bool todo = *mark == NMBMarkStatus::unMarked;
    const ui::Color color = todo ? colors.orangeBright : colors.neutral5;
    const std::string action = card.interest_info->markStatusActionName();
    // As tall as the image, or as its icon and word where the image is smaller than them (the
    // small, small-subject and round layouts), so the block never spills out of the card.
    content
        .push_back(
            ui::make<ui::ConstrainedBox>(
                {
                    .constraints = ui::BoxConstraints(kMarkBlockWidth, kMarkBlockWidth,
                                                      m.imageSize.height, ui::kInfinity),
                    .child =
                        ui::make<ui::Column>(
                            {
                                .mainAxisAlignment = ui::MainAxisAlignment::center,
                                .mainAxisSize = ui::MainAxisSize::min,
                                .children =
                                    {
                                        ui::make<ui::SizedBox>(
                                            {
                                                .width = kMarkBlockWidth,
                                                .height = 30.0,
                                                .child = ui::make<ui::Center>({.child = icon(todo ? "ic_mark_todo"
                                                                                                  : "ic_done",
                                                                                             24, 24, color, ratio)}),
                                            }),
                                        ui::make<ui::Text>(todo ? action : "已" + action, ui::TextArgs{.style = NMBTextStyles::
                                                                                                           p5(color),
                                                                                                       .maxLines = 1}),
                                    },
                            }),
                }));
  }

  // The trailing underscore keeps this list from hiding the `card` member, which is still read
  // below.
  ui::WidgetList card_;
  card_.push_back(ui::make<ui::Row>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(content)}));
  if (card.honor_info) {
    std::string honor = card.honor_info->title;
    // A title T with rank 3 reads \"T NO.3\"; without a rank the title stands alone.
    if (card.honor_info->rank) honor += " NO." + std::to_string(*card.honor_info->rank);
    card_.push_back(cardGap(0, 12));
    card_.push_back(ui::make<ui::Row>({
        .children =
            {
                icon("ic_ranking_s", 16, 16, colors.orangeBright, ratio),
                cardGap(4, 0),
                // No line limit: a long title wraps and keeps its rank.
                ui::make<ui::Flexible>(
                    {.child = ui::make<ui::Text>(
                         honor, ui::TextArgs{.style = NMBTextStyles::p5(colors.neutral3)})}),
                cardGap(2, 0),
                icon("ic_arrow_forward_xs", 10, 10, colors.overlay30, ratio),
            },
    }));
  }
  return ui::make<ui::Container>({
      .padding = ui::EdgeInsets::all(10),
      .decoration = ui::BoxDecoration{.color = backgroundColor,
                                      .borderRadius = ui::BorderRadius::circular(6)},
      .child = ui::make<ui::Column>(
          {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(card_)}),
  });
}

}  // namespace app
