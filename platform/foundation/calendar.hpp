#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"

namespace foundation {

// The components of a moment on a calendar. A component the calendar could not give is none.
struct DateComponents {
  std::optional<int> year = {};
  std::optional<int> month = {};
  std::optional<int> day = {};
  std::optional<int> hour = {};
  std::optional<int> minute = {};
  std::optional<int> second = {};
};

// The Gregorian calendar in a time zone, shaped like the platform's calendar. A value; every
// call works on its own, so it is safe on any thread.
class Calendar {
 public:
  enum class Component { day, hour, minute, second };

  // The device's calendar: Gregorian in the current time zone (TimeZone::currentIdentifier()),
  // read at the time of this call.
  static Calendar current();
  explicit Calendar(std::string timeZoneIdentifier);

  const std::string& timeZoneIdentifier() const { return zone_; }

  // Year, month (1-12), day of the month, hour, minute and second of `date`; every component is
  // none when the calendar cannot place the moment.
  DateComponents dateComponents(runtime::Instant date) const;
  // `date` moved by `value` of `component` on the calendar (adding an hour to 23:30 gives 00:30
  // of the next day). None when the result does not fit a moment or the value is out of the
  // calendar's range.
  std::optional<runtime::Instant> dateByAdding(Component component, std::int64_t value,
                                               runtime::Instant date) const;
  // Midnight at the start of the day of `date`; none when the calendar cannot place it.
  std::optional<runtime::Instant> startOfDay(runtime::Instant date) const;

 private:
  std::string zone_;
};

}  // namespace foundation
