/*
 * Reads links out of JSON objects; the optional form settles the missing or null case itself and
 * leaves a present value to the required form, so a bad link throws in both.
 */
#include "NMBSelkaWidgetExtension/hot_rank/hot_rank_json.hpp"

#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"

namespace selka::hot_rank_json {

foundation::URL requiredURL(const runtime::Json& object, std::string_view key) {
  const std::string text = runtime::json::requiredText(object, key);
  // The empty text skips the parser and ends in the same exception as a text that does not parse.
  auto url = text.empty() ? std::nullopt : foundation::URL::URLWithString(text);
  if (!url) throw runtime::FormatException("\"" + std::string(key) + "\" is not a URL");
  return *std::move(url);
}

std::optional<foundation::URL> optionalURL(const runtime::Json& object, std::string_view key) {
  if (runtime::json::field(object, key) == nullptr) return std::nullopt;
  return requiredURL(object, key);
}

}  // namespace selka::hot_rank_json
