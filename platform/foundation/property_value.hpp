#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/clock.hpp"

namespace foundation {

// A byte block (the platform's data value).
using Data = std::vector<std::uint8_t>;

// A point in time as seconds since 1970 (fractions allowed).
struct Date {
  double timeIntervalSince1970 = 0;

  static Date fromInstant(runtime::Instant instant);
  // None when the date lies outside what an Instant can hold (or is not a number).
  std::optional<runtime::Instant> toInstant() const;

  friend auto operator<=>(const Date&, const Date&) = default;
};

// One value of a settings suite or an information dictionary: text, integer, real, Boolean, date,
// data, list or map. Typed accessors answer none for a value of another kind; nothing converts.
class PropertyValue {
 public:
  using Array = std::vector<PropertyValue>;
  using Dictionary = std::map<std::string, PropertyValue, std::less<>>;

  enum class Kind { text, integer, real, boolean, date, data, array, dictionary };

  PropertyValue() : value_(std::string()) {}
  PropertyValue(std::string text) : value_(std::move(text)) {}
  PropertyValue(std::string_view text) : value_(std::string(text)) {}
  PropertyValue(const char* text) : value_(std::string(text)) {}
  template <std::same_as<bool> B>
  PropertyValue(B flag) : value_(flag) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) PropertyValue(I number)
      : value_(static_cast<std::int64_t>(number)) {
    static_assert(sizeof(I) < 8 || std::is_signed_v<I>, "unsigned 64-bit values do not fit");
  }
  PropertyValue(double number) : value_(number) {}
  PropertyValue(Date date) : value_(date) {}
  PropertyValue(Data data) : value_(std::move(data)) {}
  PropertyValue(Array array) : value_(std::move(array)) {}
  PropertyValue(Dictionary dictionary) : value_(std::move(dictionary)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  // "text", "integer", "real", "boolean", "date", "data", "array", "dictionary".
  static std::string_view kindName(Kind kind);

  const std::string* text() const { return std::get_if<std::string>(&value_); }
  std::optional<std::int64_t> integer() const;
  std::optional<double> real() const;
  std::optional<bool> boolean() const;
  std::optional<Date> date() const;
  const Data* data() const { return std::get_if<Data>(&value_); }
  const Array* array() const { return std::get_if<Array>(&value_); }
  const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value_); }

  friend bool operator==(const PropertyValue&, const PropertyValue&) = default;

 private:
  // Order matches Kind.
  std::variant<std::string, std::int64_t, double, bool, Date, Data, Array, Dictionary> value_;
};

}  // namespace foundation
