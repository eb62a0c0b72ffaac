#pragma once

#include <chrono>
#include <cstdint>

namespace runtime {

using Duration = std::chrono::microseconds;
// Wall time in microseconds since the Unix epoch.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

inline constexpr Duration milliseconds(std::int64_t ms) { return Duration(ms * 1000); }
inline constexpr Duration seconds(std::int64_t s) { return Duration(s * 1000000); }

// All time comes from a clock, so tests can drive it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
  // True when time only moves when a test moves it.
  virtual bool isFake() const { return false; }
};

class RealClock final : public Clock {
 public:
  Instant now() const override;
};

// Time that stands still until advanced. Never goes backwards.
class FakeClock final : public Clock {
 public:
  // Default start: 2026-01-01T00:00:00Z, a fixed and ordinary date.
  static constexpr Instant kDefaultStart = Instant(Duration(1767225600LL * 1000000LL));

  explicit FakeClock(Instant start = kDefaultStart) : now_(start) {}
  Instant now() const override { return now_; }
  bool isFake() const override { return true; }
  void advance(Duration d);
  void setNow(Instant t);

 private:
  Instant now_;
};

}  // namespace runtime
