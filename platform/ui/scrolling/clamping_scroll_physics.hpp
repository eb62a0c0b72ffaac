#pragma once
// Android-style ends: the content stops at its ends; a fling slows down and stops.
#include "platform/ui/scrolling/scroll_physics.hpp"

namespace ui {

class ClampingScrollPhysics final : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  ScrollPhysicsPtr copyWithParent(ScrollPhysicsPtr parent) const override;
  double applyBoundaryConditions(const ScrollMetrics& position, double value) const override;
  std::unique_ptr<Simulation> createBallisticSimulation(const ScrollMetrics& position,
                                                        double velocity) const override;
  std::string name() const override { return "ClampingScrollPhysics"; }
};

}  // namespace ui
