/*
 * Converts between JSON trees and channel values by two mirrored recursive walks that carry their
 * depth. The trip is not symmetric: byte and typed lists become plain JSON number arrays, which
 * read back as general lists. Input that cannot be represented makes the whole conversion throw,
 * so no partial result is returned.
 */
#include "platform/channels/json_value.hpp"

#include <cmath>

#include "platform/runtime/errors.hpp"

namespace channels {
namespace {
// Bounds the recursion, and so the stack use, in both directions. The root has depth 0, so a
// number inside 512 nested arrays sits at depth 512 and passes, while one inside 513 arrays
// throws.
constexpr int kMaxDepth = 512;

Value fromJson(const runtime::Json& json, int depth) {
  if (depth > kMaxDepth) throw runtime::ArgumentError("JSON nested too deeply");
  switch (json.type()) {
    case runtime::Json::value_t::null:
    case runtime::Json::value_t::discarded:
      return Value();
    case runtime::Json::value_t::boolean:
      return Value(json.get<bool>());
    case runtime::Json::value_t::number_integer:
      return Value(json.get<std::int64_t>());
    case runtime::Json::value_t::number_unsigned: {
      const auto u = json.get<std::uint64_t>();
      // Channel integers are signed 64-bit, so larger values fall back to a double and may lose
      // digits: 18446744073709551615 becomes 18446744073709551616.0, while 9223372036854775807
      // still stays an integer.
      if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
      return Value(static_cast<std::int64_t>(u));
    }
    case runtime::Json::value_t::number_float:
      return Value(json.get<double>());
    case runtime::Json::value_t::string:
      return Value(json.get_ref<const std::string&>());
    case runtime::Json::value_t::binary: {
      const auto& b = json.get_binary();
      return Value(std::vector<std::uint8_t>(b.begin(), b.end()));
    }
    case runtime::Json::value_t::array: {
      ValueList list;
      list.reserve(json.size());
      for (const auto& item : json) list.push_back(fromJson(item, depth + 1));
      return Value(std::move(list));
    }
    case runtime::Json::value_t::object: {
      ValueMap map;
      map.reserve(json.size());
      for (const auto& [key, item] : json.items()) map.set(Value(key), fromJson(item, depth + 1));
      return Value(std::move(map));
    }
  }
  return Value();
}

// Returns d unchanged, or throws for NaN and the infinities, which the JSON library would
// otherwise write out as null.
double finite(double d) {
  if (!std::isfinite(d)) throw runtime::ArgumentError("a non-finite number has no JSON form");
  return d;
}

// Builds a number array from a typed list. With real set, elements are widened to double and
// checked by finite(), so one NaN refuses the whole list; otherwise they go through int64, which
// holds every value of the byte, int32 and int64 lists exactly.
template <class Vec>
runtime::Json numbers(const Vec& values, bool real) {
  runtime::Json out = runtime::Json::array();
  for (auto v : values) {
    if (real) {
      out.push_back(finite(static_cast<double>(v)));
    } else {
      out.push_back(static_cast<std::int64_t>(v));
    }
  }
  return out;
}

runtime::Json toJson(const Value& value, int depth) {
  if (depth > kMaxDepth) throw runtime::ArgumentError("value nested too deeply for JSON");
  switch (value.kind()) {
    case ValueKind::null:
      return nullptr;
    case ValueKind::boolean:
      return value.asBool();
    case ValueKind::integer:
      return value.asInt();
    case ValueKind::real:
      return finite(value.asDouble());
    case ValueKind::text:
      return value.asString();
    case ValueKind::uint8List:
      return numbers(value.asBytes(), false);
    case ValueKind::int32List:
      return numbers(value.asInt32List(), false);
    case ValueKind::int64List:
      return numbers(value.asInt64List(), false);
    case ValueKind::float32List:
      return numbers(value.asFloat32List(), true);
    case ValueKind::float64List:
      return numbers(value.asFloat64List(), true);
    case ValueKind::list: {
      runtime::Json out = runtime::Json::array();
      for (const auto& item : value.asList()) out.push_back(toJson(item, depth + 1));
      return out;
    }
    case ValueKind::map: {
      runtime::Json out = runtime::Json::object();
      for (const auto& [key, item] : value.asMap()) {
        // asString() refuses a key that is not a text, so an integer key 1 is never turned into
        // "1".
        out[key.asString()] = toJson(item, depth + 1);
      }
      return out;
    }
  }
  return nullptr;
}
}  // namespace

Value valueFromJson(const runtime::Json& json) { return fromJson(json, 0); }
runtime::Json valueToJson(const Value& value) { return toJson(value, 0); }

}  // namespace channels
