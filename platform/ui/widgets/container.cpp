/*
 * Wraps the child from the inside out: alignment, padding, colour, clip, decoration, constraints,
 * margin, transform. The order decides what each setting covers, so moving a step changes the
 * layout or the painting.
 */
#include "platform/ui/widgets/container.hpp"

#include "platform/ui/widgets/basic.hpp"

namespace ui {

WidgetPtr Container::build(BuildContext&) const {
  WidgetPtr current = child;
  std::optional<BoxConstraints> c = constraints;
  // Width and height tighten given constraints, or form new ones when there are none.
  if (width || height) c = c ? c->tighten(width, height) : BoxConstraints::tightFor(width, height);
  // Without a child or a fixed size, a filler expands to the space available, and the LimitedBox
  // brings it to zero where that space is unbounded.
  if (!child && (!c || !c->isTight())) {
    current = make<LimitedBox>(
        {.maxWidth = 0,
         .maxHeight = 0,
         .child = make<ConstrainedBox>({.constraints = BoxConstraints::expand()})});
  } else if (alignment) {
    current = make<Align>({.alignment = *alignment, .child = current});
  }
  EdgeInsets effectivePadding = padding.value_or(EdgeInsets{});
  // The decoration's own padding is added so the child clears its border: padding 8 plus 2 from
  // the decoration insets the child by 10.
  if (decoration) effectivePadding = effectivePadding + decoration->padding();
  if (padding || (decoration && decoration->padding() != EdgeInsets{}))
    current = make<Padding>({.padding = effectivePadding, .child = current});
  if (color) current = make<ColoredBox>({.color = *color, .child = current});
  // The clip sits inside the DecoratedBox, so it cuts the content and not the decoration itself.
  if (clipBehavior != Clip::none && decoration) {
    if (decoration->shape == BoxShape::circle) {
      current = make<ClipOval>({.clipBehavior = clipBehavior, .child = current});
    } else {
      current = make<ClipRRect>({.borderRadius = decoration->borderRadius.value_or(BorderRadius{}),
                                 .clipBehavior = clipBehavior,
                                 .child = current});
    }
  }
  if (decoration) current = make<DecoratedBox>({.decoration = *decoration, .child = current});
  if (foregroundDecoration)
    current = make<DecoratedBox>({.decoration = *foregroundDecoration,
                                  .position = DecorationPosition::foreground,
                                  .child = current});
  // Applied outside padding and inside margin: a width of 100 includes the padding, while a margin
  // of 10 per side makes the whole 120 wide.
  if (c) current = make<ConstrainedBox>({.constraints = *c, .child = current});
  if (margin) current = make<Padding>({.padding = *margin, .child = current});
  if (transform)
    current = make<Transform>(
        {.transform = *transform, .alignment = transformAlignment, .child = current});
  return current;
}

}  // namespace ui
