/*
 * Turns an episode's length and stored position into status texts and a timer start. The
 * double-to-integer casts go through wholeSeconds, which refuses what 64 bits cannot hold, and an
 * empty result is passed on as an empty text or no date.
 */
#include "NMBSelkaWidgetExtension/podcast/podcast_time_texts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/calendar.hpp"

namespace selka {

std::optional<std::int64_t> wholeSeconds(double seconds) {
  if (!std::isfinite(seconds)) return std::nullopt;
  const double whole = std::trunc(seconds);
  // [-2^63, 2^63): the doubles that fit.
  if (whole < -0x1p63 || whole >= 0x1p63) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

std::string durationText(double seconds) {
  if (!std::isfinite(seconds)) return "";
  // Negative lengths end here too, so -3600 reads as seconds and not as hours.
  if (seconds < 60) {
    const auto whole = wholeSeconds(seconds);
    return whole ? std::to_string(*whole) + "秒钟" : std::string();
  }
  const auto hours = wholeSeconds(seconds / 3600);
  // For 5400 the rest is 1800, so 30 minutes; for 3659 it is 59, so zero minutes, which are left
  // out.
  const auto minutes = wholeSeconds(std::fmod(seconds, 3600) / 60);
  if (!hours || !minutes) return "";
  std::string text;
  if (*hours >= 1) text += std::to_string(*hours) + "小时";
  if (*minutes >= 1) text += std::to_string(*minutes) + "分钟";
  return text;
}

std::string remainingTimeText(double duration, double position) {
  if (!std::isfinite(duration)) return "";
  if (!std::isfinite(position) || position <= 0) return durationText(duration);
  const double left = std::max(duration - position, 0.0);
  // A length without a text leaves the whole line empty rather than a bare prefix.
  const std::string length = durationText(left != 0 ? left : duration);
  if (length.empty()) return "";
  return (left != 0 ? "剩余" : "已播完 ") + length;
}

std::optional<runtime::Instant> positionTimerStart(runtime::Instant updatedAt, double position) {
  const auto whole = wholeSeconds(position);
  // The smallest 64-bit value has no positive counterpart, so negating it below would overflow.
  if (!whole || *whole == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return foundation::Calendar::current().dateByAdding(foundation::Calendar::Component::second,
                                                      -*whole, updatedAt);
}

}  // namespace selka
