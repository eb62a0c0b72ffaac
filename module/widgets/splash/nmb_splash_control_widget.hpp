#pragma once

#include <functional>
#include <optional>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace app {

struct NMBSplashControlWidgetArgs {
  ui::KeyPtr key = {};
  // None: a tap does nothing (the button still shows its splash, never looks disabled).
  std::function<void()> onPressed = {};
  // None: transparent.
  std::optional<ui::Color> backgroundColor = {};
  // None: the palette's neutral5; the press splash is derived from it.
  std::optional<ui::Color> foregroundColor = {};
  ui::WidgetPtr child = {};
};

// The flat, square-cornered button of an alert's action bar, with the NMBSplash ink.
class NMBSplashControlWidget
    : public ui::WidgetWith<ui::StatelessWidget, NMBSplashControlWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace app
