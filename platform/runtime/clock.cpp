/*
 * Reads the system clock in microseconds and moves the fake one, which throws rather than go
 * backwards; a step of zero is accepted.
 */
#include "platform/runtime/clock.hpp"

#include "platform/runtime/errors.hpp"

namespace runtime {

Instant RealClock::now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

void FakeClock::advance(Duration d) {
  if (d.count() < 0) throw ArgumentError("cannot advance a clock by a negative duration");
  now_ += d;
}

void FakeClock::setNow(Instant t) {
  if (t < now_) throw ArgumentError("a fake clock never goes backwards");
  now_ = t;
}

}  // namespace runtime
