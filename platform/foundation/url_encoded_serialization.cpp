/*
 * Turns pairs or a JSON object into one percent-encoded text. stringWithObject writes each value
 * with textOf and hands the raw pairs to string, which escapes both sides, so text escaped
 * beforehand would be escaped twice. For example {"a":"x y","b":null} gives "a=x%20y&b=".
 */
#include "platform/foundation/url_encoded_serialization.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/runtime/number_text.hpp"
#include "platform/runtime/percent_encoding.hpp"

namespace foundation {

std::string URLEncodedSerialization::escape(std::string_view text) {
  static constexpr runtime::PercentEncodeSet kKept = runtime::percent_sets::kUnreserved + "/?";
  return runtime::percentEncode(text, kKept);
}

std::string URLEncodedSerialization::string(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // Every pair adds at least "=", so out is empty only before the first pair, even when a key is
    // empty.
    if (!out.empty()) out.push_back('&');
    out += escape(key);
    out.push_back('=');
    out += escape(value);
  }
  return out;
}

std::string URLEncodedSerialization::stringWithObject(const runtime::Json& object) {
  if (!object.is_object()) throw runtime::ArgumentError("query parameters must be an object");
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(object.size());
  for (const auto& [key, value] : object.items()) pairs.emplace_back(key, textOf(value));
  return string(pairs);
}

std::string URLEncodedSerialization::textOf(const runtime::Json& value) {
  switch (value.type()) {
    case runtime::Json::value_t::string:
      return value.get_ref<const std::string&>();
    case runtime::Json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    // Kept apart from the signed case, since a value above the int64_t maximum would not survive
    // that conversion.
    case runtime::Json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case runtime::Json::value_t::number_float:
      return runtime::doubleToString(value.get<double>());
    case runtime::Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case runtime::Json::value_t::null:
      return "";
    default:
      // Indent -1 keeps the JSON on one line. With the replace handler, invalid UTF-8 inside a
      // nested text becomes U+FFFD; the default handler would throw.
      return value.dump(-1, ' ', false, runtime::Json::error_handler_t::replace);
  }
}

}  // namespace foundation
