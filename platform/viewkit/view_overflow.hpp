#pragma once
// Who reports a view that keeps a size larger than it was offered, and in what words. A stack
// of views reports the children that pass it, once for all of them on each axis, as a flex
// reports its overflow; a fixed-size view (fixedSize, a frame of a fixed length) that no stack
// holds reports itself as squeezed. So each such fault is reported once.
#include <string>
#include <string_view>

#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace viewkit {

// Half a pixel is rounding, not an overflow.
inline constexpr double kOverflowTolerance = 0.5;

// How far `length` passes `offer` (nothing within the tolerance or without a limit).
double lengthPast(double length, double offer);

// Whether a stack of views holds `box`, directly or through views that took its size (a clip,
// an opacity, a link), so that the stack reports how far `box` passes it.
bool stackReportsOverflowOf(const ui::RenderBox& box);

// "A HStack overflowed by 6.0 pixels on the right and by 2.0 pixels on the vertical axis."; an
// axis it does not pass is left out.
std::string overflowDescription(std::string_view view, double horizontal,
                                std::string_view horizontalSide, double vertical,
                                std::string_view verticalSide);

// The problem of a view of a fixed `size` given `offer`, passing it by `over`.
ui::ScreenProblem squeezedViewProblem(ui::Size size, ui::Size offer, ui::Size over,
                                      std::string where);

}  // namespace viewkit
