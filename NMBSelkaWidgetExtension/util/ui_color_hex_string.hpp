#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/painting/color.hpp"

namespace selka {

// A colour from a hex colour text as server payloads write it: every "#" and then every "0x"
// removed, "RRGGBB" (full opacity) or "RRGGBBAA" (a length in characters). The 8 characters are
// read as the platform's scanner reads a hexadecimal number (leading white space and a "0X"
// skipped, digits up to the first other character), so "12zz5678" reads as 0x12; a text with
// no digit there, or of another length, gives no colour, and the caller's fallback applies.
std::optional<ui::Color> UIColorWithHexString(std::string_view hexString);

}  // namespace selka
