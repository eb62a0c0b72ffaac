/*
 * Builds the bar from the inside out: the optional parts go into a toolbar of fixed height, a
 * primary bar then gets a safe area, and the decoration wraps the whole. Parts that are not given
 * stay null in the toolbar's arguments. The order matters, since the background must surround the
 * safe area to reach behind the status bar.
 */
#include "platform/ui/widgets/app_bar.hpp"

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/navigation_toolbar.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace ui {

WidgetPtr AppBar::build(BuildContext& context) const {
  const auto& theme = Theme::of(context);
  const double slot = leadingWidth.value_or(kToolbarHeight);
  WidgetPtr leadingPart;
  if (leading) {
    // With the defaults the slot is 56 by 56, whatever size the leading widget would choose.
    leadingPart = make<ConstrainedBox>(
        {.constraints = BoxConstraints::tightFor(slot, toolbarHeight), .child = leading});
  }
  WidgetPtr titlePart;
  if (title) {
    titlePart = DefaultTextStyle::merge(
        context,
        {.softWrap = false, .overflow = TextOverflow::ellipsis, .maxLines = 1, .child = title});
  }
  WidgetPtr actionsPart;
  if (!actions.empty()) {
    // The minimum size keeps the row as wide as its actions, leaving the rest to the title.
    actionsPart = make<Row>({.mainAxisSize = MainAxisSize::min,
                             .crossAxisAlignment = CrossAxisAlignment::center,
                             .children = actions});
  }
  WidgetPtr bar =
      make<SizedBox>({.height = toolbarHeight,
                      .child = make<NavigationToolbar>({.leading = leadingPart,
                                                        .middle = titlePart,
                                                        .trailing = actionsPart,
                                                        .centerMiddle = centerTitle,
                                                        .middleSpacing = titleSpacing,
                                                        .leadingInset = leadingInset,
                                                        .trailingInset = trailingInset})});
  // The bottom inset is left out because the bar sits at the top of the page.
  if (primary) bar = make<SafeArea>({.bottom = false, .child = bar});
  BoxDecoration decoration{.color = backgroundColor.value_or(theme.colorScheme.primary)};
  // An elevation of 4 gives a shadow moved down by 4 with a blur of 4.
  if (elevation > 0) {
    decoration.boxShadow = {
        BoxShadow{.color = shadowColor, .offset = {0, elevation}, .blurRadius = elevation}};
  }
  return make<DecoratedBox>({.decoration = decoration, .child = bar});
}

}  // namespace ui
