#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/json.hpp"

namespace foundation {

// Query strings and form bodies: "key=value" pairs joined by "&", keys and values
// percent-encoded so that only unreserved characters (letters, digits, "-", ".", "_", "~") and
// "/" and "?" stay as they are; every other byte becomes %XX (upper-case hex; a space is %20).
// The same text serves as an application/x-www-form-urlencoded body: no key or value can add
// or replace a pair.
class URLEncodedSerialization {
 public:
  URLEncodedSerialization() = delete;

  static std::string escape(std::string_view text);
  static std::string string(const std::vector<std::pair<std::string, std::string>>& pairs);
  // The pairs of a JSON object in its order, each value written as text (textOf).
  // A value that is not an object throws runtime::ArgumentError.
  static std::string stringWithObject(const runtime::Json& object);

  // A value written as text: a text as it is, integers in decimal, reals in their shortest
  // form, Booleans as "true"/"false", null as "", lists and objects as JSON.
  static std::string textOf(const runtime::Json& value);
};

}  // namespace foundation
