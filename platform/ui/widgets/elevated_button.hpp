#pragma once
// A filled button styled by a ButtonStyle: its foreground colour colours the label and, at 24
// percent, the press splash; the shape, padding and splash kind come from the style.
#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/ink_feature.hpp"
#include "platform/ui/widgets/raw_material_button.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

struct ButtonStyle {
  std::optional<Color> foregroundColor = {};
  std::optional<Color> backgroundColor = {};
  // The press overlay; none: the foreground at 24 percent.
  std::optional<Color> overlayColor = {};
  std::optional<Color> shadowColor = {};
  std::optional<double> elevation = {};
  std::optional<EdgeInsets> padding = {};
  std::optional<Size> minimumSize = {};
  std::optional<RoundedRectangleBorder> shape = {};
  InkFeatureFactoryPtr splashFactory = {};
};

struct ElevatedButtonArgs {
  KeyPtr key = {};
  // None: disabled (no ink, no taps).
  std::function<void()> onPressed = {};
  ButtonStyle style = {};
  Clip clipBehavior = Clip::none;
  WidgetPtr child = {};
};

class ElevatedButton : public WidgetWith<StatelessWidget, ElevatedButtonArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
  // The overlay a style gives while pressed.
  static std::optional<Color> pressedOverlay(const ButtonStyle& style);
};

}  // namespace ui
