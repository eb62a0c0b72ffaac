#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/painting/color.hpp"

namespace selka {

// A colour from a hex colour text as server payloads write it: every "#" and then every "0x"
// removed, "RRGGBB" (full opacity) or "RRGGBBAA". Every one of the digits must be a hex
// digit; anything else gives no colour, and the caller's fallback applies.
std::optional<ui::Color> UIColorWithHexString(std::string_view hexString);

}  // namespace selka
