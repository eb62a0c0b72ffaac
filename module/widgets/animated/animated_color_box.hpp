#pragma once

#include <optional>

#include "platform/runtime/clock.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct AnimatedColorBoxArgs {
  ui::KeyPtr key = {};
  // None: transparent.
  std::optional<ui::Color> color = {};
  runtime::Duration duration = runtime::milliseconds(200);
  ui::WidgetPtr child = {};
};

// A box filled with a colour that moves to each new colour over the duration instead of
// jumping, as an implicitly animated container does.
class AnimatedColorBox : public ui::WidgetWith<ui::StatefulWidget, AnimatedColorBoxArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace app
