#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/painting/color.hpp"

namespace app {

// A colour from a server's colour text: six hex digits (red, green, blue; made opaque) or eight
// (alpha, red, green, blue), either case, every "#" ignored. Other lengths are read as one
// number unchanged, so "F90" is a transparent colour.
class HexColor : public ui::Color {
 public:
  // Throws runtime::FormatException for a text that is not a base-16 number (also the empty
  // text, and a number beyond 64 bits).
  explicit HexColor(std::string_view hexColor);

  // The colour, or none where the constructor would throw: for callers that have a fallback.
  static std::optional<ui::Color> tryParse(std::string_view hexColor);

 private:
  static std::uint32_t getColorFromHex(std::string_view hexColor);
};

}  // namespace app
