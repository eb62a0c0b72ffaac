#pragma once
// Estimates a pointer's velocity from its recent positions.
#include <deque>

#include "platform/runtime/clock.hpp"
#include "platform/ui/foundation/geometry.hpp"

namespace ui {

struct Velocity {
  Offset pixelsPerSecond;
  bool operator==(const Velocity&) const = default;
  // The same direction with the speed clamped into [min, max].
  Velocity clampMagnitude(double minValue, double maxValue) const;
};

class VelocityTracker {
 public:
  void addPosition(runtime::Duration time, Offset position);
  // Least-squares slope over the samples of the last 100 ms.
  Velocity getVelocity() const;

 private:
  struct Sample {
    runtime::Duration time;
    Offset position;
  };
  std::deque<Sample> samples_;
};

}  // namespace ui
