#include "platform/ui/widgets/app_bar.hpp"

#include <cmath>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace ui {

WidgetPtr AppBar::build(BuildContext& context) const {
  const auto& theme = Theme::of(context);
  const double slot = leadingWidth.value_or(kToolbarHeight);
  WidgetList layers;
  double titleStart = titleSpacing;
  if (leading) {
    layers.push_back(make<Positioned>(
        {.left = 0,
         .top = 0,
         .bottom = 0,
         .child = make<ConstrainedBox>(
             {.constraints = BoxConstraints::tightFor(slot, toolbarHeight), .child = leading})}));
    titleStart += slot;
  }
  if (title) {
    // A centred title keeps the same room on both sides, so it stays centred in the bar.
    const EdgeInsets room = centerTitle ? EdgeInsets{titleStart, 0, titleStart, 0}
                                        : EdgeInsets{titleStart, 0, titleSpacing, 0};
    layers.push_back(make<Positioned>(
        {.left = 0,
         .top = 0,
         .right = 0,
         .bottom = 0,
         .child = make<Padding>(
             {.padding = room,
              .child = make<Align>(
                  {.alignment = centerTitle ? Alignment::center() : Alignment::centerLeft(),
                   .child = title})})}));
  }
  if (!actions.empty()) {
    layers.push_back(
        make<Positioned>({.top = 0,
                          .right = 0,
                          .bottom = 0,
                          .child = make<Row>({.mainAxisSize = MainAxisSize::min,
                                              .crossAxisAlignment = CrossAxisAlignment::center,
                                              .children = actions})}));
  }
  WidgetPtr bar =
      make<SizedBox>({.height = toolbarHeight,
                      .child = make<Stack>({.fit = StackFit::expand, .children = layers})});
  if (primary) bar = make<SafeArea>({.bottom = false, .child = bar});
  BoxDecoration decoration{.color = backgroundColor.value_or(theme.colorScheme.primary)};
  if (elevation > 0) {
    decoration.boxShadow = {
        BoxShadow{.color = shadowColor, .offset = {0, elevation}, .blurRadius = elevation}};
  }
  return make<DecoratedBox>({.decoration = decoration, .child = bar});
}

}  // namespace ui
