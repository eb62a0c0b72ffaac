/*
 * Checks Calendar against fixed instants whose local dates are known, in the Gregorian and the
 * Chinese calendar. Most inputs are either Unix seconds, through at(), or a date read as noon in
 * Shanghai, through noonInShanghai(), and the expected fields are written out by hand. The cases
 * sit on edges: midnight in different zones, new moons close to midnight, leap months, cycle
 * changes and days of 23 or 25 hours. One test changes the process-wide default time zone and has
 * to put it back.
 */
#include "platform/foundation/calendar.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/time_zone.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

runtime::Instant at(std::int64_t seconds) { return runtime::Instant(runtime::seconds(seconds)); }

// One instant gives different days and weekdays in two zones. Weekdays count from Sunday as 1, so
// Friday is 6 and Saturday 7.
TEST(CalendarTest, ComponentsInTheCalendarsZone) {
  // 2024-02-09T16:30:00Z is 2024-02-10 00:30 in Shanghai, a Saturday.
  const auto moment = at(1707496200);
  const auto shanghai =
      Calendar(Calendar::Identifier::gregorian, "Asia/Shanghai").components(moment);
  EXPECT_EQ(shanghai.year, 2024);
  EXPECT_EQ(shanghai.month, 2);
  EXPECT_EQ(shanghai.day, 10);
  EXPECT_EQ(shanghai.hour, 0);
  EXPECT_EQ(shanghai.minute, 30);
  EXPECT_EQ(shanghai.weekday, 7);
  const auto utc = Calendar(Calendar::Identifier::gregorian, "UTC").components(moment);
  EXPECT_EQ(utc.day, 9);
  EXPECT_EQ(utc.hour, 16);
  EXPECT_EQ(utc.weekday, 6);
}

// A leap month has the number of the month before it, so month and day alone are ambiguous: 2023
// has two second months, and only isLeapMonth tells them apart.
TEST(CalendarTest, TheChineseCalendarMarksALeapMonthWithTheNumberItRepeats) {
  const Calendar chinese(Calendar::Identifier::chinese, "Asia/Shanghai");
  // 2023-03-22 12:00 Shanghai opens the leap second month; 2023-02-25 lies in the second month.
  const auto leap = chinese.components(at(1679457600));
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 1);
  EXPECT_TRUE(leap.isLeapMonth);
  const auto plain = chinese.components(at(1677297600));
  EXPECT_EQ(plain.month, 2);
  EXPECT_EQ(plain.day, 6);
  EXPECT_FALSE(plain.isLeapMonth);
}

// Noon of a day in Shanghai.
runtime::Instant noonInShanghai(const std::string& date) {
  // The +08:00 in the text fixes the instant, so "2024-02-10" becomes 04:00 UTC on that date. Noon
  // keeps the sample twelve hours from either midnight in Shanghai.
  return runtime::DateTime::parse(date + "T12:00:00+08:00", *runtime::TimeZone::named("UTC"))
      .instant;
}

// Lunar dates as the Hong Kong Observatory's Gregorian-lunar calendar conversion tables
// (1901-2100) and the Purple Mountain Observatory's calendars publish them: new year's days
// across the table's range, every new moon of 2024-2036 that falls within half an hour of
// midnight in Beijing with the day before it, the leap months of 2023-2036 (2033's after the
// eleventh month), and mid-autumn days.
TEST(CalendarTest, TheChineseCalendarGivesThePublishedDates) {
  // The expected lunar month and day; leap is true only inside the repeated month.
  struct Case {
    const char* date;
    std::int64_t month;
    std::int64_t day;
    bool leap;
  };
  // The times beside the near-midnight rows are those of the new moon, which makes its day the
  // first of the month. At 23:50 on 2026-10-10, a result eleven minutes late would start month 9
  // on the 11th; at 00:07 on 2030-02-03, one eight minutes early would start the year on the 2nd.
  // The row for the day before catches a start that is too early.
  const Case cases[] = {
      {"1900-01-31", 1, 1, false},
      {"1916-02-03", 1, 1, false},
      {"1933-01-26", 1, 1, false},
      {"1949-01-29", 1, 1, false},
      {"1966-01-21", 1, 1, false},
      {"1985-02-20", 1, 1, false},
      {"2000-02-05", 1, 1, false},
      {"2010-02-14", 1, 1, false},
      {"2020-01-25", 1, 1, false},
      {"2024-02-10", 1, 1, false},
      {"2025-01-29", 1, 1, false},
      {"2026-02-17", 1, 1, false},
      {"2028-01-26", 1, 1, false},
      {"2029-02-13", 1, 1, false},
      {"2031-01-23", 1, 1, false},
      {"2032-02-11", 1, 1, false},
      {"2033-01-31", 1, 1, false},
      {"2034-02-19", 1, 1, false},
      {"2035-02-08", 1, 1, false},
      {"2036-01-28", 1, 1, false},
      {"2050-01-23", 1, 1, false},
      {"2100-02-09", 1, 1, false},
      // New moons near midnight, Beijing time.
      {"2026-10-09", 8, 29, false},
      {"2026-10-10", 9, 1, false},  // 23:50
      {"2027-02-05", 12, 29, false},
      {"2027-02-06", 1, 1, false},  // 23:56
      {"2027-02-20", 1, 15, false},
      {"2029-07-10", 5, 29, false},
      {"2029-07-11", 6, 1, false},  // 23:51
      {"2030-02-02", 12, 30, false},
      {"2030-02-03", 1, 1, false},  // 00:07
      {"2031-02-20", 1, 29, false},
      {"2031-02-21", 2, 1, false},  // 23:49
      {"2032-03-11", 1, 30, false},
      {"2032-03-12", 2, 1, false},  // 00:25
      {"2034-09-12", 7, 30, false},
      {"2034-09-13", 8, 1, false},  // 00:14
      {"2036-12-16", 10, 29, false},
      {"2036-12-17", 11, 1, false},  // 23:34
      // Leap months.
      {"2023-03-21", 2, 30, false},
      {"2023-03-22", 2, 1, true},
      {"2025-07-25", 6, 1, true},
      {"2028-06-23", 5, 1, true},
      {"2031-04-22", 3, 1, true},
      {"2033-12-21", 11, 30, false},
      {"2033-12-22", 11, 1, true},
      {"2036-07-23", 6, 1, true},
      // Mid-autumn.
      {"2024-09-17", 8, 15, false},
      {"2027-09-15", 8, 15, false},
      {"2030-09-12", 8, 15, false},
      {"2033-09-08", 8, 15, false},
      {"2036-10-04", 8, 15, false},
  };
  const Calendar chinese(Calendar::Identifier::chinese, "Asia/Shanghai");
  for (const auto& c : cases) {
    // Names the date in a failure, since the expectations below are the same for each row.
    SCOPED_TRACE(c.date);
    const auto lunar = chinese.components(noonInShanghai(c.date));
    EXPECT_EQ(lunar.month, c.month);
    EXPECT_EQ(lunar.day, c.day);
    EXPECT_EQ(lunar.isLeapMonth, c.leap);
  }
}

// The zone decides which civil date an instant falls on, and the lunar day follows that date. The
// evening is 6 February in all three zones and so gives one answer, while the night is already the
// 7th in Shanghai only, where the lunar day moves on to 2.
TEST(CalendarTest, TheChineseCalendarReadsTheDayOfItsOwnZone) {
  // 2027-02-06 20:00 in Shanghai, 12:00 UTC, 04:00 in Los Angeles: the first lunar day.
  const auto evening = noonInShanghai("2027-02-06") + runtime::seconds(8 * 3600);
  // 2027-02-07 02:00 in Shanghai is still 2027-02-06 18:00 in UTC.
  const auto night = evening + runtime::seconds(6 * 3600);
  for (const char* zone : {"Asia/Shanghai", "UTC", "America/Los_Angeles"}) {
    SCOPED_TRACE(zone);
    const auto lunar = Calendar(Calendar::Identifier::chinese, zone).components(evening);
    EXPECT_EQ(lunar.month, 1);
    EXPECT_EQ(lunar.day, 1);
  }
  EXPECT_EQ(Calendar(Calendar::Identifier::chinese, "Asia/Shanghai").components(night).day, 2);
  EXPECT_EQ(Calendar(Calendar::Identifier::chinese, "UTC").components(night).day, 1);
}

// The era numbers the sixty-year cycle and the year runs from 1 to 60 within it. Cycle 78 opens at
// the new year of 1984, so 2024 is 2024 - 1984 + 1 = 41 and 2044 starts cycle 79. The day before
// that new year is still year 60 of cycle 77.
TEST(CalendarTest, TheChineseCalendarCountsYearsInSixtyYearCycles) {
  const Calendar chinese(Calendar::Identifier::chinese, "Asia/Shanghai");
  struct Case {
    const char* date;
    std::int64_t era;
    std::int64_t year;
  };
  for (const Case& c :
       {Case{"1984-02-02", 78, 1}, Case{"2024-02-10", 78, 41}, Case{"2044-01-30", 79, 1},
        Case{"1984-02-01", 77, 60}, Case{"1900-01-31", 76, 37}, Case{"1899-12-01", 76, 36},
        Case{"2101-03-01", 79, 58}}) {
    SCOPED_TRACE(c.date);
    const auto lunar = chinese.components(noonInShanghai(c.date));
    EXPECT_EQ(lunar.era, c.era);
    EXPECT_EQ(lunar.year, c.year);
  }
}

// A calendar day is not a fixed 86400 seconds. Adding one day to midnight moves 82800 seconds in
// March (23 hours) and 90000 in November (25 hours), landing on the next local midnight both
// times.
TEST(CalendarTest, StartOfDayAndWholeDaysFollowTheWallClockAcrossAChangeOfOffset) {
  const Calendar newYork(Calendar::Identifier::gregorian, "America/New_York");
  // 2026-03-08 12:00 EDT (16:00Z): the day began at 00:00 EST (05:00Z), 23 hours long.
  EXPECT_EQ(newYork.startOfDay(at(1772985600)), at(1772946000));
  EXPECT_EQ(newYork.dateByAddingDays(1, at(1772946000)), at(1773028800));
  // 2026-11-01 12:00 EST (17:00Z): the day began at 00:00 EDT (04:00Z), 25 hours long.
  EXPECT_EQ(newYork.startOfDay(at(1793552400)), at(1793505600));
  EXPECT_EQ(newYork.dateByAddingDays(1, at(1793505600)), at(1793595600));
  // A day count too large to represent throws here, whereas dateByAdding() reports the same kind
  // of failure with an empty result.
  EXPECT_THROW(newYork.dateByAddingDays(std::int64_t{1} << 40, at(0)), runtime::ArgumentError);
}

TEST(CalendarTest, CurrentIsGregorianInTheDevicesZone) {
  TimeZone::setDefaultIdentifier("Asia/Tokyo");
  const auto calendar = Calendar::current();
  // Clears the process-wide override so that later tests do not run in Tokyo. The calendar must
  // still report Tokyo afterwards, which shows that it keeps the zone it was made with.
  TimeZone::setDefaultIdentifier(std::nullopt);
  EXPECT_EQ(calendar.identifier(), Calendar::Identifier::gregorian);
  EXPECT_EQ(calendar.timeZone(), "Asia/Tokyo");
}

// 2026-05-01 23:30:00.250 in Shanghai (15:30 UTC).
const runtime::Instant kLate(runtime::Duration(1777649400LL * 1000000 + 250000));

// Starts half an hour before midnight in Shanghai, so one more hour lands at 00:30 on 2 May with
// the quarter second intact.
TEST(CalendarTest, AddingComponentsCrossesMidnightAndKeepsTheFraction) {
  const Calendar shanghai("Asia/Shanghai");
  EXPECT_EQ(Calendar("UTC").components(kLate).hour, 15);
  const auto later = shanghai.dateByAdding(Calendar::Component::hour, 1, kLate);
  // Stops the test here when there is no value, because the next lines dereference it.
  ASSERT_TRUE(later);
  EXPECT_EQ(*later, kLate + runtime::seconds(3600));
  EXPECT_EQ(shanghai.components(*later).day, 2);
  // A negative amount goes back, and one larger than a minute has to borrow from the minutes:
  // 23:30:00.250 becomes 23:27:55.250.
  EXPECT_EQ(shanghai.dateByAdding(Calendar::Component::second, -125, kLate),
            kLate - runtime::seconds(125));
  // Values beyond the calendar's range give none rather than wrapping.
  EXPECT_FALSE(shanghai.dateByAdding(Calendar::Component::second,
                                     std::numeric_limits<std::int64_t>::max(), kLate));
  // Going back 23 hours 30 minutes gives midnight, and the fraction is dropped as well.
  EXPECT_EQ(shanghai.startOfDay(kLate),
            runtime::Instant(runtime::seconds(1777649400LL - 23 * 3600 - 30 * 60)));
}

}  // namespace
}  // namespace foundation
