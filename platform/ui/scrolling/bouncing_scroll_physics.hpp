#pragma once
// iOS-style ends: a drag past an end meets growing resistance and the content springs back.
#include "platform/ui/scrolling/scroll_physics.hpp"

namespace ui {

class BouncingScrollPhysics final : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const override;
  // The resistance of a drag when `overscrollFraction` of the viewport is already past an end.
  static double frictionFactor(double overscrollFraction);
  double applyPhysicsToUserOffset(const ScrollMetrics& position, double offset) const override;
  double applyBoundaryConditions(const ScrollMetrics&, double) const override { return 0; }
  std::unique_ptr<Simulation> createBallisticSimulation(const ScrollMetrics& position,
                                                        double velocity) const override;
  SpringDescription spring() const override;
  double minFlingVelocity() const override;
  double carriedMomentum(double existingVelocity) const override;
  std::optional<double> dragStartDistanceMotionThreshold() const override { return 3.5; }
  std::string name() const override { return "BouncingScrollPhysics"; }
};

}  // namespace ui
