#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/url.hpp"
#include "platform/runtime/json.hpp"

namespace selka::hot_rank_json {

// The URL under `key`: a JSON text that parses as a URL (the empty text does not). Throws
// runtime::TypeError when it is missing or not a text, runtime::FormatException when it is no URL.
foundation::URL requiredURL(const runtime::Json& object, std::string_view key);
// The same, or none when the key is missing or null.
std::optional<foundation::URL> optionalURL(const runtime::Json& object, std::string_view key);

}  // namespace selka::hot_rank_json
