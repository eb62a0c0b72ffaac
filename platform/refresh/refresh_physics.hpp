#pragma once
// The physics a RefreshView gives the scroll view inside it: the platform's physics over a range
// widened at either end by what an indicator holds open (the trigger offset while a task runs),
// and always draggable, so a short list can be pulled too.
#include <memory>

#include "platform/ui/scrolling/scroll_physics.hpp"

namespace refresh {

// How far past each edge the content may rest; the view changes it as the indicators move.
struct RefreshHold {
  double leading = 0;
  double trailing = 0;
  // A clamping indicator keeps the content at that edge: moves past it are refused.
  bool clampLeading = false;
  bool clampTrailing = false;
};

class RefreshPhysics final : public ui::ScrollPhysics {
 public:
  RefreshPhysics(std::shared_ptr<const RefreshHold> hold, ui::ScrollPhysicsPtr parent)
      : ScrollPhysics(std::move(parent)), hold_(std::move(hold)) {}
  ui::ScrollPhysicsPtr copyWithParent(ui::ScrollPhysicsPtr parent) const override;
  // The metrics with the held room added to the range.
  ui::ScrollMetrics widen(const ui::ScrollMetrics& m) const;

  bool shouldAcceptUserOffset(const ui::ScrollMetrics&) const override { return true; }
  double applyPhysicsToUserOffset(const ui::ScrollMetrics& position, double offset) const override;
  double applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const override;
  double adjustPositionForNewDimensions(const ui::ScrollMetrics& oldPosition,
                                        const ui::ScrollMetrics& newPosition, bool isScrolling,
                                        double velocity) const override;
  std::unique_ptr<ui::Simulation> createBallisticSimulation(const ui::ScrollMetrics& position,
                                                            double velocity) const override;
  std::string name() const override { return "RefreshPhysics"; }

 private:
  std::shared_ptr<const RefreshHold> hold_;
};

}  // namespace refresh
