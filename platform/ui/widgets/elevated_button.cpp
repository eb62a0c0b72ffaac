/*
 * Builds a filled button by nesting simpler widgets. A setting missing from the style falls back
 * to the theme or to a fixed default. The tree is made from the inside out: the label with its
 * limits, the ink around it, an optional clip, and last the decorated box with background and
 * shadow.
 */
#include "platform/ui/widgets/elevated_button.hpp"

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/ink_well.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace ui {

// An explicit overlay is returned as it is, without the 0.24 opacity. The result is empty only
// when the style has neither colour; build avoids that by passing its resolved foreground.
std::optional<Color> ElevatedButton::pressedOverlay(const ButtonStyle& style) {
  if (style.overlayColor) return style.overlayColor;
  if (style.foregroundColor) return style.foregroundColor->withOpacity(0.24);
  return std::nullopt;
}

WidgetPtr ElevatedButton::build(BuildContext& context) const {
  const auto& theme = Theme::of(context);
  const Color foreground = style.foregroundColor.value_or(theme.colorScheme.onPrimary);
  const Color background = style.backgroundColor.value_or(theme.colorScheme.primary);
  const BorderRadius radius =
      style.shape.value_or(RoundedRectangleBorder{BorderRadius::circular(4)}).borderRadius;
  const Size minimum = style.minimumSize.value_or(Size{64, 36});
  const double elevation = style.elevation.value_or(2);

  // The factors of 1.0 size Center to the label instead of the unbounded room; it still centres
  // the label when the minimum size is larger.
  WidgetPtr content = make<ConstrainedBox>(
      {.constraints = BoxConstraints(minimum.width, INFINITY, minimum.height, INFINITY),
       .child = make<Padding>({.padding = style.padding.value_or(EdgeInsets::symmetric(16, 0)),
                               .child = make<Center>({.widthFactor = 1.0,
                                                      .heightFactor = 1.0,
                                                      .child = make<DefaultTextStyleMerge>(
                                                          {.style = TextStyle{.color = foreground},
                                                           .child = child})})})});
  WidgetPtr ink = make<InkWell>({
      .onTap = onPressed,
      .splashColor = pressedOverlay(
          ButtonStyle{.foregroundColor = foreground, .overlayColor = style.overlayColor}),
      .splashFactory = style.splashFactory,
      .borderRadius = radius,
      .enabled = static_cast<bool>(onPressed),
      .child = std::move(content),
  });
  // The clip wraps the ink alone, so the shadow painted by the outer box is not cut off.
  if (clipBehavior != Clip::none) {
    ink = make<ClipRRect>({.borderRadius = radius, .clipBehavior = clipBehavior, .child = ink});
  }
  BoxDecoration decoration{.color = background, .borderRadius = radius};
  const Color shadow = style.shadowColor.value_or(theme.shadowColor);
  // The default elevation of 2 gives an offset of 2 downwards and a blur radius of 4.
  if (elevation > 0 && !shadow.isTransparent()) {
    decoration.boxShadow = {BoxShadow{
        .color = shadow.withOpacity(0.2), .offset = {0, elevation}, .blurRadius = elevation * 2}};
  }
  return make<DecoratedBox>({.decoration = decoration, .child = ink});
}

}  // namespace ui
