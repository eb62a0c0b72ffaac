#pragma once
// The iOS-style button: no ink, its content fades to `pressedOpacity` while a finger is down
// and comes back when it lifts. At least minSize square; the padding surrounds the child.
#include <functional>
#include <optional>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace ui {

struct CupertinoButtonArgs {
  KeyPtr key = {};
  WidgetPtr child = {};
  // None: 16 on every side.
  std::optional<EdgeInsets> padding = {};
  std::optional<Color> color = {};
  double minSize = 44;
  double pressedOpacity = 0.4;
  // None: disabled (no feedback, no taps).
  std::function<void()> onPressed = {};
};

class CupertinoButton : public WidgetWith<StatefulWidget, CupertinoButtonArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
  static constexpr EdgeInsets kDefaultPadding = EdgeInsets::all(16);
};

}  // namespace ui
