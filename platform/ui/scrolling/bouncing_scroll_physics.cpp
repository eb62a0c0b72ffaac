/*
 * Lets scrolling run past either end and brings it back. In range a drag passes unchanged; out of
 * range applyPhysicsToUserOffset() picks a factor with frictionFactor() and applies it through
 * applyFriction(). createBallisticSimulation() passes position, velocity, extents and spring to a
 * simulation that settles the content.
 */
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/scrolling/bouncing_scroll_simulation.hpp"

namespace ui {

namespace {
// A drag of absDelta that starts extentOutside past an end: resisted by gamma until it is back
// inside, free after that.
double applyFriction(double extentOutside, double absDelta, double gamma) {
  double total = 0;
  if (extentOutside > 0 && gamma > 0) {
    // The drag needed to get back inside. With 10 outside and gamma 0.5 it is 20: a drag of 8
    // moves 4, while a drag of 30 moves 10 resisted plus 10 free, 20 in all.
    double deltaToLimit = extentOutside / gamma;
    if (absDelta < deltaToLimit) return absDelta * gamma;
    total += extentOutside;
    absDelta -= deltaToLimit;
  }
  return total + absDelta;
}
}  // namespace

ScrollPhysicsPtr BouncingScrollPhysics::copyWithParent(ScrollPhysicsPtr parent) const {
  return std::make_shared<BouncingScrollPhysics>(std::move(parent));
}

double BouncingScrollPhysics::frictionFactor(double overscrollFraction) {
  double f = std::clamp(overscrollFraction, 0.0, 1.0);
  // The share of the drag that is kept: 0.52 right at the end, 0.13 with half a viewport past it.
  return 0.52 * std::pow(1 - f, 2);
}

double BouncingScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& position,
                                                       double offset) const {
  if (!position.outOfRange() || offset == 0) return offset;
  double pastStart = std::max(position.minScrollExtent - position.pixels, 0.0);
  double pastEnd = std::max(position.pixels - position.maxScrollExtent, 0.0);
  double past = std::max(pastStart, pastEnd);
  // Moving back towards the content eases the resistance.
  bool easing = (pastStart > 0 && offset < 0) || (pastEnd > 0 && offset > 0);
  double viewport = position.viewportDimension > 0 ? position.viewportDimension : 1.0;
  // Easing uses the overscroll left after the drag. With 100 past the start, a viewport of 400 and
  // offset -40, the fraction is 0.15 instead of 0.25, so the factor is about 0.376 instead of 0.29
  // and the result about -15.
  double friction = easing ? frictionFactor((past - std::abs(offset)) / viewport)
                           : frictionFactor(past / viewport);
  double direction = offset < 0 ? -1.0 : 1.0;
  return direction * applyFriction(past, std::abs(offset), friction);
}

std::unique_ptr<Simulation> BouncingScrollPhysics::createBallisticSimulation(
    const ScrollMetrics& position, double velocity) const {
  Tolerance tolerance = toleranceFor(position);
  // A slow release within range needs no simulation and answers null; out of range one is made
  // even at zero velocity.
  if (std::abs(velocity) >= tolerance.velocity || position.outOfRange()) {
    double leading = position.minScrollExtent;
    // Keeps trailing from falling below leading when the maximum extent is under the minimum.
    double trailing = std::max(position.minScrollExtent, position.maxScrollExtent);
    return std::make_unique<BouncingScrollSimulation>(spring(), position.pixels, velocity, leading,
                                                      trailing, tolerance);
  }
  return nullptr;
}

SpringDescription BouncingScrollPhysics::spring() const {
  return SpringDescription::withDampingRatio(0.5, 100.0, 1.1);
}

double BouncingScrollPhysics::minFlingVelocity() const { return 50.0 * 2.0; }

double BouncingScrollPhysics::carriedMomentum(double existingVelocity) const {
  // The sign is split off because std::pow() of a negative base with a fractional exponent is NaN.
  // A velocity of 1000 carries about 650, and the magnitude is capped at 40000.
  double sign = existingVelocity < 0 ? -1.0 : 1.0;
  return sign * std::min(0.000816 * std::pow(std::abs(existingVelocity), 1.967), 40000.0);
}

}  // namespace ui
