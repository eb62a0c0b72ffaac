/*
 * Turns date texts into moments and back into numbers, with ICU supplying the zone offsets.
 * Parsing matches one pattern, adds the fields up to a wall time in microseconds, then subtracts
 * either the offset written in the text or the zone's own. The process-wide local zone sits behind
 * a mutex, with a replacement taking precedence over the system's zone.
 */
#include "platform/runtime/date_time.hpp"

#include <fmt/format.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <mutex>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/reg_exp.hpp"

namespace runtime {

namespace {

class IcuTimeZone final : public TimeZone {
 public:
  explicit IcuTimeZone(std::unique_ptr<icu::TimeZone> zone) : zone_(std::move(zone)) {}

  Duration offsetAt(Instant utc) const override { return offset(utc.time_since_epoch(), false); }
  Duration offsetForLocal(std::int64_t localMicros) const override {
    return offset(Duration(localMicros), true);
  }
  std::string id() const override {
    icu::UnicodeString id;
    zone_->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
  }

 private:
  // With `local` set, ICU reads the time as wall time instead of UTC. It takes milliseconds as a
  // floating-point number, so dividing by 1000.0 keeps the microseconds as a fraction. The result
  // is the standard offset plus daylight saving, or zero if ICU reports a failure.
  Duration offset(Duration sinceEpoch, bool local) const {
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    const auto ms = static_cast<UDate>(sinceEpoch.count()) / 1000.0;
    zone_->getOffset(ms, local, raw, dst, status);
    if (U_FAILURE(status)) return Duration(0);
    return milliseconds(static_cast<std::int64_t>(raw) + dst);
  }

  std::unique_ptr<icu::TimeZone> zone_;
};

std::mutex& localMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const TimeZone>& localOverride() {
  static std::shared_ptr<const TimeZone> zone;
  return zone;
}

constexpr std::int64_t kMaxDays = 100000000;  // the runtime's range of moments
constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000LL;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // January and February count as the end of the year before, which puts the leap day last. For
  // 2000-03-01 the era is 5 and the day within it 0, giving 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  // Rounds down for negative years too: y = -1 gives era -1 and year 399 within it.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::int64_t toInt(const std::optional<std::string>& digits) {
  if (!digits || digits->empty()) return 0;
  return std::strtoll(digits->c_str(), nullptr, 10);  // at most 6 digits and a sign
}

// Division that rounds towards minus infinity, where the built-in one rounds towards zero: -1 by
// 12 gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::shared_ptr<const TimeZone> TimeZone::named(const std::string& id) {
  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
  icu::UnicodeString got;
  // ICU answers an unknown id with a placeholder zone rather than null, so the id it returns has
  // to be checked.
  if (!zone || zone->getID(got) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
    throw ArgumentError("unknown time zone: " + id);
  }
  return std::make_shared<IcuTimeZone>(std::move(zone));
}

std::shared_ptr<const TimeZone> TimeZone::local() {
  std::lock_guard lock(localMutex());
  if (localOverride()) return localOverride();
  // Looked up once, at the first call that finds no replacement, and kept for the life of the
  // process.
  static const std::shared_ptr<const TimeZone> system =
      std::make_shared<IcuTimeZone>(std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault()));
  return system;
}

std::shared_ptr<const TimeZone> TimeZone::setLocal(std::shared_ptr<const TimeZone> zone) {
  std::lock_guard lock(localMutex());
  auto previous = std::move(localOverride());
  localOverride() = std::move(zone);
  return previous;
}

DateTime DateTime::now(const Clock& clock, const TimeZone& zone) {
  const Instant t = clock.now();
  return DateTime{.instant = t, .isUtc = false, .timeZoneOffset = zone.offsetAt(t)};
}

std::optional<DateTime> DateTime::tryParse(std::string_view text, const TimeZone& zone) {
  // Group 8 is the whole zone part, and its presence marks the text as UTC; groups 9 to 11 are the
  // offset's sign, hours and minutes, absent for "Z".
  static const RegExp pattern(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
      R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)");
  const auto match = pattern.firstMatch(text);
  if (!match) return std::nullopt;
  const std::int64_t year = toInt(match->group(1));
  const std::int64_t month = toInt(match->group(2));
  const std::int64_t day = toInt(match->group(3));
  const std::int64_t hour = toInt(match->group(4));
  const std::int64_t minute = toInt(match->group(5));
  const std::int64_t second = toInt(match->group(6));
  std::int64_t micros = 0;
  if (const auto fraction = match->group(7)) {
    // Microsecond resolution: digits past the sixth are dropped.
    std::string digits = fraction->substr(0, 6);
    // Pads on the right, since these are decimal places: ".5" becomes 500000 microseconds.
    digits.resize(6, '0');
    micros = toInt(digits);
  }
  // Months roll over into years, days into months, as the calendar fields add up.
  const std::int64_t monthIndex = month - 1;
  // Month 13 of 2026 has index 12 and becomes January 2027; month 00 has index -1 and becomes
  // December of the year before.
  const std::int64_t y = year + floorDiv(monthIndex, 12);
  const std::int64_t m = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
  // Counting on from the first of the month lets a day past its end run into the next.
  const std::int64_t days = daysFromCivil(y, m, 1) + day - 1;
  // Checked before the multiplication below, which could overflow for six-digit years. The spare
  // day leaves room for an offset that brings the moment back into range; the exact limit is
  // tested on `utc`.
  if (days > kMaxDays + 1 || days < -kMaxDays - 1) return std::nullopt;
  std::int64_t wall =
      days * kMicrosPerDay + ((hour * 60 + minute) * 60 + second) * 1000000 + micros;

  const bool isUtc = match->group(8).has_value();
  std::int64_t utc = wall;
  if (isUtc) {
    if (const auto sign = match->group(9)) {
      const std::int64_t offsetMinutes = toInt(match->group(10)) * 60 + toInt(match->group(11));
      // An offset ahead of UTC is subtracted: 03:04+08:00 is 19:04 UTC on the previous day.
      utc -= (*sign == "-" ? -1 : 1) * offsetMinutes * 60 * 1000000;
    }
  } else {
    utc = wall - zone.offsetForLocal(wall).count();
  }
  if (utc > kMaxDays * kMicrosPerDay || utc < -kMaxDays * kMicrosPerDay) return std::nullopt;
  const Instant instant{Duration(utc)};
  // The offset is looked up again at the final instant, because for a skipped wall time it can
  // differ from the one used in the conversion.
  return DateTime{.instant = instant,
                  .isUtc = isUtc,
                  .timeZoneOffset = isUtc ? Duration(0) : zone.offsetAt(instant)};
}

DateTime DateTime::parse(std::string_view text, const TimeZone& zone) {
  auto parsed = tryParse(text, zone);
  if (!parsed) throw FormatException("Invalid date format\n" + std::string(text));
  return *parsed;
}

std::int64_t DateTime::millisecondsSinceEpoch() const {
  // One microsecond before the epoch gives -1, where plain division would give 0.
  return floorDiv(microsecondsSinceEpoch(), 1000);
}

std::string durationToString(Duration d) {
  std::int64_t us = d.count();
  const bool negative = us < 0;
  // The magnitude of the most negative count does not fit; such a duration is not a time.
  const std::uint64_t mag =
      negative ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
  // Hours are neither capped nor padded: 25 hours print as "25:00:00.000000".
  const std::uint64_t hours = mag / 3600000000ULL;
  const std::uint64_t minutes = mag / 60000000ULL % 60;
  const std::uint64_t seconds = mag / 1000000ULL % 60;
  const std::uint64_t micros = mag % 1000000ULL;
  return fmt::format("{}{}:{:02}:{:02}.{:06}", negative ? "-" : "", hours, minutes, seconds,
                     micros);
}

}  // namespace runtime
