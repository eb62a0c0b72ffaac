#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/clock.hpp"

namespace foundation {

// A calendar in a time zone, shaped like the platform's: the Gregorian calendar the device
// shows, or the Chinese lunisolar one. ICU underneath. A value; thread-safe.
class Calendar {
 public:
  enum class Identifier { gregorian, chinese };
  enum class Component { day, hour, minute, second };

  // The fields of a moment in a calendar. In the Chinese calendar a leap month carries the
  // number of the month it repeats, with isLeapMonth set.
  struct DateComponents {
    std::int64_t era = 0;
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    // 1 is Sunday, 7 Saturday.
    std::int64_t weekday = 0;
    bool isLeapMonth = false;
  };

  // `timeZone` must be a zone name ICU knows; an unknown one reads as UTC, as ICU's own
  // calendars do.
  Calendar(Identifier identifier, std::string timeZone);
  // The Gregorian calendar in `timeZone`.
  explicit Calendar(std::string timeZone) : Calendar(Identifier::gregorian, std::move(timeZone)) {}

  // The device's calendar: Gregorian, in TimeZone::currentIdentifier().
  static Calendar current();

  Identifier identifier() const { return identifier_; }
  const std::string& timeZone() const { return timeZone_; }
  void setTimeZone(std::string timeZone) { timeZone_ = std::move(timeZone); }

  DateComponents components(runtime::Instant moment) const;
  // The first moment of the day that holds `moment` (midnight, or the first wall time after a
  // skipped midnight).
  runtime::Instant startOfDay(runtime::Instant moment) const;
  // `moment` moved by whole days on the wall clock (the hour stays across a change of offset).
  runtime::Instant dateByAddingDays(std::int64_t days, runtime::Instant moment) const;
  // `moment` moved by `value` of `component` on the calendar (an hour after 23:30 is 00:30 of
  // the next day). None when the value is out of the calendar's range or the result does not
  // fit a moment.
  std::optional<runtime::Instant> dateByAdding(Component component, std::int64_t value,
                                               runtime::Instant moment) const;

 private:
  Identifier identifier_;
  std::string timeZone_;
};

}  // namespace foundation
