/*
 * Chooses the whole page on which a released scroll should settle and drives a spring there. Moves
 * outwards at an end are left to the base class, and null means the position is already on its
 * target.
 */
#include "platform/ui/scrolling/page_scroll_physics.hpp"

#include <cmath>

namespace ui {

ScrollPhysicsPtr PageScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<PageScrollPhysics>(std::move(parent));
}

std::unique_ptr<Simulation> PageScrollPhysics::createBallisticSimulation(
    const ScrollMetrics& position, double velocity) const {
  // At an end and moving out: the parent decides (bounce or stop).
  if ((velocity <= 0 && position.pixels <= position.minScrollExtent) ||
      (velocity >= 0 && position.pixels >= position.maxScrollExtent))
    return ScrollPhysics::createBallisticSimulation(position, velocity);
  Tolerance tolerance = toleranceFor(position);
  double extent = position.viewportDimension;
  // Without a positive viewport there is no page size to divide by.
  if (!(extent > 0)) return nullptr;
  double page = position.pixels / extent;
  // Half a page is added in the direction of a fling before rounding. With a viewport of 400 and
  // pixels at 480, the page is 1.2: a slow release settles on 1 (400), a forward fling gives 1.7
  // and settles on 2 (800), a backward one gives 0.7 and returns to 1.
  if (velocity < -tolerance.velocity) {
    page -= 0.5;
  } else if (velocity > tolerance.velocity) {
    page += 0.5;
  }
  double target = std::round(page) * extent;
  target = std::fmin(std::fmax(target, position.minScrollExtent), position.maxScrollExtent);
  if (target != position.pixels)
    return std::make_unique<ScrollSpringSimulation>(spring(), position.pixels, target, velocity,
                                                    tolerance);
  return nullptr;
}

}  // namespace ui
