/*
 * Models a speed that decays exponentially, with closed formulas for position, speed, resting
 * place and the time at which a point is passed. The bounded variant reuses them and holds the
 * resulting position between two limits.
 */
#include "platform/ui/scrolling/friction_simulation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

FrictionSimulation::FrictionSimulation(double drag, double position, double velocity,
                                       Tolerance tolerance)
    : Simulation(tolerance), drag_(drag), dragLog_(std::log(drag)), x_(position), v_(velocity) {
  if (!(drag > 0 && drag < 1))
    throw runtime::ArgumentError("friction drag must lie strictly between 0 and 1");
  if (!std::isfinite(position) || !std::isfinite(velocity))
    throw runtime::ArgumentError("friction needs a finite position and velocity");
}

double FrictionSimulation::x(double time) const {
  // The integral of dx from 0 to time. With drag 0.5 and velocity 100 from 0, one second gives 100
  // * (0.5 - 1) / -0.693, about 72.1.
  return x_ + v_ * (std::pow(drag_, time) - 1) / dragLog_;
}

double FrictionSimulation::dx(double time) const { return v_ * std::pow(drag_, time); }

// The limit of x once drag^time has shrunk to 0; dragLog_ is negative, so the result lies in the
// direction of the velocity.
double FrictionSimulation::finalX() const { return x_ - v_ / dragLog_; }

double FrictionSimulation::timeAtX(double x) const {
  // The start is reached at time 0 even without any velocity, so this test has to come before the
  // one for unreachable points.
  if (x == x_) return 0;
  double end = finalX();
  // Points behind the start or beyond the resting place would give a negative time or the
  // logarithm of a negative number.
  if (v_ == 0 || (v_ > 0 ? (x < x_ || x > end) : (x > x_ || x < end))) return INFINITY;
  return std::log(dragLog_ * (x - x_) / v_ + 1) / dragLog_;
}

bool FrictionSimulation::isDone(double time) const {
  // Exponential decay does not reach zero, so the motion counts as finished once its speed falls
  // below the tolerance.
  return std::abs(dx(time)) < tolerance().velocity;
}

std::string FrictionSimulation::toString() const {
  return fmt::format("FrictionSimulation(drag: {:.3f}, x: {:.1f}, v: {:.1f})", drag_, x_, v_);
}

// The limits may come in either order. They are sorted before use because std::clamp requires the
// lower one first, and the start is pulled between them.
BoundedFrictionSimulation::BoundedFrictionSimulation(double drag, double position, double velocity,
                                                     double minX, double maxX)
    : FrictionSimulation(drag, std::clamp(position, std::min(minX, maxX), std::max(minX, maxX)),
                         velocity),
      minX_(std::min(minX, maxX)),
      maxX_(std::max(minX, maxX)) {}

double BoundedFrictionSimulation::x(double time) const {
  return std::clamp(FrictionSimulation::x(time), minX_, maxX_);
}

bool BoundedFrictionSimulation::isDone(double time) const {
  // At a limit the underlying speed can still be high, so being close to either limit also ends
  // the motion.
  double p = x(time);
  return FrictionSimulation::isDone(time) || std::abs(p - minX_) < tolerance().distance ||
         std::abs(p - maxX_) < tolerance().distance;
}

}  // namespace ui
