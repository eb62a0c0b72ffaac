#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/runtime/json.hpp"

namespace runtime::json {

// Builds a JSON object whose keys come out in the order they are added, as record writers need.
// An empty optional is written as null; a double stays a real (8.0 encodes as "8.0").
// Adding a key twice is a StateError: a record writes each field once.
class ObjectWriter {
 public:
  ObjectWriter();

  template <class T>
  ObjectWriter& add(std::string_view key, T&& value) {
    if constexpr (IsOptional<std::remove_cvref_t<T>>::value) {
      if (!value) return append(key, Json(nullptr));
      return append(key, Json(*std::forward<T>(value)));
    } else {
      return append(key, Json(std::forward<T>(value)));
    }
  }

  // The finished object; the writer is empty afterwards.
  Json take();

 private:
  template <class U>
  struct IsOptional : std::false_type {};
  template <class U>
  struct IsOptional<std::optional<U>> : std::true_type {};

  ObjectWriter& append(std::string_view key, Json value);
  Json object_;
};

}  // namespace runtime::json
