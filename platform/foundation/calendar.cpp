#include "platform/foundation/calendar.hpp"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/foundation/time_zone.hpp"

namespace foundation {
namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zone, runtime::Instant date) {
  UErrorCode status = U_ZERO_ERROR;
  auto tz =
      std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
          icu::StringPiece(zone.data(), static_cast<int32_t>(zone.size())))));
  if (!tz) return nullptr;
  auto calendar = std::make_unique<icu::GregorianCalendar>(tz.release(), status);
  if (U_FAILURE(status)) return nullptr;
  // ICU keeps milliseconds; the fraction below a millisecond is added back by the callers.
  const auto micros = date.time_since_epoch().count();
  calendar->setTime(static_cast<UDate>(micros / 1000), status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

std::optional<int> field(icu::Calendar& calendar, UCalendarDateFields which) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t value = calendar.get(which, status);
  if (U_FAILURE(status)) return std::nullopt;
  return value;
}

std::optional<runtime::Instant> instantOf(icu::Calendar& calendar, std::int64_t subMillis) {
  UErrorCode status = U_ZERO_ERROR;
  const UDate millis = calendar.getTime(status);
  if (U_FAILURE(status) || !std::isfinite(millis)) return std::nullopt;
  // Instants count microseconds in 64 bits.
  constexpr double kLimit =
      static_cast<double>(std::numeric_limits<std::int64_t>::max() / 1000 - 1);
  if (millis > kLimit || millis < -kLimit) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(millis);
  return runtime::Instant(runtime::Duration(whole * 1000 + subMillis));
}

}  // namespace

Calendar Calendar::current() { return Calendar(TimeZone::currentIdentifier()); }

Calendar::Calendar(std::string timeZoneIdentifier) : zone_(std::move(timeZoneIdentifier)) {}

DateComponents Calendar::dateComponents(runtime::Instant date) const {
  auto calendar = makeCalendar(zone_, date);
  if (!calendar) return {};
  DateComponents out;
  out.year = field(*calendar, UCAL_YEAR);
  out.month = field(*calendar, UCAL_MONTH);
  if (out.month) *out.month += 1;
  out.day = field(*calendar, UCAL_DAY_OF_MONTH);
  out.hour = field(*calendar, UCAL_HOUR_OF_DAY);
  out.minute = field(*calendar, UCAL_MINUTE);
  out.second = field(*calendar, UCAL_SECOND);
  return out;
}

std::optional<runtime::Instant> Calendar::dateByAdding(Component component, std::int64_t value,
                                                       runtime::Instant date) const {
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
    return std::nullopt;
  }
  auto calendar = makeCalendar(zone_, date);
  if (!calendar) return std::nullopt;
  UCalendarDateFields which = UCAL_SECOND;
  switch (component) {
    case Component::day:
      which = UCAL_DAY_OF_MONTH;
      break;
    case Component::hour:
      which = UCAL_HOUR_OF_DAY;
      break;
    case Component::minute:
      which = UCAL_MINUTE;
      break;
    case Component::second:
      which = UCAL_SECOND;
      break;
  }
  UErrorCode status = U_ZERO_ERROR;
  calendar->add(which, static_cast<int32_t>(value), status);
  if (U_FAILURE(status)) return std::nullopt;
  return instantOf(*calendar, date.time_since_epoch().count() % 1000);
}

std::optional<runtime::Instant> Calendar::startOfDay(runtime::Instant date) const {
  auto calendar = makeCalendar(zone_, date);
  if (!calendar) return std::nullopt;
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  return instantOf(*calendar, 0);
}

}  // namespace foundation
