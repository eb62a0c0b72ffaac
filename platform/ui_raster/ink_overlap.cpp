#include "platform/ui_raster/ink_overlap.hpp"

#include <algorithm>
#include <cmath>

namespace ui::raster {

bool InkOverlap::Solid::contains(const Box& box) const {
  if (box.x0 < std::ceil(left) || box.y0 < std::ceil(top) || box.x1 > std::floor(right) ||
      box.y1 > std::floor(bottom))
    return false;
  // Corners too big for the box are drawn as big as fit.
  const double r = std::min({radius, (right - left) / 2, (bottom - top) / 2});
  if (r <= 0) return true;
  // The box is convex: it lies inside when its corners do, each within its corner's circle.
  auto inside = [&](double x, double y) {
    const double cx = std::clamp(x, left + r, right - r), cy = std::clamp(y, top + r, bottom - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  return inside(box.x0, box.y0) && inside(box.x1, box.y0) && inside(box.x0, box.y1) &&
         inside(box.x1, box.y1);
}

void InkOverlap::add(const Box& reach, const std::optional<Solid>& solid) {
  if (reach.x0 >= reach.x1 || reach.y0 >= reach.y1) return;
  for (const Ink& ink : inks_) {
    if (!agrees_) break;
    const Box both{std::max(reach.x0, ink.reach.x0), std::max(reach.y0, ink.reach.y0),
                   std::min(reach.x1, ink.reach.x1), std::min(reach.y1, ink.reach.y1)};
    if (both.x0 >= both.x1 || both.y0 >= both.y1) continue;
    // Two drawings meet: only where one of the drawings there sets every pixel whole.
    bool covered = solid && solid->contains(both);
    for (const Ink& other : inks_) {
      if (covered) break;
      covered = other.solid && other.solid->contains(both);
    }
    agrees_ = covered;
    if (!covered) firstMeeting_ = both;
  }
  inks_.push_back({reach, solid});
}

}  // namespace ui::raster
