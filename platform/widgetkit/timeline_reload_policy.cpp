/*
 * Writes reload policies and instants as text. The `after` form is built on isoText, which drops
 * fractions of a second and reads the instant as UTC.
 */
#include "platform/widgetkit/timeline_reload_policy.hpp"

#include <fmt/format.h>

#include <chrono>

namespace widgetkit {

std::string isoText(runtime::Instant instant) {
  const auto secs = std::chrono::floor<std::chrono::seconds>(instant);
  // Flooring keeps the time of day non-negative before 1970 too: one second before the epoch gives
  // 1969-12-31T23:59:59Z.
  const auto days = std::chrono::floor<std::chrono::days>(secs);
  const std::chrono::year_month_day ymd(days);
  const std::chrono::hh_mm_ss hms(secs - days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                     hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

std::string TimelineReloadPolicy::toString() const {
  switch (kind_) {
    case Kind::atEnd:
      return "atEnd";
    case Kind::never:
      return "never";
    case Kind::after:
      // The dereference holds because after() is the one factory for this kind and stores a date.
      return "after " + isoText(*date_);
  }
  return "never";
}

}  // namespace widgetkit
