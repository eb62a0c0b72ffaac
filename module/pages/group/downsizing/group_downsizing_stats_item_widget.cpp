/*
 * Draws one row of the downsizing statistics: a class title, its number of members and a forward
 * arrow, with the whole row tappable. One flag from the item decides whether the row gets the
 * plain or the red, advised look. A tap either shows a notice, when the class has no members, or
 * routes to the member list through a link built from the group ID and the item's query and title.
 * The row keeps no state of its own, so what it shows changes only when it is built with another
 * item.
 */
#include "module/pages/group/downsizing/group_downsizing_stats_item_widget.hpp"

#include "module/pages/group/downsizing/downsizing_api.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {

// Builds from the inside out: the title column first, then the row around it, then the tap handler
// around both. The order matters because the column's list is moved into the row, so anything
// added to it must be pushed before that point.
ui::WidgetPtr GroupDownsizingStatsItemWidget::build(ui::BuildContext& context) const {
  const NMBColors& colors = NMBColors::current(context);
  // Read once and used for the label, the background and the count colour, so these three always
  // agree.
  const bool advised = item.isAdvised();
  // Starts with the title alone, held to one line with an ellipsis so that a long title can't
  // outgrow the fixed row height.
  ui::WidgetList titleColumn = {ui::make<ui::Text>(
      oneLineText(item.title), ui::TextArgs{.style = NMBTextStyles::h4(colors.neutral1),
                                            .overflow = ui::TextOverflow::ellipsis,
                                            .maxLines = 1})};
  if (advised) {
    titleColumn.push_back(ui::make<ui::SizedBox>({.height = 4}));
    // The widthFactor of 1.0 makes the Align as wide as its text, so the red box hugs the words
    // instead of stretching across the column.
    titleColumn.push_back(ui::make<ui::Container>({
        .padding = ui::EdgeInsets::symmetric(3, 0),
        .decoration =
            ui::BoxDecoration{.color = colors.red, .borderRadius = ui::BorderRadius::circular(4)},
        .height = 16,
        .child = ui::make<ui::Align>({
            .widthFactor = 1.0,
            .child = ui::make<ui::Text>("建议移出",
                                        ui::TextArgs{.style = NMBTextStyles::h6(colors.neutral9)}),
        }),
    }));
  }
  // The height is 72 with or without the label, which with its gap takes 4 + 16 = 20 below the
  // title; the column centres whatever it holds. Expanded gives the title all the spare width,
  // which keeps the count and arrow at the far end.
  auto
      row =
          ui::make<ui::Container>(
              {
                  .padding = ui::EdgeInsets::symmetric(15, 0),
                  .decoration =
                      ui::BoxDecoration{.color = advised ? colors.redTint : colors.neutral8,
                                        .borderRadius = ui::BorderRadius::circular(12)},
                  .height = 72,
                  .child =
                      ui::make<ui::Row>({.children =
                                             {
                                                 ui::make<ui::Expanded>(
                                                     {.child =
                                                          ui::make<ui::Column>({
                                                              .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                                              .children = std::move(titleColumn),
                                                          })}),
                                                 ui::make<ui::Padding>({
                                                     .padding = ui::EdgeInsets::only({.left = 8}),
                                                     .child =
                                                         ui::make<ui::Text>(std::to_string(item.count) + " 人", ui::TextArgs{.style = NMBTextStyles::p4(advised ? colors
                                                                                                                                                                      .red
                                                                                                                                                                : colors
                                                                                                                                                                      .overlay50)}),
                                                 }),
                                                 ui::make<ui::Padding>(
                                                     {
                                                         .padding = ui::EdgeInsets::only(
                                                             {.left = 2}),
                                                         .child =
                                                             ui::make<ui::Image>({.image =
                                                                                      ImageLoader::loadLocalImage("ic_arrow_"
                                                                                                                  "forward_"
                                                                                                                  "s"),
                                                                                  .width = 16.0,
                                                                                  .height = 16.0,
                                                                                  .color =
                                                                                      colors.overlay50}),
                                                     }),
                                             }}),
              });
  // The closure captures its own copies of the item and group ID, not this widget, so a later tap
  // doesn't depend on the widget still existing. Opaque hit testing lets taps on the blank parts
  // of the row count too.
  return ui::make<ui::GestureDetector>({
      .onTap =
          [item = item, groupID = groupID] {
            // A count of 0 ends here with the notice and no page is opened; a count of 3 goes on
            // to the link.
            if (item.count == 0) {
              NMBToastManager::showInfo("暂无数据");
              return;
            }
            // The link takes the title as it stands in the item, not the one-line form shown in
            // the row. The routing result is dropped, so nothing here reacts when the page closes
            // or fails to open.
            URLRouter::routeURL(downsizing::inactiveMemberLink(groupID, item.query, item.title),
                                true)
                .then([](bool) {});
          },
      .behavior = ui::HitTestBehavior::opaque,
      .child = row,
  });
}

}  // namespace app
