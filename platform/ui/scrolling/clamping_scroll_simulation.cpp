/*
 * Computes a fling whose length and duration are fixed in the constructor from the starting speed
 * and the friction. x and dx then read position and speed off one power curve over the elapsed
 * fraction of that duration. It knows nothing of the content's ends.
 */
#include "platform/ui/scrolling/clamping_scroll_simulation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {
// The deceleration curve: distance covered follows 1 - (1 - t)^rate over the fling's duration.
constexpr double kDecelerationRate = 2.358201815;  // ln(0.78) / ln(0.9)
constexpr double kInflexion = 0.35;
// Gravity in logical pixels per second squared on a 160 dpi screen, times a tuning factor.
constexpr double kPhysicalCoefficient = 9.80665 * 39.37 * 160.0 * 0.84;
}  // namespace

ClampingScrollSimulation::ClampingScrollSimulation(double position, double velocity,
                                                   double friction, Tolerance tolerance)
    : Simulation(tolerance), position_(position), velocity_(velocity) {
  // Writing the friction test as a negation makes NaN fail it too.
  if (!std::isfinite(position) || !std::isfinite(velocity) || !(friction > 0))
    throw runtime::ArgumentError(
        "a fling needs a finite position and velocity and a positive friction");
  // Duration and distance stay 0, which x and dx treat as standing still. Going on would take the
  // logarithm of zero.
  if (velocity == 0) return;
  double deceleration =
      std::log(kInflexion * std::abs(velocity) / (friction * kPhysicalCoefficient));
  // Duration and distance both grow with the speed, the distance faster because its exponent is
  // larger by the factor kDecelerationRate.
  duration_ = std::exp(deceleration / (kDecelerationRate - 1.0));
  distance_ = friction * kPhysicalCoefficient *
              std::exp(kDecelerationRate / (kDecelerationRate - 1.0) * deceleration);
}

double ClampingScrollSimulation::x(double time) const {
  if (duration_ <= 0) return position_;
  // Clamping holds the motion at its start before time 0 and at its final place after the
  // duration; it also keeps the base of pow from going negative. Halfway through, 1 - 0.5^2.358 is
  // about 0.805, so some 80% of the distance is already covered.
  double t = std::clamp(time / duration_, 0.0, 1.0);
  double sign = velocity_ < 0 ? -1.0 : 1.0;
  return position_ + distance_ * sign * (1.0 - std::pow(1.0 - t, kDecelerationRate));
}

double ClampingScrollSimulation::dx(double time) const {
  if (duration_ <= 0) return 0;
  double t = std::clamp(time / duration_, 0.0, 1.0);
  double sign = velocity_ < 0 ? -1.0 : 1.0;
  // This is the derivative of the expression in x, so the two must be changed together.
  return distance_ * sign * kDecelerationRate / duration_ *
         std::pow(1.0 - t, kDecelerationRate - 1.0);
}

bool ClampingScrollSimulation::isDone(double time) const { return time >= duration_; }

std::string ClampingScrollSimulation::toString() const {
  return fmt::format("ClampingScrollSimulation(x: {:.1f}, v: {:.1f})", position_, velocity_);
}

}  // namespace ui
