#pragma once

#include <optional>
#include <string>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

struct NavBarWidgetArgs {
  ui::KeyPtr key = {};
  std::string title = {};
  // Shown instead of the title text.
  ui::WidgetPtr titleWidget = {};
  // None: the back button.
  ui::WidgetPtr leading = {};
  bool showSeparator = false;
  ui::WidgetList actions = {};
  // None: the palette's neutral9.
  std::optional<ui::Color> backgroundColor = {};
  // Light status-bar content (for dark backgrounds); none: light in the dark theme only.
  std::optional<bool> lightStatusBar = {};
};

// The module's own navigation bar: 44 high, a centred title, a back button and actions. It
// keeps clear of the room the host's own controls take (TopBarInsets.current) on its sides.
class NavBarWidget : public ui::WidgetWith<ui::StatefulWidget, NavBarWidgetArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::StateBase> createState() const override;
  ui::Size preferredSize() const;
};

}  // namespace app
