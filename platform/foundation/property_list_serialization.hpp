#pragma once

#include <optional>

#include "platform/foundation/property_value.hpp"
#include "platform/runtime/json.hpp"

namespace foundation {

// Conversions of property values to and from bytes (a compact tagged binary form used by the
// settings store) and from JSON (information dictionaries, payloads).
class PropertyListSerialization {
 public:
  PropertyListSerialization() = delete;

  // Deepest nesting of lists and maps that is written or read.
  static constexpr int kMaxDepth = 64;

  // None when the value nests deeper than kMaxDepth or holds text that is not UTF-8.
  static std::optional<Data> dataWithPropertyList(const PropertyValue& value);
  // None for anything that is not exactly one well-formed value (truncated, trailing bytes,
  // unknown tags, invalid UTF-8 text, too deep).
  static std::optional<PropertyValue> propertyListWithData(const Data& data);

  // JSON texts, integers, reals, Booleans, lists and objects map to their kinds; null (also
  // inside lists and objects) has no property-list form and gives none, and so does nesting
  // deeper than kMaxDepth.
  static std::optional<PropertyValue> propertyListWithJson(const runtime::Json& json);
};

}  // namespace foundation
