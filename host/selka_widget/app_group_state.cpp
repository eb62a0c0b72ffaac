/*
 * Seeds a settings suite from a JSON file, so that a run starts from chosen stored values. The
 * file is read, decoded and checked to be an object first; then the container folder is made and
 * the suite opened, and the keys are walked one by one, each value converted and stored before the
 * next is looked at. Errors leave as exceptions, and the keys handled before a failing one stay
 * written.
 */
#include "host/selka_widget/app_group_state.hpp"

#include <cmath>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/property_list_serialization.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/json_reads.hpp"

namespace host {
namespace {

foundation::PropertyValue typedValue(const runtime::Json& typedValueJson, runtime::Instant now,
                                     const std::string& what) {
  namespace json = runtime::json;
  json::asObject(typedValueJson, what);
  // Exactly one member makes begin() valid to dereference and the type unambiguous: {} and
  // {"text": "a", "bool": true} both throw.
  if (typedValueJson.size() != 1)
    throw runtime::FormatException(what + " must have exactly one type key");
  const auto entry = typedValueJson.begin();
  const std::string type = entry.key();
  const runtime::Json& value = entry.value();
  if (type == "text") return json::asText(value, what);
  if (type == "integer") return json::asInt(value, what);
  if (type == "real") return json::asReal(value, what);
  if (type == "bool") return json::asBool(value, what);
  if (type == "json") {
    const std::string text = runtime::json::encode(value);
    return foundation::Data(text.begin(), text.end());
  }
  if (type == "list" || type == "map") {
    // Stored as the suite's own list or map, as the host stores the event log.
    if (type == "list" ? !value.is_array() : !value.is_object()) {
      throw runtime::FormatException(what + ": a " + type + " must be a JSON " +
                                     (type == "list" ? "array" : "object"));
    }
    auto stored = foundation::PropertyListSerialization::propertyListWithJson(value);
    if (!stored) {
      throw runtime::FormatException(what + ": a " + type +
                                     " holds a null or nests too deep for the suite");
    }
    return *std::move(stored);
  }
  if (type == "date") {
    double offset = 0;
    // The string "now" leaves the offset at 0; every other value must pass asReal.
    if (!(value.is_string() && value.get<std::string>() == "now"))
      offset = json::asReal(value, what);
    // This must come before llround, whose result is unspecified for NaN and infinity. The bound
    // also keeps the product in range: 1e9 seconds are 1e15 microseconds, which fits in 64 bits.
    // An offset of -12.5 gives -12500000 microseconds.
    if (!std::isfinite(offset) || std::fabs(offset) > 1e9) {
      throw runtime::FormatException(what + ": the date is too far from now");
    }
    const auto micros = static_cast<std::int64_t>(std::llround(offset * 1e6));
    return foundation::Date::fromInstant(now + runtime::Duration(micros));
  }
  throw runtime::FormatException(what + ": unknown type \"" + type + "\"");
}

}  // namespace

void writeAppGroupState(const std::filesystem::path& file, const std::string& suiteName,
                        runtime::Instant now) {
  const auto bytes = foundation::FileManager::defaultManager().contentsAtPath(file);
  if (!bytes) throw runtime::ArgumentError("cannot read " + file.string());
  runtime::Json state;
  try {
    state = runtime::json::decode(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    runtime::json::asObject(state, file.string());
  } catch (const runtime::Error& e) {
    throw runtime::FormatException(file.string() + ": " + e.toString());
  }
  if (const auto root = foundation::FileManager::defaultManager().appGroupContainersRoot()) {
    std::error_code ec;
    // With ec passed, a failure does not throw here, and a folder that already exists is no error;
    // the check on the opened suite below decides whether the run goes on.
    std::filesystem::create_directories(*root / suiteName, ec);
  }
  const auto suite = foundation::UserDefaults::initWithSuiteName(suiteName);
  if (!suite) throw runtime::StateError("the app-group suite " + suiteName + " does not open");
  for (auto it = state.begin(); it != state.end(); ++it) {
    const std::string key = it.key();
    const runtime::Json& typedValueJson = it.value();
    const std::string what = file.string() + ": \"" + key + "\"";
    // Handled before typedValue, which knows no "remove" type and would throw for it.
    if (typedValueJson.is_object() && typedValueJson.size() == 1 &&
        typedValueJson.contains("remove")) {
      suite->removeObjectForKey(key);
      continue;
    }
    // The conversion runs first, so a malformed value throws before anything is stored under its
    // key.
    if (!suite->setObject(typedValue(typedValueJson, now, what), key)) {
      throw runtime::StateError(what + " could not be stored");
    }
  }
}

}  // namespace host
