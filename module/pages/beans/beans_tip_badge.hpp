#pragma once

#include <string>

#include "platform/ui/widgets/widget.hpp"

namespace app {

// The orange badge over a beans cell's corner (a gadget's info, its time limit): white p7 text on
// one line, 14 high, 4 in from the sides, corners rounded by 4, on a gradient from #EE5400 at the
// bottom left to #FF7314 at the top right.
ui::WidgetPtr beansTipBadge(const std::string& text);

}  // namespace app
