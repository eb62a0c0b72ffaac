#pragma once
// App enumerations: a C++ enum whose cases the system can list, show and carry as integer raw
// values. A type becomes one by specialising AppEnum<E> with a `definition()` that answers its
// AppEnumDefinition:
//
//   template <> struct appintents::AppEnum<Action> {
//     static const AppEnumDefinition<Action>& definition();
//   };
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appintents/display_representation.hpp"
#include "platform/runtime/errors.hpp"

namespace appintents {

template <class E>
struct AppEnumCase {
  E value;
  std::int64_t rawValue;
  DisplayRepresentation display;
};

// The table of an app enumeration: its display name and its cases in listing order.
template <class E>
class AppEnumDefinition {
 public:
  // Throws ArgumentError when a case or a raw value is listed twice: the round trip between a
  // case and its raw value would not hold.
  AppEnumDefinition(TypeDisplayRepresentation type, std::vector<AppEnumCase<E>> cases)
      : type_(std::move(type)), cases_(std::move(cases)) {
    for (std::size_t i = 0; i < cases_.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (cases_[i].value == cases_[j].value || cases_[i].rawValue == cases_[j].rawValue) {
          throw runtime::ArgumentError("app enumeration \"" + type_.name +
                                       "\" lists a case or raw value twice");
        }
      }
    }
  }

  const TypeDisplayRepresentation& typeDisplayRepresentation() const { return type_; }
  std::vector<E> allCases() const {
    std::vector<E> out;
    out.reserve(cases_.size());
    for (const auto& c : cases_) out.push_back(c.value);
    return out;
  }
  // None for a raw value that names no case.
  std::optional<E> fromRawValue(std::int64_t raw) const {
    for (const auto& c : cases_) {
      if (c.rawValue == raw) return c.value;
    }
    return std::nullopt;
  }
  // Throws ArgumentError for a value outside the table (an enum cast from a stray integer).
  std::int64_t rawValue(E value) const { return find(value).rawValue; }
  const DisplayRepresentation& caseDisplayRepresentation(E value) const {
    return find(value).display;
  }

 private:
  const AppEnumCase<E>& find(E value) const {
    for (const auto& c : cases_) {
      if (c.value == value) return c;
    }
    throw runtime::ArgumentError("value is no case of the app enumeration \"" + type_.name + "\"");
  }

  TypeDisplayRepresentation type_;
  std::vector<AppEnumCase<E>> cases_;
};

template <class E>
struct AppEnum;

template <class E>
concept AppEnumType = requires {
  { AppEnum<E>::definition() } -> std::same_as<const AppEnumDefinition<E>&>;
};

template <AppEnumType E>
std::vector<E> allCases() {
  return AppEnum<E>::definition().allCases();
}
template <AppEnumType E>
std::optional<E> fromRawValue(std::int64_t raw) {
  return AppEnum<E>::definition().fromRawValue(raw);
}
template <AppEnumType E>
std::int64_t rawValue(E value) {
  return AppEnum<E>::definition().rawValue(value);
}

}  // namespace appintents
