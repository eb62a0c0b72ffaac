/*
 * Turns one JSON entry into a checked FixtureEntry or throws at the first problem. Unknown keys
 * are refused before anything is read; then come method, path and query, the single reply key, and
 * last the status. The messages name only the key at fault, since the reader is not told which
 * file the entry came from.
 */
#include "host/fixture_api_server/fixture_entry.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/number_text.hpp"

namespace host {
namespace {

constexpr std::array<std::string_view, 5> kCommonKeys = {"method", "path", "query", "data",
                                                         "error"};
constexpr std::array<std::string_view, 2> kHttpKeys = {"status", "body"};

// Without HTTP replies, "status" and "body" count as unknown. That is why readFixtureEntry can
// later look for both without asking for the mode again.
bool isKnownKey(std::string_view key, FixtureReplies replies) {
  const auto in = [key](const auto& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  return in(kCommonKeys) || (replies == FixtureReplies::documentsOverHttp && in(kHttpKeys));
}

// A query value as the request's values are compared: texts as they are, numbers and flags in
// their text form.
std::string queryValueText(const runtime::Json& value, const std::string& key) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Unsigned goes before signed because is_number_integer holds for both, and a value above the
  // signed range would come out negative. The number 20 becomes "20" and so equals the text "20".
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_float()) return runtime::doubleToString(value.get<double>());
  throw runtime::TypeError("query \"" + key + "\" must be a text, a number or a flag");
}

}  // namespace

FixtureEntry readFixtureEntry(const runtime::Json& entry, FixtureReplies replies) {
  namespace json = runtime::json;
  json::asObject(entry, "the entry");
  for (const auto& [key, value] : entry.items()) {
    if (!isKnownKey(key, replies)) throw runtime::FormatException("unknown key \"" + key + "\"");
  }
  FixtureEntry fixture;
  fixture.method = json::optionalText(entry, "method");
  if (fixture.method) {
    // toupper is undefined for negative char values, hence the unsigned char parameter.
    std::transform(fixture.method->begin(), fixture.method->end(), fixture.method->begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  fixture.path = json::requiredText(entry, "path");
  // The empty test must come first, as front() on an empty string is undefined.
  if (fixture.path.empty() || fixture.path.front() != '/') {
    throw runtime::FormatException("\"path\" must start with \"/\"");
  }
  if (const runtime::Json* query = json::optionalObject(entry, "query")) {
    for (const auto& [key, value] : query->items()) {
      fixture.query.emplace_back(key, queryValueText(value, key));
    }
  }
  const bool hasData = entry.contains("data");
  const bool hasError = entry.contains("error");
  const bool hasBody = entry.contains("body");
  if (replies == FixtureReplies::documents) {
    // The two flags are equal when both keys are there and also when neither is, so one comparison
    // refuses both cases.
    if (hasData == hasError) throw runtime::FormatException("needs either \"data\" or \"error\"");
  } else if (int(hasData) + int(hasError) + int(hasBody) != 1) {
    throw runtime::FormatException("needs exactly one of \"data\", \"error\" and \"body\"");
  }
  if (hasBody) {
    fixture.kind = FixtureEntry::Kind::body;
    fixture.text = json::requiredText(entry, "body");
  } else {
    fixture.kind = hasError ? FixtureEntry::Kind::error : FixtureEntry::Kind::data;
    // `entry` is const, so [] must not be used on a missing key; the checks above ensure that the
    // chosen one exists.
    fixture.document = hasError ? entry["error"] : entry["data"];
  }
  if (const auto status = entry.find("status"); status != entry.end()) {
    // The range is checked on 64 bits before narrowing: 4294967496 is refused, where a cast to a
    // 32-bit int would first turn it into 200.
    if (!status->is_number_integer() || status->get<std::int64_t>() < 200 ||
        status->get<std::int64_t>() > 599) {
      throw runtime::FormatException("\"status\" must be an integer from 200 to 599");
    }
    fixture.status = static_cast<int>(status->get<std::int64_t>());
  }
  return fixture;
}

}  // namespace host
