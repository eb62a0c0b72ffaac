// Arbitrary bytes as a stored settings value, and as JSON turned into a property list: nothing
// may crash, whatever decodes encodes again to a stable form, and JSON values round-trip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/property_list_serialization.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace {

using foundation::Data;
using foundation::PropertyListSerialization;
using foundation::PropertyValue;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads every accessor, as a caller walking a stored value would.
void visit(const PropertyValue& value) {
  (void)PropertyValue::kindName(value.kind());
  (void)value.text();
  (void)value.integer();
  (void)value.real();
  (void)value.boolean();
  (void)value.data();
  if (const auto date = value.date()) (void)date->toInstant();
  if (const auto* items = value.array()) {
    for (const auto& item : *items) visit(item);
  }
  if (const auto* map = value.dictionary()) {
    for (const auto& [key, item] : *map) visit(item);
  }
}

// What propertyListWithJson refuses: null anywhere, integers above INT64_MAX, deep nesting.
bool hasPropertyListForm(const runtime::Json& json, int depth) {
  if (depth > PropertyListSerialization::kMaxDepth) return false;
  switch (json.type()) {
    case runtime::Json::value_t::null:
      return false;
    case runtime::Json::value_t::number_unsigned:
      return json.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX);
    case runtime::Json::value_t::array:
    case runtime::Json::value_t::object:
      for (const auto& item : json) {
        if (!hasPropertyListForm(item, depth + 1)) return false;
      }
      return true;
    default:
      return true;
  }
}

void fuzzStored(const Data& bytes) {
  const auto value = PropertyListSerialization::propertyListWithData(bytes);
  if (!value) return;
  visit(*value);
  // A decoded value holds only UTF-8 text and bounded nesting, so it always encodes; the
  // encoding is canonical (shortest sizes, one entry per key), never longer than the input.
  // Bytes are compared rather than values so that NaN reals count as equal.
  const auto encoded = PropertyListSerialization::dataWithPropertyList(*value);
  check(encoded.has_value() && encoded->size() <= bytes.size());
  const auto again = PropertyListSerialization::propertyListWithData(*encoded);
  check(again.has_value());
  check(PropertyListSerialization::dataWithPropertyList(*again) == encoded);
}

void fuzzJson(std::string_view text) {
  runtime::Json json;
  try {
    json = runtime::json::decode(text);
  } catch (const runtime::FormatException&) {
    return;
  }
  const auto value = PropertyListSerialization::propertyListWithJson(json);
  check(value.has_value() == hasPropertyListForm(json, 0));
  if (!value) return;
  visit(*value);
  // Decoded JSON holds valid UTF-8 and finite numbers: the value round-trips exactly.
  const auto encoded = PropertyListSerialization::dataWithPropertyList(*value);
  check(encoded.has_value());
  const auto again = PropertyListSerialization::propertyListWithData(*encoded);
  check(again.has_value() && *again == *value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzStored(Data(data, data + size));
  fuzzJson(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
