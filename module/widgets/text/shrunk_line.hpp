#pragma once
// One line of text that keeps to the width it is given: at its style's size when it fits, else
// smaller, down to a least size, and only then cut with an ellipsis. For counts and amounts in
// fixed places, where a wrapped or cut number reads wrong.
#include <string>

#include "platform/ui/text/text_style.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace app {

// The line fills the width it is given (a bounded one; along an unbounded width it keeps the
// style's size), its text centred, and keeps the height of the line at the style's size.
ui::WidgetPtr shrunkLine(std::string text, ui::TextStyle style, double minSize);

}  // namespace app
