/*
 * Converts between clock instants and fractional seconds since 1970, and reads a property value by
 * its exact type. Each accessor copies the held value out, or gives none when the variant holds
 * another alternative, so an integer 1 answers neither real() nor boolean().
 */
#include "platform/foundation/property_value.hpp"

#include <cmath>
#include <limits>

namespace foundation {

Date Date::fromInstant(runtime::Instant instant) {
  return Date{static_cast<double>(instant.time_since_epoch().count()) / 1e6};
}

std::optional<runtime::Instant> Date::toInstant() const {
  // Rounding goes towards the past on both sides of 1970: -1.5 microseconds becomes -2, where a
  // plain cast would give -1.
  const double micros = std::floor(timeIntervalSince1970 * 1e6);
  // 2^63 is exactly representable; anything at or above it (or NaN) does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  // The range is tested before the cast because casting a double that does not fit is undefined
  // behaviour.
  if (!(micros >= -kLimit && micros < kLimit)) return std::nullopt;
  return runtime::Instant(runtime::Duration(static_cast<std::int64_t>(micros)));
}

std::string_view PropertyValue::kindName(Kind kind) {
  switch (kind) {
    case Kind::text:
      return "text";
    case Kind::integer:
      return "integer";
    case Kind::real:
      return "real";
    case Kind::boolean:
      return "boolean";
    case Kind::date:
      return "date";
    case Kind::data:
      return "data";
    case Kind::array:
      return "array";
    case Kind::dictionary:
      return "dictionary";
  }
  return "unknown";
}

std::optional<std::int64_t> PropertyValue::integer() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  return std::nullopt;
}

std::optional<double> PropertyValue::real() const {
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  return std::nullopt;
}

std::optional<bool> PropertyValue::boolean() const {
  if (const auto* v = std::get_if<bool>(&value_)) return *v;
  return std::nullopt;
}

std::optional<Date> PropertyValue::date() const {
  if (const auto* v = std::get_if<Date>(&value_)) return *v;
  return std::nullopt;
}

}  // namespace foundation
