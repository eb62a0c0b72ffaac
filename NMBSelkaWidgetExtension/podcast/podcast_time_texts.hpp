#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"

namespace selka {

// The status texts of an episode's length and stored position (seconds). A value that is not
// finite, or whose whole hours or seconds do not fit 64 bits, has no text (the empty text).

// "1小时30分钟", "1分钟", "59秒钟": hours and minutes from a minute on (seconds left out),
// whole seconds below.
std::string durationText(double seconds);
// The length while nothing is played yet; "剩余" + the time left; "已播完 " + the length once the
// position reaches the end.
std::string remainingTimeText(double duration, double position);

// Seconds cut toward zero; none when not finite or out of the 64-bit range.
std::optional<std::int64_t> wholeSeconds(double seconds);
// Where a live position timer starts: `position` whole seconds before `updatedAt` on the current
// calendar. None when the position has no whole seconds or the date cannot be computed.
std::optional<runtime::Instant> positionTimerStart(runtime::Instant updatedAt, double position);

}  // namespace selka
