#pragma once

// Field forms of the co-funding records that the content records' helpers do not have.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/json.hpp"

namespace app::funding_json {

// A list of texts; a missing or null list fails, and so does an element that is not a text.
std::vector<std::string> requiredTextList(const runtime::Json& object, std::string_view key);
// The same, but a missing or null list reads as none.
std::optional<std::vector<std::string>> optionalTextList(const runtime::Json& object,
                                                         std::string_view key);

}  // namespace app::funding_json
