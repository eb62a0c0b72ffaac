/*
 * Pins down how a launch time given as text becomes a moment, and how a clock set to that moment
 * behaves. Local times are read in a named zone, an explicit offset overrides the zone, and
 * expected values are seconds since 1970 so that no second conversion can hide a mistake. The
 * cases gather around changes of offset, where a local time may be skipped or come twice.
 */
#include "host/selka_widget/launch_time.hpp"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

std::int64_t epochSeconds(runtime::Instant instant) {
  return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
}

TEST(LaunchTimeTest, ReadsLocalTimesInTheZoneAndExplicitOffsets) {
  struct Case {
    const char* text;
    const char* zone;
    std::int64_t epoch;
  };
  // The first six rows are one moment written in different ways. In Berlin, 01:30 and 03:00 on the
  // spring day are only 1800 s apart because an hour is skipped, while 02:30 and 03:30 on the
  // autumn day are 7200 s apart because one is repeated.
  const Case cases[] = {
      // 2026-05-01T13:30:00Z
      {"2026-05-01T21:30", "Asia/Shanghai", 1777642200},
      {"2026-05-01T21:30:00", "Asia/Shanghai", 1777642200},
      {"2026-05-01 13:30:00", "UTC", 1777642200},
      {"2026-05-01T13:30:00Z", "Asia/Shanghai", 1777642200},
      {"2026-05-01T15:30:00+02:00", "America/New_York", 1777642200},
      {"2026-05-01T09:30:00-04:00", "UTC", 1777642200},
      // New York in summer is UTC-4, in winter UTC-5.
      {"2026-05-01T09:30", "America/New_York", 1777642200},
      {"2026-01-01T00:00", "America/New_York", 1767243600},
      {"2024-02-29T00:00Z", "UTC", 1709164800},
      // Before a spring change the hour has the winter offset alone: 01:30 CET is 00:30Z.
      {"2025-03-30T01:30", "Europe/Berlin", 1743294600},
      {"2025-03-30T03:00", "Europe/Berlin", 1743296400},
      {"2026-03-08T01:30", "America/New_York", 1772951400},
      // An hour an autumn change repeats is its first, summer, moment; the next is winter's.
      {"2025-10-26T02:30", "Europe/Berlin", 1761438600},
      {"2025-10-26T03:30", "Europe/Berlin", 1761445800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.zone);
    const auto instant = parseLaunchTime(c.text, c.zone);
    // An assertion that ends the test, since the next line dereferences the result.
    ASSERT_TRUE(instant);
    EXPECT_EQ(epochSeconds(*instant), c.epoch);
  }
}

TEST(LaunchTimeTest, RejectsBadTextsDatesAndZones) {
  // Near misses of accepted forms: 29 February fails in 2026 but passes above in 2024, and an
  // offset needs its colon. A trailing blank or letter fails too, so the whole text must match.
  for (const char* text :
       {"", "2026-05-01", "2026-5-01T10:00", "2026-05-01T24:00", "2026-05-01T10:60",
        "2026-02-29T10:00", "2026-13-01T10:00", "2026-00-10T10:00", "2026-05-00T10:00",
        "2026-05-01T10:00:61", "2026-05-01T10:00+25:00", "2026-05-01T10:00+0800",
        "2026-05-01T10:00 ", "2026-05-01T10:00Zx", "abcd-05-01T10:00", "1960-05-01T10:00Z"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseLaunchTime(text, "UTC"));
  }
  EXPECT_FALSE(parseLaunchTime("2026-05-01T10:00", "Mars/Olympus"));
  EXPECT_FALSE(parseLaunchTime("2026-05-01T10:00", ""));
  EXPECT_TRUE(isKnownTimeZone("Asia/Shanghai"));
  EXPECT_TRUE(isKnownTimeZone("UTC"));
  EXPECT_FALSE(isKnownTimeZone("Mars/Olympus"));
  EXPECT_FALSE(isKnownTimeZone(""));
  // An explicit offset needs no zone.
  EXPECT_TRUE(parseLaunchTime("2026-05-01T10:00Z", "Mars/Olympus"));
}

TEST(LaunchTimeTest, RefusesATimeTheClocksSkip) {
  std::string problem;
  EXPECT_FALSE(parseLaunchTime("2025-03-30T02:30", "Europe/Berlin", &problem));
  EXPECT_EQ(problem,
            "2025-03-30T02:30 does not exist in Europe/Berlin: the clocks skip it at a change of "
            "offset");
  // Emptied so that the last check shows that successful parses leave the text alone. With its
  // offset, 02:30+02:00 is 00:30Z, a moment that exists whatever the zone's clocks skip.
  problem.clear();
  EXPECT_TRUE(parseLaunchTime("2025-03-30T02:30+02:00", "Europe/Berlin", &problem));
  EXPECT_TRUE(parseLaunchTime("2025-03-30T01:59", "Europe/Berlin", &problem));
  EXPECT_EQ(problem, "");
}

TEST(LaunchTimeTest, ShiftedClockStartsAtTheGivenMomentAndRunsOn) {
  const auto start = *parseLaunchTime("2026-05-01T21:30", "Asia/Shanghai");
  ShiftedClock clock(start);
  const auto first = clock.now();
  EXPECT_GE(first, start);
  // The clock runs on between its creation and the reading, so the test allows a margin instead of
  // asking for equality.
  EXPECT_LT(first - start, runtime::seconds(5));
  EXPECT_GE(clock.now(), first);
}

}  // namespace
}  // namespace host
