#pragma once
// An intent's parameter: a title the system shows and a value that may be unset. Its recorded
// form (IntentParameterValue) is what crosses to the process that performs the intent: texts,
// numbers and Booleans as they are, app enumerations by their raw value.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/appintents/app_enum.hpp"
#include "platform/runtime/errors.hpp"

namespace appintents {

// None (unset or absent), a Boolean, an integer, a real or a text.
using IntentValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

struct IntentParameterValue {
  std::string title;
  IntentValue value;

  friend bool operator==(const IntentParameterValue&, const IntentParameterValue&) = default;
};

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};

template <class T>
IntentValue toIntentValue(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v;
  } else if constexpr (AppEnumType<T>) {
    return rawValue(v);
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<std::int64_t>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(v);
  } else {
    static_assert(std::is_convertible_v<T, std::string>, "unsupported intent parameter type");
    return std::string(v);
  }
}
}  // namespace detail

// T is the parameter's type; an optional T makes a parameter whose value may be absent.
template <class T>
class IntentParameter {
 public:
  explicit IntentParameter(std::string title, std::optional<T> defaultValue = std::nullopt)
      : title_(std::move(title)), value_(std::move(defaultValue)) {}

  const std::string& title() const { return title_; }
  bool isSet() const { return value_.has_value(); }
  // The value. An unset optional parameter reads as absent; an unset required one throws
  // StateError, since performing with it would act on nothing.
  T value() const {
    if (value_) return *value_;
    if constexpr (detail::IsOptional<T>::value) {
      return T{};
    } else {
      throw runtime::StateError("intent parameter \"" + title_ + "\" has no value");
    }
  }
  void set(T v) { value_ = std::move(v); }

  IntentParameterValue record() const {
    IntentParameterValue out{title_, std::monostate{}};
    if (!value_) return out;
    if constexpr (detail::IsOptional<T>::value) {
      if (*value_) out.value = detail::toIntentValue(**value_);
    } else {
      out.value = detail::toIntentValue(*value_);
    }
    return out;
  }

 private:
  std::string title_;
  std::optional<T> value_;
};

}  // namespace appintents
