/*
 * Turns a launch time given as text into an instant, and provides a clock that runs on from such
 * an instant. The text is split by fixed positions, range-checked and counted as seconds as if the
 * wall clock were UTC; the offset, taken from the text's suffix or looked up through ICU for the
 * zone, is then subtracted. Malformed input gives an empty result instead of an exception.
 */
#include "host/selka_widget/launch_time.hpp"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <charconv>
#include <memory>
#include <string>

namespace host {
namespace {

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> number(std::string_view text, std::size_t pos, std::size_t digits) {
  // Text that ends too early fails here, so callers may pass a position near the end without
  // checking the length.
  if (pos + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 2026-05-01: y 2026, era 5, yoe 26, mp 2, doy 61, doe 9557, and 730485 + 9557
  // - 719468 = 20574 days.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

icu::UnicodeString zoneId(std::string_view zone) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(zone.data(), static_cast<int32_t>(zone.size())));
}

// The zone's offset from UTC, in milliseconds, for a wall-clock time there: the offset of the
// one moment that shows that time, or of the earlier of two where a change repeats it. None for
// an unknown zone, and for a time that a change skips (`skipped` is set then).
std::optional<std::int32_t> zoneOffsetForLocal(std::string_view zone, double localMillis,
                                               bool& skipped) {
  skipped = false;
  // ICU answers an unknown name with a substitute GMT zone rather than null, so the name has to be
  // checked before the zone is created.
  if (!isKnownTimeZone(zone)) return std::nullopt;
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(zoneId(zone)));
  if (!tz) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The calls share one status, which is checked once after the loop.
  const auto offsetAt = [&](double utcMillis) {
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    tz->getOffset(utcMillis, false, raw, dst, status);
    return raw + dst;
  };
  // The offsets in force a day either side; a wall time is shown by the moments whose own
  // offset is the one that makes them show it.
  constexpr double kDay = 86400000.0;
  std::optional<std::int32_t> found;
  for (const std::int32_t candidate :
       {offsetAt(localMillis - kDay), offsetAt(localMillis), offsetAt(localMillis + kDay)}) {
    // A candidate counts only if the moment it leads to really has that offset. In New York on
    // 2025-03-09, 02:30 fails with both -5 h and -4 h, so nothing is found and the time is
    // skipped.
    if (offsetAt(localMillis - candidate) != candidate) continue;
    // The larger offset is the earlier moment: 01:30 on 2025-11-02 in New York is 05:30 UTC with
    // -4 h and 06:30 UTC with -5 h, so -4 h is kept.
    if (!found || candidate > *found) found = candidate;
  }
  if (U_FAILURE(status)) return std::nullopt;
  if (!found) skipped = true;
  return found;
}

}  // namespace

bool isKnownTimeZone(std::string_view zone) {
  if (zone.empty() || zone.size() > 64) return false;
  icu::UnicodeString canonical;
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(zoneId(zone), canonical, status);
  return U_SUCCESS(status) && !canonical.isEmpty();
}

std::optional<runtime::Instant> parseLaunchTime(std::string_view text, std::string_view zone,
                                                std::string* problem) {
  // YYYY-MM-DDTHH:MM
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':') {
    return std::nullopt;
  }
  const auto year = number(text, 0, 4);
  const auto month = number(text, 5, 2);
  const auto day = number(text, 8, 2);
  const auto hour = number(text, 11, 2);
  const auto minute = number(text, 14, 2);
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  // From here pos marks where the suffix starts: 16 without seconds, 19 with them.
  std::size_t pos = 16;
  int second = 0;
  if (pos < text.size() && text[pos] == ':') {
    const auto s = number(text, pos + 1, 2);
    if (!s) return std::nullopt;
    second = *s;
    pos += 3;
  }
  // The month is tested before daysInMonth runs, because that function indexes its table with
  // month - 1.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || second > 59 || *year < 1971) {
    return std::nullopt;
  }
  const std::int64_t localSeconds =
      daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + second;
  std::int64_t offsetSeconds = 0;
  const std::string_view rest = text.substr(pos);
  if (rest == "Z") {
    offsetSeconds = 0;
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    const auto h = number(rest, 1, 2);
    const auto m = number(rest, 4, 2);
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    // An offset of +08:00 gives 28800, so 21:30 becomes 13:30 UTC after the subtraction below.
    offsetSeconds = (*h * 3600 + *m * 60) * (rest[0] == '-' ? -1 : 1);
  } else if (rest.empty()) {
    bool skipped = false;
    const auto offset =
        zoneOffsetForLocal(zone, static_cast<double>(localSeconds) * 1000.0, skipped);
    // Only a skipped time fills in the problem text; other failures leave it untouched, which lets
    // the caller tell the two apart.
    if (skipped && problem != nullptr) {
      *problem = std::string(text) + " does not exist in " + std::string(zone) +
                 ": the clocks skip it at a change of offset";
    }
    if (!offset) return std::nullopt;
    offsetSeconds = *offset / 1000;
  } else {
    return std::nullopt;
  }
  return runtime::Instant(runtime::seconds(localSeconds - offsetSeconds));
}

// The shift is measured once, here; now() adds the same amount to each later reading of the real
// clock.
ShiftedClock::ShiftedClock(runtime::Instant start) : offset_(start - runtime::RealClock().now()) {}

runtime::Instant ShiftedClock::now() const { return runtime::RealClock().now() + offset_; }

}  // namespace host
