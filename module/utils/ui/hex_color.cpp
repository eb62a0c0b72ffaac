#include "module/utils/ui/hex_color.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/hex.hpp"

namespace app {

namespace {

// The value of the digits, or none for an empty text, a non-digit or more than 64 bits.
std::optional<std::uint64_t> parseHexNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = runtime::hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::optional<std::uint32_t> colorValue(std::string_view hexColor) {
  std::string digits;
  digits.reserve(hexColor.size() + 2);
  for (char c : hexColor) {
    if (c != '#') digits.push_back(c);
  }
  if (digits.size() == 6) digits.insert(0, "FF");
  const auto number = parseHexNumber(digits);
  if (!number) return std::nullopt;
  // The colour keeps the low 32 bits of the number, as the toolkit's colour does.
  return static_cast<std::uint32_t>(*number & 0xFFFFFFFFu);
}

}  // namespace

HexColor::HexColor(std::string_view hexColor) : ui::Color(getColorFromHex(hexColor)) {}

std::uint32_t HexColor::getColorFromHex(std::string_view hexColor) {
  const auto value = colorValue(hexColor);
  if (!value) throw runtime::FormatException("Invalid radix-16 number: " + std::string(hexColor));
  return *value;
}

std::optional<ui::Color> HexColor::tryParse(std::string_view hexColor) {
  const auto value = colorValue(hexColor);
  if (!value) return std::nullopt;
  return ui::Color(*value);
}

}  // namespace app
