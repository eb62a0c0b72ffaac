/*
 * Checks two texts worked out from a moment and a clock: how long ago something was, and an hours,
 * minutes and seconds count-down. Most calls pass the fixture's fake clock and a named zone, so
 * the results depend on neither the machine's time nor its zone. The last test leaves both
 * arguments out and must first set up a loop and the local zone.
 */
#include "module/utils/times.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/testing/fake_loop.hpp"

namespace app {
namespace {

constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kMinuteMs = 60 * kSecondMs;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// Now is 2026-01-01 08:00:00 in Shanghai (00:00 UTC); moments are given as UTC texts or as
// Shanghai wall times.
class TimesTest : public ::testing::Test {
 protected:
  // Writes the moment offsetMs after now as a UTC text with six decimals; a negative offset lies
  // in the past. For example, -9999 gives 2025-12-31T23:59:50.001000Z.
  std::string utcTextAt(std::int64_t offsetMs) const {
    const runtime::Instant t = clock.now() + runtime::milliseconds(offsetMs);
    const auto us = t.time_since_epoch().count();
    // Rounds down also before 1970, which keeps micros from going negative: for us = -1 plain
    // division would give 0 seconds and -1 micros, but this gives -1 and 999999.
    const std::time_t secs =
        static_cast<std::time_t>(us >= 0 ? us / 1000000 : (us - 999999) / 1000000);
    const auto micros = us - static_cast<std::int64_t>(secs) * 1000000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(micros));
    return buf;
  }

  runtime::FakeClock clock;
  std::shared_ptr<const runtime::TimeZone> zone = runtime::TimeZone::named("Asia/Shanghai");
};

// Units are cut, not rounded: 59999 ms is still 59 seconds. The rows fit months of 30 days and
// years of 365, so one millisecond short of a year has 364 whole days and reads as 12 months.
TEST_F(TimesTest, ExpiredTimeRowsAndTheirBoundaries) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "刚刚"},
      {9999, "刚刚"},
      {10 * kSecondMs, "10秒前"},
      {59999, "59秒前"},
      {kMinuteMs, "1分钟前"},
      {kHourMs - 1, "59分钟前"},
      {kHourMs, "1小时前"},
      {23 * kHourMs + 59 * kMinuteMs, "23小时前"},
      {kDayMs, "1天前"},
      {29 * kDayMs, "29天前"},
      {30 * kDayMs, "1月前"},
      {365 * kDayMs - 1, "12月前"},
      {365 * kDayMs, "1年前"},
      {730 * kDayMs, "2年前"},
      {-kHourMs, "刚刚"},  // in the future
  };
  for (const auto& [agoMs, expected] : cases) {
    SCOPED_TRACE(expected + " " + std::to_string(agoMs));
    // The sign is turned because the table counts backwards from now; the -kHourMs row thus
    // becomes a moment one hour ahead.
    EXPECT_EQ(times::getExpiredTime(utcTextAt(-agoMs), clock, *zone), expected);
  }
}

TEST_F(TimesTest, ExpiredTimeReadsZonelessTextsAsLocalWallTime) {
  // 07:00 Shanghai is one hour before now; in UTC the same text would be in the future.
  EXPECT_EQ(times::getExpiredTime("2026-01-01 07:00:00", clock, *zone), "1小时前");
  EXPECT_EQ(times::getExpiredTime("2026-01-01 07:00:00", clock, *runtime::TimeZone::named("UTC")),
            "刚刚");
}

// Absent and empty input give no text at all, while a text that cannot be used as a date comes
// back unchanged.
TEST_F(TimesTest, ExpiredTimeOfNoDate) {
  EXPECT_EQ(times::getExpiredTime(std::nullopt, clock, *zone), std::nullopt);
  EXPECT_EQ(times::getExpiredTime(std::string(), clock, *zone), std::nullopt);
  EXPECT_EQ(times::getExpiredTime(std::string("not a date"), clock, *zone), "not a date");
  EXPECT_EQ(times::getExpiredTime(std::string("999999-01-01"), clock, *zone), "999999-01-01");
}

// Hours do not wrap at a day, and parts of a second are dropped: 3723 s is 01:02:03, and 24 hours
// plus 1 ms is 24:00:00. One remaining millisecond still gives 00:00:00; the empty text begins at
// exactly zero.
TEST_F(TimesTest, CountDownText) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {3723 * kSecondMs, "01:02:03"},
      {5 * kHourMs + 9 * kMinuteMs + 3 * kSecondMs, "05:09:03"},
      {100 * kHourMs, "100:00:00"},
      {123 * kHourMs + 59 * kSecondMs, "123:00:59"},
      {24 * kHourMs + 1, "24:00:00"},
      {500, "00:00:00"},
      {1, "00:00:00"},
      {0, ""},
      {-1, ""},
      {-kDayMs, ""},
  };
  for (const auto& [aheadMs, expected] : cases) {
    SCOPED_TRACE(std::to_string(aheadMs));
    EXPECT_EQ(times::formattedHourMinuteSecondForExpiredTime(utcTextAt(aheadMs), clock, *zone),
              expected);
  }
  EXPECT_EQ(times::formattedHourMinuteSecondForExpiredTime("", clock, *zone), "");
  EXPECT_EQ(times::formattedHourMinuteSecondForExpiredTime("tomorrow", clock, *zone), "");
  // A zoneless text is a Shanghai wall time: 09:00 there is one hour ahead.
  EXPECT_EQ(times::formattedHourMinuteSecondForExpiredTime("2026-01-01T09:00:00", clock, *zone),
            "01:00:00");
}

TEST_F(TimesTest, DefaultsReadTheLoopClockAndTheLocalZone) {
  runtime::testing::FakeLoop loop;
  // The local zone outlives this test, so the old one is kept and put back at the end.
  auto previous = runtime::TimeZone::setLocal(zone);
  loop.advance(runtime::seconds(90));
  // After 90 seconds the loop's clock stands at 08:01:30 in Shanghai: 08:00:00 is one whole minute
  // ago and 08:02:00 is 30 seconds ahead.
  EXPECT_EQ(times::getExpiredTime(std::string("2026-01-01T08:00:00")), "1分钟前");
  EXPECT_EQ(times::formattedHourMinuteSecondForExpiredTime("2026-01-01T08:02:00"), "00:00:30");
  runtime::TimeZone::setLocal(previous);
}

}  // namespace
}  // namespace app
