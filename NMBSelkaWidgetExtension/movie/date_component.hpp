#pragma once

#include <array>
#include <string>

#include "platform/foundation/calendar.hpp"
#include "platform/runtime/clock.hpp"

namespace selka::movie {

// The date texts of the cards: the day of the month, the weekday and the month in the device's
// calendar, and the date in the Chinese lunar calendar in the same zone ("农历正月初一"). A leap
// month reads like the month it repeats.
struct DateComponent {
  std::string day;
  std::string week;
  std::string month;
  std::string lunarDate;

  // The texts of `moment` in `calendar` (the device's) and the Chinese calendar in its zone.
  DateComponent(runtime::Instant moment, const foundation::Calendar& calendar);
  // The texts of `moment` in the device's current calendar.
  explicit DateComponent(runtime::Instant moment);

  // Index 0 is empty; 1 to 12 name the lunar months, 1 to 30 the lunar days.
  static const std::array<std::string, 13>& lunarMonthNames();
  static const std::array<std::string, 31>& lunarDayNames();
};

}  // namespace selka::movie
