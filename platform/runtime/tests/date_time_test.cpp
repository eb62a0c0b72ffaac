/*
 * Pins how texts become moments, how zones supply offsets and how durations print. A text is
 * parsed together with a zone, and the zone counts only when the text names no offset itself. The
 * tests compare milliseconds since the epoch, so every spelling of one moment must give the same
 * number.
 */
#include "platform/runtime/date_time.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"

namespace runtime {
namespace {

std::int64_t ms(const std::string& text, const TimeZone& zone) {
  return DateTime::parse(text, zone).millisecondsSinceEpoch();
}

TEST(DateTime, ReadsTheIsoFormsInUtcAndInTheLocalZone) {
  const auto utc = TimeZone::named("UTC");
  const auto shanghai = TimeZone::named("Asia/Shanghai");
  const std::int64_t base = 1767225600000;  // 2026-01-01T00:00:00Z
  // Each row holds the text, the expected milliseconds and the expected isUtc. Digits finer than a
  // millisecond drop out of the count, and a bare date means midnight in Shanghai, 8 hours before
  // base.
  const std::vector<std::tuple<std::string, std::int64_t, bool>> cases = {
      {"2026-01-01T00:00:00Z", base, true},
      {"2026-01-01 08:00:00+08:00", base, true},
      {"20260101T080000+0800", base, true},
      {"2026-01-01T00:00:00.123456789Z", base + 123, true},
      {"2026-01-01T08:00:00", base, false},  // a wall time in Shanghai
      {"2026-01-01", base - 8 * 3600000, false},
      {"2026-01-01T08", base, false},
      {"2025-12-32T08:00", base, false},  // the day rolls over into the next month
      {"2025-13-01T08:00", base, false},
      {"1969-12-31T23:59:59.999Z", -1, true},
  };
  for (const auto& [text, expected, isUtc] : cases) {
    SCOPED_TRACE(text);
    const auto parsed = DateTime::parse(text, *shanghai);
    EXPECT_EQ(parsed.millisecondsSinceEpoch(), expected);
    EXPECT_EQ(parsed.isUtc, isUtc);
    // A text with +08:00 is turned into UTC, so its offset reads zero and not 8 hours.
    EXPECT_EQ(parsed.timeZoneOffset, isUtc ? Duration(0) : seconds(8 * 3600));
  }
  EXPECT_EQ(ms("2026-01-01T00:00:00", *utc), base);
}

TEST(DateTime, RejectsOtherTextsAndMomentsOutOfRange) {
  const auto utc = TimeZone::named("UTC");
  for (const std::string text :
       {"", "yesterday", "2026-1-01", "2026-01-01T", "2026-01-01T00:00:00ZZ", "2026/01/01",
        "999999-01-01", "-999999-01-01", "2026-01-01 00:00:00 +8", "\xFF"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateTime::tryParse(text, *utc).has_value());
    EXPECT_THROW(DateTime::parse(text, *utc), FormatException);
  }
}

TEST(DateTime, ZonesAndDurationTexts) {
  EXPECT_THROW(TimeZone::named("Nowhere/City"), ArgumentError);
  const auto zone = TimeZone::named("Europe/Berlin");
  // Summer time in July, standard time in January.
  EXPECT_EQ(DateTime::parse("2026-07-01T12:00:00", *zone).timeZoneOffset, seconds(7200));
  EXPECT_EQ(DateTime::parse("2026-01-01T12:00:00", *zone).timeZoneOffset, seconds(3600));
  // setLocal hands back the zone it replaces. Without putting that back, later tests in this
  // process would run in Berlin time.
  auto previous = TimeZone::setLocal(zone);
  EXPECT_EQ(TimeZone::local()->id(), "Europe/Berlin");
  TimeZone::setLocal(previous);
  EXPECT_EQ(durationToString(seconds(3723)), "1:02:03.000000");
  // The sign stands before the whole text, and the fraction has six digits: 500 ms is 500000
  // microseconds.
  EXPECT_EQ(durationToString(-milliseconds(500)), "-0:00:00.500000");
  EXPECT_EQ(durationToString(seconds(8 * 3600)), "8:00:00.000000");
}

}  // namespace
}  // namespace runtime
