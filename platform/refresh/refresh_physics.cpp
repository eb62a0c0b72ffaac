/*
 * Runs the platform's scroll rules over a range that the view can stretch at either end. The drag,
 * boundary, resize and ballistic overrides pass widened metrics to the base class, so they agree
 * on where the edges are. The hold is shared and read at each call, so a change to its numbers
 * counts from the next call without new physics.
 */
#include "platform/refresh/refresh_physics.hpp"

namespace refresh {

ui::ScrollPhysicsPtr RefreshPhysics::copyWithParent(ui::ScrollPhysicsPtr parent) const {
  return std::make_shared<RefreshPhysics>(hold_, std::move(parent));
}

// Works on a copy, so the caller's metrics keep the real range. With a range of 0 to 900 and a
// leading hold of 50 the result runs from -50 to 900; a null hold changes nothing.
ui::ScrollMetrics RefreshPhysics::widen(const ui::ScrollMetrics& m) const {
  ui::ScrollMetrics w = m;
  if (hold_) {
    w.minScrollExtent -= hold_->leading;
    w.maxScrollExtent += hold_->trailing;
  }
  return w;
}

double RefreshPhysics::applyPhysicsToUserOffset(const ui::ScrollMetrics& position,
                                                double offset) const {
  return ScrollPhysics::applyPhysicsToUserOffset(widen(position), offset);
}

double RefreshPhysics::applyBoundaryConditions(const ui::ScrollMetrics& position,
                                               double value) const {
  ui::ScrollMetrics w = widen(position);
  double pixels = position.pixels;
  // The result is the part of the move to refuse. At the edge 0, a move to -30 returns -30 and
  // nothing moves; from 20, a move to -10 returns -10, so the content stops at 0.
  if (hold_ && hold_->clampLeading) {
    if (value < pixels && pixels <= w.minScrollExtent) return value - pixels;
    if (value < w.minScrollExtent && w.minScrollExtent < pixels) return value - w.minScrollExtent;
  }
  if (hold_ && hold_->clampTrailing) {
    if (w.maxScrollExtent <= pixels && pixels < value) return value - pixels;
    if (pixels < w.maxScrollExtent && w.maxScrollExtent < value) return value - w.maxScrollExtent;
  }
  return ScrollPhysics::applyBoundaryConditions(w, value);
}

double RefreshPhysics::adjustPositionForNewDimensions(const ui::ScrollMetrics& oldPosition,
                                                      const ui::ScrollMetrics& newPosition,
                                                      bool isScrolling, double velocity) const {
  return ScrollPhysics::adjustPositionForNewDimensions(widen(oldPosition), widen(newPosition),
                                                       isScrolling, velocity);
}

std::unique_ptr<ui::Simulation> RefreshPhysics::createBallisticSimulation(
    const ui::ScrollMetrics& position, double velocity) const {
  return ScrollPhysics::createBallisticSimulation(widen(position), velocity);
}

}  // namespace refresh
