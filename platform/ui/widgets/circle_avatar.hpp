#pragma once
// A circle of a given radius filled with a colour and, over it, an image scaled to cover it.
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

struct CircleAvatarArgs {
  KeyPtr key = {};
  double radius = 20;
  // Seen where the image does not cover (while it loads); none: transparent.
  std::optional<Color> backgroundColor = {};
  ImageProviderPtr backgroundImage = {};
  WidgetPtr child = {};
};

class CircleAvatar : public WidgetWith<StatelessWidget, CircleAvatarArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
