/*
 * Wraps the runtime's JSON reads as the field readers of the records and supplies what an absent
 * key reads as: an empty text, the caller's number, 0.0 or false. Failures of nested reads travel
 * outwards through rethrowWithin, which throws a new error at each level with one more segment in
 * front.
 */
#include "module/models/record_json.hpp"

namespace app::record_json {

namespace json = runtime::json;

void rethrowWithin(std::string_view segment, const runtime::TypeError& error) {
  // Deep self-nesting makes long paths; the front tells where it went wrong.
  constexpr std::size_t kMaxPath = 240;
  std::string path(segment);
  if (const auto* read = dynamic_cast<const ReadError*>(&error)) {
    // Keys are joined by a dot, an index is not: "gadget" is wrapped by "[0]" to "[0].gadget",
    // then by "exchange_cost" to "exchange_cost[0].gadget". The inner path must not be empty,
    // since front() reads its first character.
    if (read->path().front() != '[') path += '.';
    path += read->path();
    if (path.size() > kMaxPath) path = path.substr(0, kMaxPath) + "...";
    throw ReadError(std::move(path), read->detail());
  }
  // The innermost level gets a plain TypeError; its message becomes the detail that outer levels
  // pass on unchanged.
  throw ReadError(std::move(path), error.message());
}

std::string indexSegment(std::size_t index) {
  std::string segment = "[";
  segment += std::to_string(index);
  segment += ']';
  return segment;
}

const Json& object(const Json& value, std::string_view record) {
  return json::asObject(value, record);
}

std::string text(const Json& object, std::string_view key) {
  auto value = json::optionalText(object, key);
  return value ? std::move(*value) : std::string();
}

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
  return json::optionalText(object, key);
}

std::string requiredText(const Json& object, std::string_view key) {
  return json::requiredText(object, key);
}

std::int64_t integer(const Json& object, std::string_view key, std::int64_t absent) {
  return json::optionalInt(object, key).value_or(absent);
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key) {
  return json::optionalInt(object, key);
}

double real(const Json& object, std::string_view key) {
  return json::optionalReal(object, key).value_or(0.0);
}

bool flag(const Json& object, std::string_view key) {
  return json::optionalBool(object, key).value_or(false);
}

std::optional<bool> optionalFlag(const Json& object, std::string_view key) {
  return json::optionalBool(object, key);
}

Json requiredList(const Json& object, std::string_view key) {
  return json::requiredList(object, key);
}

}  // namespace app::record_json
