/*
 * Answers questions about scrolling by passing them along a chain of physics. A query travels
 * through parent_ until an override answers it or the last link gives the base default, so the
 * order of the links decides whose answer wins. A link's parent is fixed at construction;
 * applyTo() therefore builds a new chain with copyWithParent(), from the last link back to the
 * first. ScrollPosition falls back to the chain of platformDefault() when it is given none.
 */
#include "platform/ui/scrolling/scroll_physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/gestures/constants.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"

namespace ui {

// Subclasses must override this: otherwise applyTo() would put a plain ScrollPhysics in their
// place and lose their overrides.
ScrollPhysicsPtr ScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<ScrollPhysics>(std::move(parent));
}

double ScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& position, double offset) const {
  return parent_ ? parent_->applyPhysicsToUserOffset(position, offset) : offset;
}

bool ScrollPhysics::shouldAcceptUserOffset(const ScrollMetrics& position) const {
  if (parent_) return parent_->shouldAcceptUserOffset(position);
  // Content that fits has an empty range and refuses drags, except when the offset is not 0: at 30
  // in a range of 0..0 the user can still drag back.
  return position.pixels != 0.0 || position.minScrollExtent != position.maxScrollExtent;
}

double ScrollPhysics::applyBoundaryConditions(const ScrollMetrics& position, double value) const {
  // With no link objecting, nothing is refused and the offset may pass the ends.
  return parent_ ? parent_->applyBoundaryConditions(position, value) : 0.0;
}

double ScrollPhysics::adjustPositionForNewDimensions(const ScrollMetrics& oldPosition,
                                                     const ScrollMetrics& newPosition,
                                                     bool isScrolling, double velocity) const {
  if (parent_)
    return parent_->adjustPositionForNewDimensions(oldPosition, newPosition, isScrolling, velocity);
  // Keeps the offset even when it now lies outside the new range; pulling it back is left to links
  // such as RangeMaintainingScrollPhysics.
  return newPosition.pixels;
}

std::unique_ptr<Simulation> ScrollPhysics::createBallisticSimulation(const ScrollMetrics& position,
                                                                     double velocity) const {
  // No simulation makes ScrollPosition::goBallistic() go idle.
  return parent_ ? parent_->createBallisticSimulation(position, velocity) : nullptr;
}

SpringDescription ScrollPhysics::spring() const {
  return parent_ ? parent_->spring() : SpringDescription::withDampingRatio(0.5, 100.0, 1.1);
}

Tolerance ScrollPhysics::toleranceFor(const ScrollMetrics& metrics) const {
  return parent_ ? parent_->toleranceFor(metrics)
                 : Tolerance::forDevicePixelRatio(metrics.devicePixelRatio);
}

double ScrollPhysics::minFlingDistance() const {
  return parent_ ? parent_->minFlingDistance() : kTouchSlop;
}
double ScrollPhysics::minFlingVelocity() const {
  return parent_ ? parent_->minFlingVelocity() : kMinFlingVelocity;
}
double ScrollPhysics::maxFlingVelocity() const {
  return parent_ ? parent_->maxFlingVelocity() : kMaxFlingVelocity;
}
double ScrollPhysics::carriedMomentum(double existingVelocity) const {
  return parent_ ? parent_->carriedMomentum(existingVelocity) : 0.0;
}
std::optional<double> ScrollPhysics::dragStartDistanceMotionThreshold() const {
  return parent_ ? parent_->dragStartDistanceMotionThreshold() : std::nullopt;
}

std::string ScrollPhysics::describeChain() const {
  std::string out = name();
  for (const ScrollPhysics* p = parent_.get(); p; p = p->parent_.get()) out += " -> " + p->name();
  return out;
}

ScrollPhysicsPtr ScrollPhysics::platformDefault() {
  // Built on the first call and shared by later ones. Range maintenance is the parent, so it acts
  // only on questions the bouncing link passes down.
  static const ScrollPhysicsPtr physics =
      std::make_shared<BouncingScrollPhysics>(std::make_shared<RangeMaintainingScrollPhysics>());
  return physics;
}

ScrollPhysicsPtr AlwaysScrollableScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<AlwaysScrollableScrollPhysics>(std::move(parent));
}

ScrollPhysicsPtr NeverScrollableScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<NeverScrollableScrollPhysics>(std::move(parent));
}

ScrollPhysicsPtr RangeMaintainingScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<RangeMaintainingScrollPhysics>(std::move(parent));
}

// Lets the parent chain answer first, then pulls a resting offset into the new range: at 400, when
// 0..500 shrinks to 0..200, the result is 200.
double RangeMaintainingScrollPhysics::adjustPositionForNewDimensions(
    const ScrollMetrics& oldPosition, const ScrollMetrics& newPosition, bool isScrolling,
    double velocity) const {
  double pixels = ScrollPhysics::adjustPositionForNewDimensions(oldPosition, newPosition,
                                                                isScrolling, velocity);
  // A moving position settles by itself; an overscroll that was already there and whose range
  // did not change stays (it is springing back).
  if (isScrolling || !newPosition.outOfRange()) return pixels;
  // The viewport counts too: a resize ends the exemption for an existing overscroll even when both
  // extents are equal.
  bool sameRange = oldPosition.minScrollExtent == newPosition.minScrollExtent &&
                   oldPosition.maxScrollExtent == newPosition.maxScrollExtent &&
                   oldPosition.viewportDimension == newPosition.viewportDimension;
  if (sameRange && oldPosition.outOfRange()) return pixels;
  // std::clamp needs its lower bound not to exceed the upper one, so an inverted range collapses
  // onto its minimum.
  return std::clamp(pixels, newPosition.minScrollExtent,
                    std::max(newPosition.minScrollExtent, newPosition.maxScrollExtent));
}

}  // namespace ui
