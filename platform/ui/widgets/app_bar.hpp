#pragma once
// The bar at the top of a page: a leading widget (a back button, say) in a fixed-width slot,
// a title of one line (ended by an ellipsis when too long) that keeps clear of the leading
// widget and the actions, and actions at the end, on a background that may cast a thin shadow.
// As the primary bar of a page it also covers the status bar (the top safe area) and keeps clear
// of the side safe areas.
#include <optional>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

// The look of the system's status bar over a page: light content for dark backgrounds.
enum class SystemUiOverlayStyle { light, dark };

inline constexpr double kToolbarHeight = 56;
// Room between the leading slot or the actions and the title.
inline constexpr double kMiddleSpacing = 16;

struct AppBarArgs {
  KeyPtr key = {};
  WidgetPtr leading = {};
  WidgetPtr title = {};
  WidgetList actions = {};
  // False: the title starts after the leading slot.
  bool centerTitle = false;
  std::optional<Color> backgroundColor = {};
  // A shadow line under the bar this many points deep (0: none).
  double elevation = 0;
  Color shadowColor{0xFF000000};
  std::optional<SystemUiOverlayStyle> systemOverlayStyle = {};
  double toolbarHeight = kToolbarHeight;
  // None: kToolbarHeight.
  std::optional<double> leadingWidth = {};
  double titleSpacing = kMiddleSpacing;
  // Room kept free before the leading slot and after the actions (the controls of a host over
  // the bar); when the bar is too narrow for both and the room, the room gives way.
  double leadingInset = 0;
  double trailingInset = 0;
  // The page's top bar: adds the top safe area above the toolbar.
  bool primary = true;
};

class AppBar : public WidgetWith<StatelessWidget, AppBarArgs> {
 public:
  using WidgetWith::WidgetWith;
  WidgetPtr build(BuildContext& context) const override;
  // The toolbar without the status bar.
  Size preferredSize() const { return Size{INFINITY, toolbarHeight}; }
};

}  // namespace ui
