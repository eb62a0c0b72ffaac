#pragma once

#include <cstdint>
#include <optional>

namespace foundation {

// A civil day's place in the Chinese calendar as the published calendars give it, 1900-2100.
struct ChineseDay {
  // The Gregorian year in which the lunar year begins.
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  bool isLeapMonth = false;
};

// `civilDay` counts days from 1970-01-01 in the calendar's own zone. None before the lunar new
// year of 1900 (1900-01-31) and from that of 2101 on.
std::optional<ChineseDay> chineseDayFromMonthTable(std::int64_t civilDay);

}  // namespace foundation
