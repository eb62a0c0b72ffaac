/*
 * Keeps scrolling inside the content's ends. While the position is being moved,
 * applyBoundaryConditions measures how much of a move falls outside; once it is let go,
 * createBallisticSimulation picks a spring back to the nearer end, a slowing fling, or no motion
 * at all. Neither method changes the metrics it is given.
 */
#include "platform/ui/scrolling/clamping_scroll_physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/scrolling/clamping_scroll_simulation.hpp"

namespace ui {

ScrollPhysicsPtr ClampingScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<ClampingScrollPhysics>(std::move(parent));
}

// Returns the part of the move to value that lies beyond an end, signed like the move, and 0 when
// all of it fits. With ends 0 and 100, going from 90 to 120 gives 20, from 110 to 120 gives 10,
// and from 110 back to 105 gives 0.
double ClampingScrollPhysics::applyBoundaryConditions(const ScrollMetrics& position,
                                                      double value) const {
  double pixels = position.pixels, min = position.minScrollExtent, max = position.maxScrollExtent;
  if (value < pixels && pixels <= min) return value - pixels;  // further past the start
  if (max <= pixels && pixels < value) return value - pixels;  // further past the end
  if (value < min && min < pixels) return value - min;         // across the start
  if (pixels < max && max < value) return value - max;         // across the end
  return 0;
}

std::unique_ptr<Simulation> ClampingScrollPhysics::createBallisticSimulation(
    const ScrollMetrics& position, double velocity) const {
  Tolerance tolerance = toleranceFor(position);
  if (position.outOfRange()) {
    bool pastEnd = position.pixels > position.maxScrollExtent;
    double end = pastEnd ? position.maxScrollExtent : position.minScrollExtent;
    // Only a velocity back towards the content is kept.
    double v = pastEnd ? std::min(0.0, velocity) : std::max(0.0, velocity);
    return std::make_unique<ScrollSpringSimulation>(spring(), position.pixels, end, v, tolerance);
  }
  if (std::abs(velocity) < tolerance.velocity) return nullptr;
  // At an end and heading outwards there is nowhere to go, so null is returned and no simulation
  // starts.
  if (velocity > 0 && position.pixels >= position.maxScrollExtent) return nullptr;
  if (velocity < 0 && position.pixels <= position.minScrollExtent) return nullptr;
  return std::make_unique<ClampingScrollSimulation>(position.pixels, velocity, 0.015, tolerance);
}

}  // namespace ui
