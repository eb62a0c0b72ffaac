/*
 * Lays out bottom sheets and swaps their content in place. The static helpers are for alert pages
 * to compose: actionsWidget builds the bar, and alertContent stacks a child over it within the
 * limits from heightBounds. The state wraps the current content in the manager's slide transition,
 * and updateChild replaces that content and triggers a rebuild. Bar height and minimum sheet
 * height both rest on the same bar constant and the navigator's bottom inset.
 */
#include "module/widgets/alert/nmb_alert.hpp"

#include <algorithm>

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/key.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {

namespace {
// What a sheet leaves visible of the page above the top inset.
constexpr double kSheetTopGap = 44;
// Leaves out the bottom safe-area inset, which is added at each use.
constexpr double kActionBarHeight = 56;
}  // namespace

std::string toString(NMBAlertHeightType type) {
  switch (type) {
    case NMBAlertHeightType::auto_:
      return "NMBAlertHeightType.auto";
    case NMBAlertHeightType::fit:
      return "NMBAlertHeightType.fit";
    case NMBAlertHeightType::halfScreen:
      return "NMBAlertHeightType.halfScreen";
  }
  return "NMBAlertHeightType.auto";
}

std::unique_ptr<ui::StateBase> NMBAlert::createState() const {
  return std::make_unique<NMBAlertState>();
}

// With a screen of 800, top inset 44 and bottom inset 34, the tallest sheet is 800 - 88 = 712. The
// minimum is 234 for auto_ and 90 for fit, while halfScreen pins both bounds to 400.
NMBAlertHeightBounds NMBAlert::heightBounds(double screenHeight, double topInset,
                                            double bottomInset, NMBAlertHeightType heightType,
                                            double contentMinHeight) {
  double tallest = screenHeight - (topInset + kSheetTopGap);
  double lower = 0;
  switch (heightType) {
    case NMBAlertHeightType::auto_:
      lower = bottomInset + 200;
      break;
    case NMBAlertHeightType::fit:
      lower = bottomInset + kActionBarHeight;
      break;
    case NMBAlertHeightType::halfScreen:
      lower = screenHeight / 2;
      tallest = screenHeight / 2;
      break;
  }
  const double minHeight = std::max(contentMinHeight, lower);
  // The content's minimum wins over the upper limit, so the maximum is never below the minimum. A
  // halfScreen sheet of 400 with contentMinHeight 450 becomes 450 for both, and so keeps its fixed
  // height.
  return {minHeight, std::max(tallest, minHeight)};
}

ui::WidgetPtr NMBAlert::alertContent(ui::WidgetPtr child, ui::BuildContext& context,
                                     NMBAlertHeightType heightType,
                                     NMBAlertContentOptions options) {
  const ui::EdgeInsets insets = Utils::padding();
  const NMBAlertHeightBounds bounds =
      heightBounds(ui::MediaQuery::sizeOf(context).height, insets.top, insets.bottom, heightType,
                   options.contentMinHeight);
  // An empty box stands in for missing actions, so the column has no null child.
  ui::WidgetPtr actions =
      options.actionsContent ? options.actionsContent : ui::make<ui::SizedBox>({});
  // The actions keep their own height and the child gets what remains. In a sheet of variable
  // height the child may be shorter than its share; spaceBetween then puts the spare room between
  // the two, which holds the actions at the bottom edge.
  return ui::make<ui::ConstrainedBox>(
      {.constraints = ui::BoxConstraints(0, INFINITY, bounds.minHeight, bounds.maxHeight),
       .child = ui::make<ui::Column>({
           .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
           .mainAxisSize = ui::MainAxisSize::min,
           .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
           .children = {ui::make<ui::Flexible>({.fit = bounds.minHeight == bounds.maxHeight
                                                           ? ui::FlexFit::tight
                                                           : ui::FlexFit::loose,
                                                .child = std::move(child)}),
                        actions},
       })});
}

ui::WidgetPtr NMBAlert::actionsWidget(ui::BuildContext& context, const ui::WidgetList& actions,
                                      bool showSeparators,
                                      std::optional<ui::Color> backgroundColor) {
  const NMBColors& colors = NMBColors::current(context);
  ui::WidgetList cells;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    ui::WidgetList line{ui::make<ui::Expanded>({.child = actions[i]})};
    // The separator belongs to the cell on its left, so the last cell has none. Writing i + 1 <
    // size also avoids subtracting from an unsigned size.
    if (showSeparators && i + 1 < actions.size()) {
      // 22 above, 12 of line and 22 below make up the 56 of the bar without its inset, so the line
      // is centred in the visible part and not in the full height.
      line.push_back(ui::make<ui::Padding>(
          {.padding = ui::EdgeInsets::only({.top = 22}),
           .child = ui::make<ui::Align>(
               {.alignment = ui::Alignment::topCenter(),
                .child = ui::make<ui::SizedBox>(
                    {.width = 0.5,
                     .height = 12.0,
                     .child = ui::make<ui::ColoredBox>({.color = colors.separator})})})}));
    }
    cells.push_back(
        ui::make<ui::Expanded>({.child = ui::make<ui::Row>({
                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                    .children = std::move(line),
                                })}));
  }
  ui::WidgetPtr row = ui::make<ui::Row>({.mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly,
                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                         .children = std::move(cells)});
  // A given background is darkened by about 5 percent black (0x0D of 0xFF), painted in front and
  // so over the cells too. Without one the bar is transparent and untinted, and the elevated
  // surface beneath shows.
  ui::WidgetPtr bar = ui::make<ui::Container>({
      .color = backgroundColor.value_or(ui::Color(0x00000000)),
      .foregroundDecoration = backgroundColor ? std::optional<ui::BoxDecoration>(ui::BoxDecoration{
                                                    .color = ui::Color(0x0D000000)})
                                              : std::nullopt,
      .child = row,
  });
  return ui::make<ui::Container>(
      {.color = colors.elevatedSurface, .height = actionsContentHeight(), .child = bar});
}

double NMBAlert::actionsContentHeight() { return Utils::padding().bottom + kActionBarHeight; }

ui::WidgetPtr NMBAlertState::build(ui::BuildContext& context) {
  // A replacement takes precedence over the widget's own content, even after the parent rebuilds
  // this alert with new content.
  ui::WidgetPtr child = replacement_ ? replacement_ : widget().content;
  if (!child) child = ui::make<ui::SizedBox>({});
  return NMBAlertManager::slideTransitionAnimation(
      ui::make<ui::KeyedSubtree>({.key = ui::valueKey(generation_), .child = child}), context);
}

// Both fields change inside setState so that the next build sees the new child together with its
// new key. A null `alert` brings back the widget's own content, again as a new generation.
void NMBAlertState::updateChild(std::shared_ptr<const NMBAlert> alert) {
  setState([&] {
    replacement_ = std::move(alert);
    ++generation_;
  });
}

}  // namespace app
