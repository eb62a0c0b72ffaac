#include "NMBSelkaWidgetExtension/movie/date_component.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/calendar.hpp"
#include "platform/foundation/time_zone.hpp"

namespace selka::movie {
namespace {

using foundation::Calendar;

// Seconds since 1970 of a UTC time.
runtime::Instant utc(std::int64_t seconds) { return runtime::Instant(runtime::seconds(seconds)); }

TEST(DateComponentTest, LunarDatesAsATable) {
  struct Case {
    const char* name;
    std::int64_t utcSeconds;
    const char* zone;
    const char* day;
    const char* week;
    const char* month;
    const char* lunarDate;
  };
  const Case cases[] = {
      // 2024-02-10 00:30 in Shanghai: the first day of the first lunar month.
      {"new year's day", 1707496200, "Asia/Shanghai", "10", "星期六", "二月", "农历正月初一"},
      // The same moment is still 2024-02-09, the last day of the twelfth month, in UTC.
      {"the same moment in UTC", 1707496200, "UTC", "9", "星期五", "二月", "农历腊月三十"},
      // 2025-01-28 12:00 Shanghai, the eve of the lunar new year; the next day opens the year.
      {"lunar new year's eve", 1738036800, "Asia/Shanghai", "28", "星期二", "一月", "农历腊月廿九"},
      {"turn of the lunar year", 1738123200, "Asia/Shanghai", "29", "星期三", "一月",
       "农历正月初一"},
      // 2023-03-22 12:00 Shanghai opens the leap second month: it reads like the second month.
      {"first day of a leap month", 1679457600, "Asia/Shanghai", "22", "星期三", "三月",
       "农历二月初一"},
      {"a day of the month it repeats", 1677297600, "Asia/Shanghai", "25", "星期六", "二月",
       "农历二月初六"},
      // 2024-12-01 12:00 Shanghai: the eleventh lunar month.
      {"eleventh month", 1733025600, "Asia/Shanghai", "1", "星期日", "十二月", "农历冬月初一"},
      // 2024-11-05 12:00 Shanghai: no leading zero in the day.
      {"fifth of a month", 1730779200, "Asia/Shanghai", "5", "星期二", "十一月", "农历十月初五"},
      // New moons minutes from midnight, Beijing time, as the published calendar places them:
      // 2027-02-06 23:56 opens the year 2027 that day, 2030-02-03 00:07 opens 2030.
      {"2027's new year's eve", 1801841400, "Asia/Shanghai", "5", "星期五", "二月", "农历腊月廿九"},
      {"2027's new year's day", 1801845000, "Asia/Shanghai", "6", "星期六", "二月", "农历正月初一"},
      {"2027's lantern festival", 1803096000, "Asia/Shanghai", "20", "星期六", "二月",
       "农历正月十五"},
      {"2030's new year's eve", 1896235200, "Asia/Shanghai", "2", "星期六", "二月", "农历腊月三十"},
      {"2030's new year's day", 1896279000, "Asia/Shanghai", "3", "星期日", "二月", "农历正月初一"},
      // 2033-12-22 opens the leap eleventh month.
      {"a leap eleventh month", 2018836800, "Asia/Shanghai", "22", "星期四", "十二月",
       "农历冬月初一"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DateComponent date(utc(c.utcSeconds), Calendar(Calendar::Identifier::gregorian, c.zone));
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.week, c.week);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.lunarDate, c.lunarDate);
  }
}

TEST(DateComponentTest, TheDeviceCalendarIsTheCurrentZonesGregorianOne) {
  foundation::TimeZone::setDefaultIdentifier("Asia/Shanghai");
  const DateComponent date(utc(1707496200));
  foundation::TimeZone::setDefaultIdentifier(std::nullopt);
  EXPECT_EQ(date.day, "10");
  EXPECT_EQ(date.lunarDate, "农历正月初一");
}

TEST(DateComponentTest, TheLunarTablesHaveAnEmptyFirstEntry) {
  EXPECT_EQ(DateComponent::lunarMonthNames()[0], "");
  EXPECT_EQ(DateComponent::lunarMonthNames()[1], "正月");
  EXPECT_EQ(DateComponent::lunarMonthNames()[12], "腊月");
  EXPECT_EQ(DateComponent::lunarDayNames()[0], "");
  EXPECT_EQ(DateComponent::lunarDayNames()[20], "二十");
  EXPECT_EQ(DateComponent::lunarDayNames()[30], "三十");
}

}  // namespace
}  // namespace selka::movie
