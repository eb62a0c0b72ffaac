#pragma once
// When the system asks a provider for the next timeline.
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"

namespace widgetkit {

class TimelineReloadPolicy {
 public:
  enum class Kind { atEnd, after, never };

  // After the last entry's date has passed.
  static TimelineReloadPolicy atEnd() { return TimelineReloadPolicy(Kind::atEnd, {}); }
  // At the date or soon after it.
  static TimelineReloadPolicy after(runtime::Instant date) {
    return TimelineReloadPolicy(Kind::after, date);
  }
  // Only when the app asks for a reload.
  static TimelineReloadPolicy never() { return TimelineReloadPolicy(Kind::never, {}); }

  Kind kind() const { return kind_; }
  // The date of an `after` policy.
  std::optional<runtime::Instant> date() const { return date_; }
  // "atEnd", "never" or "after 2026-01-01T02:00:00Z".
  std::string toString() const;
  friend bool operator==(const TimelineReloadPolicy&, const TimelineReloadPolicy&) = default;

 private:
  TimelineReloadPolicy(Kind kind, std::optional<runtime::Instant> date)
      : kind_(kind), date_(date) {}
  Kind kind_;
  std::optional<runtime::Instant> date_;
};

// The UTC text of an instant, to the second ("2026-01-01T02:00:00Z").
std::string isoText(runtime::Instant instant);

}  // namespace widgetkit
