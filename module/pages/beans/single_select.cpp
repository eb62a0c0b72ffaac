/*
 * Builds a tappable 60 × 60 cell from two layers of the same size: a filled one that holds the
 * child, and above it one that draws only a border. It also picks the colour for text that belongs
 * to such a cell, judged against the fill the cell draws.
 */
#include "module/pages/beans/single_select.hpp"

#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/readable_color.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace app {

ui::Color SingleSelect::captionColor(std::optional<ui::Color> backdrop) {
  const auto& colors = NMBColors::light();
  if (!backdrop) return colors.overlay70;
  // The backdrop is first blended with `white30`, the fill that `build` paints, so that
  // readability is judged against the colour actually seen. Changing the fill in one place means
  // changing it in the other.
  return readableOn(colors.overlay70, ui::Color::alphaBlend(colors.white30, *backdrop));
}

ui::WidgetPtr SingleSelect::build(ui::BuildContext&) const {
  const auto& colors = NMBColors::light();
  const auto radius = ui::BorderRadius::circular(9);
  // The border is part of the layout in both states and only its colour switches, so selecting a
  // cell doesn't move or resize anything. It comes second in the stack to be painted over the
  // child, and the opaque hit test lets the whole square take the tap.
  return ui::make<ui::GestureDetector>(
      {
          .onTap = onTap,
          .behavior = ui::HitTestBehavior::opaque,
          .child =
              ui::make<ui::SizedBox>(
                  {
                      .width = 60,
                      .height = 60,
                      .child = ui::make<ui::Stack>({
                          .children = {ui::make<ui::Container>({
                                           .decoration = ui::BoxDecoration{.color = colors.white30,
                                                                           .borderRadius = radius},
                                           .width = 60,
                                           .height = 60,
                                           .child = child,
                                       }),
                                       ui::make<ui::Container>(
                                           {
                                               .decoration =
                                                   ui::BoxDecoration{
                                                       .border =
                                                           ui::Border::all(selected ? colors
                                                                                          .neutral9
                                                                                    : ui::Color::transparent(),
                                                                           1.5),
                                                       .borderRadius = radius,
                                                   },
                                               .width = 60,
                                               .height = 60,
                                           })},
                      }),
                  }),
      });
}

}  // namespace app
