/*
 * Keeps a short history of positions and fits a straight line through the recent ones, whose slope
 * is the velocity.
 */
#include "platform/ui/gestures/velocity_tracker.hpp"

#include <cmath>

namespace ui {

namespace {
constexpr runtime::Duration kHorizon = runtime::milliseconds(100);
constexpr std::size_t kMaxSamples = 20;
}  // namespace

Velocity Velocity::clampMagnitude(double minValue, double maxValue) const {
  double d = pixelsPerSecond.distance();
  // With a maximum of 25, (30, 40) has speed 50 and becomes (15, 20). A zero velocity has no
  // direction and stays zero whatever the minimum.
  if (d > maxValue && d > 0) return {pixelsPerSecond * (maxValue / d)};
  if (d < minValue && d > 0) return {pixelsPerSecond * (minValue / d)};
  return *this;
}

void VelocityTracker::addPosition(runtime::Duration time, Offset position) {
  samples_.push_back({time, position});
  while (samples_.size() > kMaxSamples) samples_.pop_front();
}

Velocity VelocityTracker::getVelocity() const {
  if (samples_.size() < 2) return {};
  const auto newest = samples_.back().time;
  double n = 0, st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
  for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
    // Stopping at the first old sample relies on positions being added in time order.
    if (newest - it->time > kHorizon) break;
    double t = std::chrono::duration<double>(it->time - newest).count();
    n += 1;
    st += t;
    sx += it->position.dx;
    sy += it->position.dy;
    stt += t * t;
    stx += t * it->position.dx;
    sty += t * it->position.dy;
  }
  // Positions 0 at -0.01 s and 5 at 0 s give 0.05 / 0.0001 = 500. Samples sharing one time make
  // this zero.
  double denom = n * stt - st * st;
  if (n < 2 || std::abs(denom) < 1e-12) return {};
  return {{(n * stx - st * sx) / denom, (n * sty - st * sy) / denom}};
}

}  // namespace ui
