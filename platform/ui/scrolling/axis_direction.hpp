#pragma once
// Which way content runs in a scrolling view, and which way the user is moving it.
#include "platform/ui/rendering/render_flex.hpp"

namespace ui {

// The direction in which scroll offsets grow: down means the content moves up as the offset grows.
enum class AxisDirection { up, right, down, left };

// forward: towards smaller offsets (the user reveals what is before); reverse: towards larger ones.
enum class ScrollDirection { idle, forward, reverse };

constexpr Axis axisDirectionToAxis(AxisDirection d) {
  return d == AxisDirection::up || d == AxisDirection::down ? Axis::vertical : Axis::horizontal;
}
// Whether offsets grow against the reading direction of the axis (up, left).
constexpr bool axisDirectionIsReversed(AxisDirection d) {
  return d == AxisDirection::up || d == AxisDirection::left;
}
constexpr AxisDirection flipAxisDirection(AxisDirection d) {
  switch (d) {
    case AxisDirection::up:
      return AxisDirection::down;
    case AxisDirection::right:
      return AxisDirection::left;
    case AxisDirection::down:
      return AxisDirection::up;
    case AxisDirection::left:
      return AxisDirection::right;
  }
  return d;
}
constexpr ScrollDirection flipScrollDirection(ScrollDirection d) {
  return d == ScrollDirection::forward   ? ScrollDirection::reverse
         : d == ScrollDirection::reverse ? ScrollDirection::forward
                                         : d;
}
// The direction of an axis for content read from its start (left to right, top to bottom).
constexpr AxisDirection axisDirectionOf(Axis axis, bool reverse = false) {
  AxisDirection d = axis == Axis::vertical ? AxisDirection::down : AxisDirection::right;
  return reverse ? flipAxisDirection(d) : d;
}

}  // namespace ui
