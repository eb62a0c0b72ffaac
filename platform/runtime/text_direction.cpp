/*
 * Walks UTF-8 text one code point at a time with ICU and returns at the first strong character met
 * while no isolate is open.
 */
#include "platform/runtime/text_direction.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace runtime {

StrongDirection firstStrongDirection(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  int isolates = 0;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT reports malformed bytes as a negative value and has already moved i past them, so
    // the loop still advances.
    if (c < 0) continue;
    switch (u_charDirection(c)) {
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE:
        ++isolates;
        break;
      case U_POP_DIRECTIONAL_ISOLATE:
        // An unmatched PDI must not take the count below zero.
        if (isolates > 0) --isolates;
        break;
      case U_LEFT_TO_RIGHT:
        if (isolates == 0) return StrongDirection::leftToRight;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        if (isolates == 0) return StrongDirection::rightToLeft;
        break;
      default:
        break;
    }
  }
  return StrongDirection::none;
}

}  // namespace runtime
