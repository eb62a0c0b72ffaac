/*
 * Formats the geometry types as text with one decimal, and tests points against rounded
 * rectangles. The point test rejects what lies outside the plain rectangle, then applies an
 * ellipse test only where the point falls in a corner's box.
 */
#include "platform/ui/foundation/geometry.hpp"

#include <fmt/format.h>

namespace ui {

std::string Offset::toString() const { return fmt::format("Offset({:.1f}, {:.1f})", dx, dy); }
std::string Size::toString() const { return fmt::format("Size({:.1f}, {:.1f})", width, height); }
std::string Rect::toString() const {
  return fmt::format("Rect.fromLTRB({:.1f}, {:.1f}, {:.1f}, {:.1f})", left, top, right, bottom);
}
std::string EdgeInsets::toString() const {
  return fmt::format("EdgeInsets({:.1f}, {:.1f}, {:.1f}, {:.1f})", left, top, right, bottom);
}

namespace {
// Inside the ellipse of a corner whose centre is c and radii r?
bool insideCorner(Offset p, Offset c, Radius r) {
  // A radius of zero on either axis means a square corner; returning here also avoids dividing by
  // zero below.
  if (r.x <= 0 || r.y <= 0) return true;
  // Scales the ellipse to a unit circle. With centre (10, 10) and radii 10, point (1, 1) gives
  // 0.81 + 0.81 = 1.62, outside; (5, 5) gives 0.5, inside.
  double nx = (p.dx - c.dx) / r.x, ny = (p.dy - c.dy) / r.y;
  return nx * nx + ny * ny <= 1.0;
}
}  // namespace

bool RRect::contains(Offset p) const {
  if (!rect.contains(p)) return false;
  const auto& r = radius;
  // The first corner box holding the point decides, so the order of these tests matters only when
  // large radii make the boxes overlap.
  if (p.dx < rect.left + r.topLeft.x && p.dy < rect.top + r.topLeft.y)
    return insideCorner(p, {rect.left + r.topLeft.x, rect.top + r.topLeft.y}, r.topLeft);
  if (p.dx > rect.right - r.topRight.x && p.dy < rect.top + r.topRight.y)
    return insideCorner(p, {rect.right - r.topRight.x, rect.top + r.topRight.y}, r.topRight);
  if (p.dx < rect.left + r.bottomLeft.x && p.dy > rect.bottom - r.bottomLeft.y)
    return insideCorner(p, {rect.left + r.bottomLeft.x, rect.bottom - r.bottomLeft.y},
                        r.bottomLeft);
  if (p.dx > rect.right - r.bottomRight.x && p.dy > rect.bottom - r.bottomRight.y)
    return insideCorner(p, {rect.right - r.bottomRight.x, rect.bottom - r.bottomRight.y},
                        r.bottomRight);
  return true;
}

}  // namespace ui
