#include "platform/foundation/calendar.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/time_zone.hpp"
#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

runtime::Instant at(std::int64_t seconds) { return runtime::Instant(runtime::seconds(seconds)); }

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

TEST(CalendarTest, StartOfDayAndWholeDaysFollowTheWallClockAcrossAChangeOfOffset) {
  const Calendar newYork(Calendar::Identifier::gregorian, "America/New_York");
  // 2026-03-08 12:00 EDT (16:00Z): the day began at 00:00 EST (05:00Z), 23 hours long.
  EXPECT_EQ(newYork.startOfDay(at(1772985600)), at(1772946000));
  EXPECT_EQ(newYork.dateByAddingDays(1, at(1772946000)), at(1773028800));
  // 2026-11-01 12:00 EST (17:00Z): the day began at 00:00 EDT (04:00Z), 25 hours long.
  EXPECT_EQ(newYork.startOfDay(at(1793552400)), at(1793505600));
  EXPECT_EQ(newYork.dateByAddingDays(1, at(1793505600)), at(1793595600));
  EXPECT_THROW(newYork.dateByAddingDays(std::int64_t{1} << 40, at(0)), runtime::ArgumentError);
}

TEST(CalendarTest, CurrentIsGregorianInTheDevicesZone) {
  TimeZone::setDefaultIdentifier("Asia/Tokyo");
  const auto calendar = Calendar::current();
  TimeZone::setDefaultIdentifier(std::nullopt);
  EXPECT_EQ(calendar.identifier(), Calendar::Identifier::gregorian);
  EXPECT_EQ(calendar.timeZone(), "Asia/Tokyo");
}

// 2026-05-01 23:30:00.250 in Shanghai (15:30 UTC).
const runtime::Instant kLate(runtime::Duration(1777649400LL * 1000000 + 250000));

TEST(CalendarTest, AddingComponentsCrossesMidnightAndKeepsTheFraction) {
  const Calendar shanghai("Asia/Shanghai");
  EXPECT_EQ(Calendar("UTC").components(kLate).hour, 15);
  const auto later = shanghai.dateByAdding(Calendar::Component::hour, 1, kLate);
  ASSERT_TRUE(later);
  EXPECT_EQ(*later, kLate + runtime::seconds(3600));
  EXPECT_EQ(shanghai.components(*later).day, 2);
  EXPECT_EQ(shanghai.dateByAdding(Calendar::Component::second, -125, kLate),
            kLate - runtime::seconds(125));
  // Values beyond the calendar's range give none rather than wrapping.
  EXPECT_FALSE(shanghai.dateByAdding(Calendar::Component::second,
                                     std::numeric_limits<std::int64_t>::max(), kLate));
  EXPECT_EQ(shanghai.startOfDay(kLate),
            runtime::Instant(runtime::seconds(1777649400LL - 23 * 3600 - 30 * 60)));
}

}  // namespace
}  // namespace foundation
