#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace cryptology {

// One value of a request's parameters: a text, an integer, a real or a boolean.
class ParameterValue {
 public:
  enum class Kind { text, integer, real, boolean };

  ParameterValue(std::string text) : value_(std::move(text)) {}
  ParameterValue(std::string_view text) : value_(std::string(text)) {}
  ParameterValue(const char* text) : value_(std::string(text)) {}
  ParameterValue(bool value) : value_(value) {}
  ParameterValue(double value) : value_(value) {}
  // Every integer type that fits in 64 signed bits (so not a full 64-bit unsigned).
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> &&
           (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))) ParameterValue(T value)
      : value_(static_cast<std::int64_t>(value)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }

  // The value when it is of that kind, else null.
  const std::string* text() const { return std::get_if<std::string>(&value_); }
  const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value_); }
  const double* real() const { return std::get_if<double>(&value_); }
  const bool* boolean() const { return std::get_if<bool>(&value_); }

  // The value as it goes into a query or a form part. A whole real below 1e16 is plain digits
  // ("1700000000"); other reals take their shortest round-trip form; booleans "true"/"false".
  std::string wireText() const;

  friend bool operator==(const ParameterValue&, const ParameterValue&) = default;

 private:
  std::variant<std::string, std::int64_t, double, bool> value_;
};

// Request parameters by key. Key order carries no meaning on the wire.
using Parameters = std::map<std::string, ParameterValue, std::less<>>;

}  // namespace cryptology
