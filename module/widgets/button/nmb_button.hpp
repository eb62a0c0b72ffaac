#pragma once

#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/raw_material_button.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct NMBButtonArgs {
  ui::KeyPtr key = {};
  std::function<void()> onPressed = {};
  // Fill while enabled.
  std::optional<ui::Color> color = {};
  // Fill while disabled; none: the palette's overlay5.
  std::optional<ui::Color> disabledColor = ui::Color::transparent();
  std::optional<ui::Color> textColor = {};
  std::optional<ui::Color> disabledTextColor = ui::Color::transparent();
  // Size of the child's default text style; none: 17.
  std::optional<double> fontSize = {};
  // Minimum height and width; none: 8.
  std::optional<double> height = {};
  std::optional<double> minWidth = {};
  std::optional<ui::EdgeInsets> padding = {};
  // None: all corners rounded by 6.
  std::optional<ui::RoundedRectangleBorder> shape = {};
  bool isEnable = true;
  // Shrinks to 90 percent while pressed.
  bool enableScaleAnimation = true;
  ui::WidgetPtr child = {};
};

// A flat button without ink that shrinks slightly while a finger is on it.
class NMBButton : public ui::WidgetWith<ui::StatefulWidget, NMBButtonArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
