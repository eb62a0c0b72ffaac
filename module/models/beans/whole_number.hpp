#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app::beans_json {

// A text read as a decimal whole number: an optional sign and digits, surrounding white space
// ignored. None for anything else and for a number outside 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text);

}  // namespace app::beans_json
