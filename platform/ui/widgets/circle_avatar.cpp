/*
 * Composes the avatar from a circular Container with the image and the centred child stacked
 * inside it.
 */
#include "platform/ui/widgets/circle_avatar.hpp"

#include <vector>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace ui {

WidgetPtr CircleAvatar::build(BuildContext&) const {
  // The default radius of 20 gives a 40 by 40 box.
  const double side = radius * 2;
  std::vector<WidgetPtr> layers;
  // The image gets its own oval clip because the decoration paints a circle but does not clip what
  // lies over it.
  if (backgroundImage) {
    layers.push_back(make<ClipOval>(
        {.child = make<Image>(
             {.image = backgroundImage, .width = side, .height = side, .fit = BoxFit::cover})}));
  }
  if (child) layers.push_back(make<Center>({.child = child}));
  return make<Container>({
      .decoration = BoxDecoration{.color = backgroundColor, .shape = BoxShape::circle},
      .width = side,
      .height = side,
      .child = layers.empty() ? nullptr : make<Stack>({.children = std::move(layers)}),
  });
}

}  // namespace ui
