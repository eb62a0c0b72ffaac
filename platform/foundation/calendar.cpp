/*
 * Turns moments into calendar fields and moves them along the calendar by way of ICU. Each
 * operation builds its own ICU calendar from the stored identifier and zone name, sets the moment
 * on it and reads or changes its fields, so calls share no ICU state. Moments cross into ICU as
 * fractional milliseconds and come back as whole microseconds. For Chinese dates, components()
 * then replaces ICU's era, year, month and day with those of the published month table where the
 * table covers the day.
 */
#include "platform/foundation/calendar.hpp"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/foundation/chinese_month_table.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

std::unique_ptr<icu::Calendar> makeCalendar(Calendar::Identifier identifier,
                                            const std::string& zone) {
  // The name is passed with its length, and createTimeZone() hands back a zone that the caller
  // owns.
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
      icu::StringPiece(zone.data(), static_cast<int32_t>(zone.size())))));
  const icu::Locale locale(identifier == Calendar::Identifier::chinese
                               ? "en_US@calendar=chinese"
                               : "en_US@calendar=gregorian");
  UErrorCode status = U_ZERO_ERROR;
  // createInstance() adopts the zone even when it fails, hence release(): keeping it in `tz` as
  // well would free it twice.
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(tz.release(), locale, status));
  if (U_FAILURE(status) || !calendar) {
    throw runtime::StateError(std::string("no calendar: ") + u_errorName(status));
  }
  return calendar;
}

// An Instant counts microseconds and ICU milliseconds, so 1,500 becomes 1.5.
UDate toUDate(runtime::Instant moment) {
  return static_cast<double>(moment.time_since_epoch().count()) / 1000.0;
}

runtime::Instant fromUDate(UDate millis) {
  const double micros = std::floor(millis * 1000.0);
  // Checked: a moment that an Instant cannot hold is a fault of the caller's arithmetic.
  if (!(micros >= -9.2e18 && micros <= 9.2e18)) {
    throw runtime::ArgumentError("the moment is outside the clock's range");
  }
  return runtime::Instant(runtime::Duration(static_cast<std::int64_t>(micros)));
}

// ICU calls do nothing once their status holds a failure, so one check after a run of calls
// catches the first error among them.
void check(UErrorCode status) {
  if (U_FAILURE(status))
    throw runtime::ArgumentError(std::string("calendar: ") + u_errorName(status));
}

// Julian day number of 1970-01-01.
constexpr std::int64_t kJulianDayOf1970 = 2440588;

// ICU's Chinese calendar reckons new moons with a short lunar theory that misplaces those a few
// minutes from midnight by a day; within the table's years the published months stand instead.
// The era and year keep ICU's counting: 60-year cycles, the 78th beginning in 1984.
bool readPublishedChineseDay(const icu::Calendar& local, Calendar::DateComponents& out) {
  UErrorCode status = U_ZERO_ERROR;
  // The Julian day is that of the calendar's own zone, so subtracting the day number of 1970-01-01
  // gives the local civil day that the table expects.
  const std::int64_t julianDay = local.get(UCAL_JULIAN_DAY, status);
  check(status);
  const auto day = chineseDayFromMonthTable(julianDay - kJulianDayOf1970);
  if (!day) return false;
  const std::int64_t sinceCycle78 = day->year - 1984;
  // Division in C++ rounds towards zero; subtracting 59 first makes it round down for years before
  // 1984. For 1983, (-1 - 59) / 60 is -1, giving era 77 and year 60; for 2044, 60 / 60 is 1,
  // giving era 79 and year 1.
  const std::int64_t cycles = sinceCycle78 >= 0 ? sinceCycle78 / 60 : (sinceCycle78 - 59) / 60;
  out.era = 78 + cycles;
  out.year = sinceCycle78 - cycles * 60 + 1;
  out.month = day->month;
  out.day = day->day;
  out.isLeapMonth = day->isLeapMonth;
  return true;
}

}  // namespace

Calendar::Calendar(Identifier identifier, std::string timeZone)
    : identifier_(identifier), timeZone_(std::move(timeZone)) {}

Calendar Calendar::current() {
  return Calendar(Identifier::gregorian, TimeZone::currentIdentifier());
}

Calendar::DateComponents Calendar::components(runtime::Instant moment) const {
  auto calendar = makeCalendar(identifier_, timeZone_);
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(moment), status);
  check(status);
  DateComponents out;
  out.era = calendar->get(UCAL_ERA, status);
  out.year = calendar->get(UCAL_YEAR, status);
  // ICU counts months from 0.
  out.month = calendar->get(UCAL_MONTH, status) + 1;
  out.day = calendar->get(UCAL_DATE, status);
  out.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
  out.minute = calendar->get(UCAL_MINUTE, status);
  out.second = calendar->get(UCAL_SECOND, status);
  out.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
  out.isLeapMonth = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
  check(status);
  // Outside the table's years this changes nothing and ICU's date stands. The time of day and the
  // weekday come from ICU in either case.
  if (identifier_ == Identifier::chinese) readPublishedChineseDay(*calendar, out);
  return out;
}

runtime::Instant Calendar::startOfDay(runtime::Instant moment) const {
  auto calendar = makeCalendar(identifier_, timeZone_);
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(moment), status);
  check(status);
  // Lenient fields: a midnight that a change of offset skips resolves to the first wall time
  // after it.
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  const UDate start = calendar->getTime(status);
  check(status);
  return fromUDate(start);
}

runtime::Instant Calendar::dateByAddingDays(std::int64_t days, runtime::Instant moment) const {
  // Shares the range checks of dateByAdding() but throws where that returns none, as for
  // 3,000,000,000 days.
  const auto moved = dateByAdding(Component::day, days, moment);
  if (!moved) throw runtime::ArgumentError("too many days to add");
  return *moved;
}

std::optional<runtime::Instant> Calendar::dateByAdding(Component component, std::int64_t value,
                                                       runtime::Instant moment) const {
  // ICU's add() takes a 32-bit amount; without this check the cast below would change larger
  // values.
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
    return std::nullopt;
  }
  UCalendarDateFields field = UCAL_SECOND;
  switch (component) {
    case Component::day:
      field = UCAL_DATE;
      break;
    case Component::hour:
      field = UCAL_HOUR_OF_DAY;
      break;
    case Component::minute:
      field = UCAL_MINUTE;
      break;
    case Component::second:
      field = UCAL_SECOND;
      break;
  }
  auto calendar = makeCalendar(identifier_, timeZone_);
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(moment), status);
  calendar->add(field, static_cast<int32_t>(value), status);
  const UDate result = calendar->getTime(status);
  if (U_FAILURE(status) || !std::isfinite(result)) return std::nullopt;
  // A result that ICU can express may still not fit an Instant; here that is an empty answer, not
  // an exception.
  try {
    return fromUDate(result);
  } catch (const runtime::ArgumentError&) {
    return std::nullopt;
  }
}

}  // namespace foundation
