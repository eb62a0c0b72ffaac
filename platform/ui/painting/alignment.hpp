#pragma once
// A point within a rectangle: (-1,-1) is the top-left corner, (0,0) the centre, (1,1) the
// bottom-right corner.
#include "platform/ui/foundation/geometry.hpp"

namespace ui {

// A constructor for Alignment(x, y), as for Offset.
struct Alignment {
  double x = 0;
  double y = 0;

  constexpr Alignment() = default;
  constexpr Alignment(double x, double y) : x(x), y(y) {}

  static constexpr Alignment topLeft() { return {-1, -1}; }
  static constexpr Alignment topCenter() { return {0, -1}; }
  static constexpr Alignment topRight() { return {1, -1}; }
  static constexpr Alignment centerLeft() { return {-1, 0}; }
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment centerRight() { return {1, 0}; }
  static constexpr Alignment bottomLeft() { return {-1, 1}; }
  static constexpr Alignment bottomCenter() { return {0, 1}; }
  static constexpr Alignment bottomRight() { return {1, 1}; }

  // The offset of this point inside a box of the given size, measured from the box's origin.
  constexpr Offset alongSize(Size s) const {
    return {s.width / 2 + x * s.width / 2, s.height / 2 + y * s.height / 2};
  }
  // The offset at which a child of size `child` sits inside a parent of size `parent`.
  constexpr Offset alongOffset(Offset free) const {
    return {free.dx / 2 + x * free.dx / 2, free.dy / 2 + y * free.dy / 2};
  }
  constexpr Offset inscribeOffset(Size child, Size parent) const {
    return alongOffset({parent.width - child.width, parent.height - child.height});
  }
  // A rectangle of `size` placed at this alignment within `rect`.
  constexpr Rect inscribe(Size size, const Rect& rect) const {
    Offset o = inscribeOffset(size, rect.size());
    return Rect::fromLTWH(rect.left + o.dx, rect.top + o.dy, size.width, size.height);
  }
  constexpr Offset withinRect(const Rect& r) const {
    return {r.left + (x + 1) / 2 * r.width(), r.top + (y + 1) / 2 * r.height()};
  }

  constexpr bool operator==(const Alignment&) const = default;
  static constexpr Alignment lerp(Alignment a, Alignment b, double t) {
    return {lerpDouble(a.x, b.x, t), lerpDouble(a.y, b.y, t)};
  }
};

constexpr Alignment lerp(Alignment a, Alignment b, double t) { return Alignment::lerp(a, b, t); }

}  // namespace ui
