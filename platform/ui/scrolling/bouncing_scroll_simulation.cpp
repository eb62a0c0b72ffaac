/*
 * Joins a friction glide to a spring that pulls the content back to an end. The constructor makes
 * the whole plan up front: which of the two motions exist and at what moment the spring takes
 * over. Afterwards x, dx and isDone pick the active motion through simulationAt and move the time
 * into that motion's own clock, so the object holds no changing state and can be asked about times
 * in any order.
 */
#include "platform/ui/scrolling/bouncing_scroll_simulation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {
// The friction of a free fling on iOS-style lists (the velocity left after one second).
constexpr double kFlingDrag = 0.135;
}  // namespace

BouncingScrollSimulation::BouncingScrollSimulation(SpringDescription spring, double position,
                                                   double velocity, double leadingExtent,
                                                   double trailingExtent, Tolerance tolerance)
    : Simulation(tolerance), leading_(leadingExtent), trailing_(trailingExtent) {
  // The negated comparison also rejects a NaN extent, which a plain leading > trailing test would
  // let through.
  if (!(leadingExtent <= trailingExtent))
    throw runtime::ArgumentError("leading extent after trailing extent");
  // A start beyond an end needs no glide. friction_ stays null, and a spring time of minus
  // infinity makes simulationAt choose the spring for each finite time.
  if (position < leading_) {
    spring_ =
        std::make_unique<ScrollSpringSimulation>(spring, position, leading_, velocity, tolerance);
    springTime_ = -INFINITY;
  } else if (position > trailing_) {
    spring_ =
        std::make_unique<ScrollSpringSimulation>(spring, position, trailing_, velocity, tolerance);
    springTime_ = -INFINITY;
  } else {
    friction_ = std::make_unique<FrictionSimulation>(kFlingDrag, position, velocity, tolerance);
    double finalX = friction_->finalX();
    if (velocity > 0 && finalX > trailing_) {
      // The glide would overshoot, so the spring takes over where it crosses the end, at the speed
      // it has there. From 0 at 1000 with the end at 300, the glide would rest near 499; it
      // crosses 300 after about 0.46 s, still moving at about 399, and the spring starts with
      // that.
      springTime_ = friction_->timeAtX(trailing_);
      double v = std::min(friction_->dx(springTime_), kMaxSpringTransferVelocity);
      spring_ =
          std::make_unique<ScrollSpringSimulation>(spring, trailing_, trailing_, v, tolerance);
    } else if (velocity < 0 && finalX < leading_) {
      springTime_ = friction_->timeAtX(leading_);
      double v = std::max(friction_->dx(springTime_), -kMaxSpringTransferVelocity);
      spring_ = std::make_unique<ScrollSpringSimulation>(spring, leading_, leading_, v, tolerance);
    } else {
      springTime_ = INFINITY;
    }
  }
  // The spring counts from its own zero, hence the shift by the handover time. An infinite spring
  // time must not become an offset, since subtracting it would turn each time into an infinity.
  timeOffset_ = std::isfinite(springTime_) ? springTime_ : 0.0;
}

const Simulation& BouncingScrollSimulation::simulationAt(double time) const {
  // At the exact handover time the glide still answers; the spring starts just after it.
  if (spring_ && time > springTime_) return *spring_;
  return *friction_;
}

double BouncingScrollSimulation::x(double time) const {
  const Simulation& s = simulationAt(time);
  return s.x(&s == spring_.get() ? time - timeOffset_ : time);
}

double BouncingScrollSimulation::dx(double time) const {
  const Simulation& s = simulationAt(time);
  return s.dx(&s == spring_.get() ? time - timeOffset_ : time);
}

bool BouncingScrollSimulation::isDone(double time) const {
  const Simulation& s = simulationAt(time);
  return s.isDone(&s == spring_.get() ? time - timeOffset_ : time);
}

std::string BouncingScrollSimulation::toString() const {
  return fmt::format("BouncingScrollSimulation(leading: {:.1f}, trailing: {:.1f})", leading_,
                     trailing_);
}

}  // namespace ui
