#pragma once

#include <functional>
#include <string>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/painting/color.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace app {

class NavBarUtils {
 public:
  // The back button: the host icon "ic_arrow_back", 24 large in `color`, moved 2 to the left;
  // a tap closes the page (pops inside the module when it can) with animation.
  static ui::WidgetPtr buildLeadingback(ui::Color color);
  // A grey medium button with the title between gaps of 4 and 12.
  static ui::WidgetPtr createActionButton(const std::string& title,
                                          std::function<void()> onPressed);
  // Unbounded width, 44 high.
  static ui::Size getNavBarSize();
};

}  // namespace app
