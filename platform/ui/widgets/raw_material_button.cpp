/*
 * Builds the button from nested widgets, from the inside out: centred child, padding, size
 * constraints, ink, an optional clip and the fill. Ink, clip and fill share one radius, so their
 * corners match.
 */
#include "platform/ui/widgets/raw_material_button.hpp"

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/ink_well.hpp"

namespace ui {

WidgetPtr RawMaterialButton::build(BuildContext&) const {
  const BorderRadius radius = shape.borderRadius;
  // The padding lies inside the constraints and counts towards the minimum size: at the default
  // minimum width of 88, 16 on either side leaves at least 56 for the Center.
  WidgetPtr content = make<ConstrainedBox>(
      {.constraints = constraints,
       .child = make<Padding>(
           {.padding = padding,
            .child = make<Center>({.widthFactor = 1.0, .heightFactor = 1.0, .child = child})})});
  WidgetPtr ink = make<InkWell>({
      .onTap = onPressed,
      .onHighlightChanged = onHighlightChanged,
      .highlightColor = highlightColor,
      .splashColor = splashColor,
      .splashFactory = splashFactory,
      .borderRadius = radius,
      .enabled = enabled(),
      .child = std::move(content),
  });
  // The clip goes inside the DecoratedBox, so it cuts the ink and the content but not the fill.
  if (clipBehavior != Clip::none) {
    ink = make<ClipRRect>({.borderRadius = radius, .clipBehavior = clipBehavior, .child = ink});
  }
  return make<DecoratedBox>(
      {.decoration = BoxDecoration{.color = fillColor, .borderRadius = radius}, .child = ink});
}

}  // namespace ui
