/*
 * Builds the activities section of a co-funding as a sliver, so it must sit directly in a sliver
 * scroll view. With activities it returns a lazy list whose first row is the header and whose
 * other rows are cards that open the activity's link. Without any it returns the same header above
 * one card inviting the user to post. The button in the header and the invitation share a single
 * `post` callback.
 */
#include "module/pages/group/funding/funding_activies_widget.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_ui.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"

namespace app {
namespace {

// Missing optional texts are drawn as empty strings, so a sparse activity still gets a complete
// card with the same order of parts.
ui::WidgetPtr fundingActivityCard(ui::BuildContext& context, const FundingActivity& activity) {
  const NMBColors& colors = NMBColors::current(context);
  // An absent and an empty picture address are treated alike. The gap has the picture's size of 80
  // x 53, so the title wraps at the same width with or without a picture.
  ui::WidgetPtr picture = activity.bg_img && !activity.bg_img->empty()
                              ? Utils::buildRoundImage(context, activity.bg_img, 80, 53)
                              : funding_ui::gap(80, 53);
  // The small button on the first line gets no `onPressed` and serves as a label. The date beside
  // it is flexible and held to one line, so a long one gives way instead of pushing past the
  // card's edge.
  auto content = ui::make<ui::Column>({
      .crossAxisAlignment = ui::CrossAxisAlignment::start,
      .children = {ui::make<ui::Row>(
                       {.children = {ui::make<ui::SizedBox>(
                                         {.height = 18,
                                          .child = ui::make<NMBCommonButton>(
                                              "快闪楼",
                                              NMBCommonButtonArgs{
                                                  .colorType = NMBButtonColorType::apricotP,
                                                  .sizeType = NMBButtonSizeType::xxSmall})}),
                                     funding_ui::gap(6),
                                     ui::make<ui::Flexible>(
                                         {.child = funding_ui::text(
                                              activity.date_info.value_or(""),
                                              NMBTextStyles::p5(colors.orangeBright), 1)})}}),
                   funding_ui::gap(0, 8),
                   ui::make<ui::Row>({.children = {ui::make<ui::Expanded>(funding_ui::text(
                                                       activity.title.value_or(""),
                                                       NMBTextStyles::h3(colors.neutral1), 2)),
                                                   funding_ui::gap(16), picture}}),
                   funding_ui::gap(0, 8),
                   funding_ui::text(activity.participate_info.value_or(""),
                                    NMBTextStyles::p6(colors.neutral4))},
  });
  // Copied so that the tap callback owns its link and does not depend on the activity it was built
  // from.
  const std::string uri = activity.uri;
  return ui::make<ui::GestureDetector>({
      .onTap = [uri] { funding_links::open(uri); },
      .behavior = ui::HitTestBehavior::opaque,
      .child = ui::make<ui::Container>({
          .padding = ui::EdgeInsets::symmetric(15, 12),
          .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                          .borderRadius = ui::BorderRadius::circular(9)},
          .child = content,
      }),
  });
}

}  // namespace

// Both branches return a sliver; returning a plain box from one of them would break the parent
// scroll view whenever that branch is taken.
ui::WidgetPtr FundingActiviesWidget::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  // No list and an empty list mean the same here, and the dereference of `args.activities` further
  // down relies on this test.
  const bool empty = !args.activities || args.activities->empty();
  // Captures copies of the arguments rather than the widget, so a tap still works if the widget
  // has since been replaced. When no link can be made from them, the tap does nothing.
  auto post = [groupId = args.groupId, templateId = args.eventTemplateId, group = args.group,
               featureType = args.featureTypeText] {
    if (auto link = funding_links::newActivity(groupId, templateId, group, featureType)) {
      funding_links::open(*link);
    }
  };
  ui::WidgetList title = {funding_ui::text("相关活动", NMBTextStyles::h3(colors.neutral1))};
  // The header button is for a section that already shows cards; the invitation carries the same
  // action when there are none. It also needs permission to post and a non-empty template id.
  if (args.canPost && !empty && args.eventTemplateId && !args.eventTemplateId->empty()) {
    title.push_back(ui::make<NMBCommonButton>(
        "发布快闪楼", NMBCommonButtonArgs{.colorType = NMBButtonColorType::apricotP,
                                          .onPressed = post,
                                          .sizeType = NMBButtonSizeType::medium}));
  }
  // `spaceBetween` puts the title at the start and the button at the end; alone, the title stays
  // at the start.
  auto header = ui::make<ui::Row>(
      {.mainAxisAlignment = ui::MainAxisAlignment::spaceBetween, .children = std::move(title)});
  if (!empty) {
    // Cards are built as they scroll into view: a long list costs only what is on screen.
    const auto activities = std::make_shared<const std::vector<FundingActivity>>(*args.activities);
    // Capped one below the greatest `int` because the header adds one row: `count + 1` must not
    // overflow.
    const int count = static_cast<int>(std::min<std::size_t>(
        activities->size(), static_cast<std::size_t>(std::numeric_limits<int>::max() - 1)));
    // Three activities give four rows: index 0 is the header and indexes 1 to 3 show activities 0
    // to 2. The builder shares ownership of the copied list, so it can run after this build has
    // ended.
    return ui::SliverList::builder(
        [header, activities](ui::BuildContext& context, int i) -> ui::WidgetPtr {
          if (i == 0) {
            return ui::make<ui::Column>({.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                         .children = {header, funding_ui::gap(0, 12)}});
          }
          // Shifted by one for the header row: `i` = 3 shows the activity at index 2.
          const auto index = static_cast<std::size_t>(i - 1);
          if (i < 0 || index >= activities->size()) return nullptr;
          auto card = fundingActivityCard(context, (*activities)[index]);
          // The header row already ends with a gap of 12, so the first card adds none. Each later
          // card brings its own gap of 10 above it, which leaves no gap after the last.
          if (index == 0) return card;
          return ui::make<ui::Column>({.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                       .children = {funding_ui::gap(0, 10), std::move(card)}});
        },
        count + 1);
  }
  // Only the feature's label varies in this sentence; it comes from the enum value, while `post`
  // passes on the feature's text form.
  const std::string invitation =
      "向组员征集“" + fundingFeatureLabel(args.featureType) + "”的创意吧";
  // The detector wraps a column of minimum size inside the `Center`, so the tap area is the block
  // of icon and text, not the full 78 high card.
  auto card = ui::make<ui::Container>({
      .padding = ui::EdgeInsets::symmetric(15, 0),
      .decoration = ui::BoxDecoration{.color = colors.neutral9,
                                      .borderRadius = ui::BorderRadius::circular(12)},
      .height = 78,
      .child = ui::make<ui::Center>({.child = ui::make<ui::GestureDetector>({
                                         .onTap = post,
                                         .behavior = ui::HitTestBehavior::opaque,
                                         .child = ui::make<ui::Column>({
                                             .mainAxisSize = ui::MainAxisSize::min,
                                             .children = {
                                                 ui::make<ui::Row>({
                                                     .mainAxisSize = ui::MainAxisSize::min,
                                                     .children = {funding_ui::hostIcon(
                                                                      context, "ic_compose_s", 16, colors.neutral1),
                                                                  funding_ui::gap(4),
                                                                  funding_ui::text(
                                                                      "发布快闪楼",
                                                                      NMBTextStyles::h3(
                                                                          colors.neutral1))},
                                                 }),
                                                 funding_ui::gap(0, 4),
                                                 funding_ui::text(
                                                     invitation,
                                                     NMBTextStyles::p5(colors.neutral4)),
                                             },
                                         }),
                                     })}),
  });
  // The adapter turns the fixed content into a sliver like the list above. Moving the header is
  // fine here, since the branch that shares it with a builder has already returned.
  return ui::make<ui::SliverToBoxAdapter>(ui::make<ui::Column>(
      {.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
       .children = {std::move(header), funding_ui::gap(0, 12), std::move(card)}}));
}

}  // namespace app
