/*
 * Lays out a season's supporters as one card made of separate list children: a title, rows of two
 * cells and a closing link. Building the widget fixes the cell width, the rank column and the link
 * once, and the list's builder later calls the piece, row and end lambdas for the index it is
 * asked for. Those lambdas run after build has returned, so they hold copies and a shared list
 * instead of references to the widget. Tapping a cell or the closing link goes through
 * funding_links.
 */
#include "module/pages/group/funding/funding_users_widget.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "module/pages/group/funding/funding_links.hpp"
#include "module/pages/group/funding/funding_ui.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// The rank column: as wide as the longest rank of the list, so that every avatar and name of
// the grid starts at the same place.
double rankWidth(ui::BuildContext& context, std::size_t count, const ui::TextStyle& style) {
  // Measures the last rank and as many zeros, because digits can differ in width: with 111
  // supporters "111" may be narrower than "100", so "000" is measured too. The larger width is
  // rounded up so that a fraction of a pixel doesn't cut the number.
  const std::string last = std::to_string(count);
  return std::ceil(std::max(Utils::textWidth(context, last, style),
                            Utils::textWidth(context, std::string(last.size(), '0'), style)));
}

// index counts from zero over the whole list, not within the row, and is shown as index + 1. The
// name and text take what width is left after the rank, the avatar and the gaps, each cut to one
// line.
ui::WidgetPtr fundingUserCell(ui::BuildContext& context, const FundingUser& user, std::size_t index,
                              double width, double rankColumn) {
  const NMBColors& colors = NMBColors::current(context);
  auto
      cell =
          ui::make<ui::SizedBox>(
              {
                  .width = width,
                  .child =
                      ui::make<
                          ui::Row>({.children =
                                        {
                                            ui::make<ui::SizedBox>(
                                                {
                                                    .width =
                                                        rankColumn,
                                                    .child =
                                                        ui::make<ui::Text>(std::to_string(index + 1), ui::TextArgs{.style = NMBTextStyles::h5(colors
                                                                                                                                                  .orangeBright),
                                                                                                                   .textAlign = ui::TextAlign::center,
                                                                                                                   .softWrap = false}),
                                                }),
                                            funding_ui::gap(8),
                                            Utils::buildCircleAvatar(context, user.avatar, 15),
                                            funding_ui::gap(8),
                                            ui::make<ui::Expanded>(ui::
                                                                       make<ui::Column>({
                                                                           .crossAxisAlignment =
                                                                               ui::CrossAxisAlignment::start,
                                                                           .children = {funding_ui::text(user.name, NMBTextStyles::p5(), 1), funding_ui::text(user.text,
                                                                                                                                                              NMBTextStyles::p6(colors
                                                                                                                                                                                    .neutral4),
                                                                                                                                                              1)},
                                                                       })),
                                        }}),
              });
  // The tap handler keeps its own copy of the link, as it can run long after the user reference
  // has gone. A missing link becomes the empty text.
  const std::string uri = user.uri.value_or("");
  return ui::make<ui::GestureDetector>({
      .onTap =
          [uri] {
            // A supporter without a link still gets the detector, but the tap does nothing.
            if (!uri.empty()) funding_links::open(uri);
          },
      .behavior = ui::HitTestBehavior::opaque,
      .child = cell,
  });
}

}  // namespace

ui::WidgetPtr FundingUsersWidget::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  // Two cells, the gap of 15 and the card's padding of 12 on both sides add up to the screen width
  // less 24. On a screen of 375 a cell is 156 wide, and 2 * 156 + 15 + 24 = 351. Change the gap or
  // the padding together with the 63, or the row may overflow.
  const double cellWidth = (funding_ui::screenWidth(context) - 63) / 2;
  // Taken from the full number of supporters, not from the rows on screen, so the column doesn't
  // change its width while scrolling.
  const double rankColumn =
      rankWidth(context, users.size(), NMBTextStyles::h5(colors.orangeBright));
  // Rounded up, so an odd supporter gets a row: 5 supporters make 3 rows. None make 0 rows, which
  // leaves just the title and the link.
  const std::size_t rows = (users.size() + 1) / 2;
  // The card in pieces, its title, each row of two and its link at the end, built as they
  // scroll into view: a season of many supporters costs only the rows on screen.
  const auto piece = [](ui::BuildContext& context, ui::WidgetPtr child, bool top, bool bottom) {
    // Only the first piece has round upper corners and top padding, and only the last has round
    // lower corners. The pieces between are square and share the colour, so that together they
    // look like one card.
    const ui::Radius round = ui::Radius::circular(12);
    return ui::make<ui::Container>({
        .padding = ui::EdgeInsets::only({.left = 12, .top = top ? 15.0 : 0.0, .right = 12}),
        .decoration =
            ui::BoxDecoration{.color = NMBColors::current(context).neutral9,
                              .borderRadius = ui::BorderRadius::vertical(
                                  top ? round : ui::Radius{}, bottom ? round : ui::Radius{})},
        .child = std::move(child),
    });
  };
  // The rows are built after this widget's build: they keep their own copy of what they show.
  const auto list = std::make_shared<const std::vector<FundingUser>>(users);
  // first is the list index of the left cell and has to be below the list's size, since it is read
  // unchecked.
  const auto row = [list, cellWidth, rankColumn](ui::BuildContext& context, std::size_t first) {
    const auto& all = *list;
    ui::WidgetList cells = {fundingUserCell(context, all[first], first, cellWidth, rankColumn)};
    // With an odd count the last row holds one cell, which keeps its fixed width and stays on the
    // left.
    if (first + 1 < all.size()) {
      cells.push_back(funding_ui::gap(15));
      cells.push_back(fundingUserCell(context, all[first + 1], first + 1, cellWidth, rankColumn));
    }
    // The space of 18 belongs to the row, so the last row also keeps it above the divider.
    return ui::make<ui::Column>(
        {.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
         .children = {ui::make<ui::Row>({.children = std::move(cells)}), funding_ui::gap(0, 18)}});
  };
  // Made once during build; the end piece and its tap handler each carry a copy.
  const std::string link = funding_links::users(groupId, featureType, season);
  const auto end = [link](ui::BuildContext& context) {
    const NMBColors& colors = NMBColors::current(context);
    return ui::make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
        .children =
            {Utils::buildDivider(context),
             ui::make<ui::GestureDetector>({
                 .onTap = [link] { funding_links::open(link, true); },
                 .behavior = ui::HitTestBehavior::opaque,
                 .child = ui::make<ui::Padding>({
                     .padding = ui::EdgeInsets::symmetric(0, 10),
                     .child = ui::make<ui::Row>({
                         .mainAxisAlignment = ui::MainAxisAlignment::center,
                         .children = {funding_ui::text("全部", NMBTextStyles::p4(colors.neutral4)),
                                      funding_ui::hostIcon(context, "ic_arrow_forward_xs", 10,
                                                           colors.neutral4)},
                     }),
                 }),
             })},
    });
  };
  // Capped two below the largest int, so that count + 1 and count + 2, which make room for the
  // title and the link, can't overflow.
  const auto count = static_cast<int>(
      std::min<std::size_t>(rows, static_cast<std::size_t>(std::numeric_limits<int>::max() - 2)));
  // Child 0 is the title, children 1 to count are the rows and child count + 1 is the link. For 5
  // supporters count is 3 and there are 5 children: rows 1, 2 and 3 start at supporters 0, 2 and
  // 4, and child 4 is the link.
  return ui::SliverList::builder(
      [=](ui::BuildContext& context, int i) -> ui::WidgetPtr {
        // Indexes outside the card give no widget; without this check a larger one would read past
        // the end of the list.
        if (i < 0 || i > count + 1) return nullptr;
        if (i == 0) {
          const NMBColors& colors = NMBColors::current(context);
          return piece(
              context,
              ui::make<ui::Column>({
                  .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                  .children = {funding_ui::text("本期共建者", NMBTextStyles::h4(colors.neutral1)),
                               funding_ui::gap(0, 15)},
              }),
              true, false);
        }
        if (i == count + 1) return piece(context, end(context), false, true);
        // The cast comes before the doubling, so the product is worked out in std::size_t and not
        // in int.
        return piece(context, row(context, static_cast<std::size_t>(i - 1) * 2), false, false);
      },
      count + 2);
}

}  // namespace app
