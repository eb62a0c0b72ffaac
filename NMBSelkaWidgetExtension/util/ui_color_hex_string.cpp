#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"

#include <cstdint>
#include <string>

namespace selka {
namespace {

// Every non-overlapping occurrence, left to right, in one pass.
std::string removingOccurrences(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, start)) {
    out.append(text.substr(start, at - start));
    start = at + what.size();
  }
  out.append(text.substr(start));
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<ui::Color> UIColorWithHexString(std::string_view hexString) {
  std::string digits = removingOccurrences(removingOccurrences(hexString, "#"), "0x");
  if (digits.size() == 6) digits += "ff";
  // Byte counts equal character counts here: a text with a character outside ASCII has a digit
  // that is not hex and gives no colour whatever its length.
  if (digits.size() != 8) return std::nullopt;
  std::uint32_t rgba = 0;
  for (const char c : digits) {
    const int value = hexDigitValue(c);
    if (value < 0) return std::nullopt;
    rgba = (rgba << 4) | static_cast<std::uint32_t>(value);
  }
  const auto byte = [&](int shift) { return static_cast<int>((rgba >> shift) & 0xFF); };
  return ui::Color::fromARGB(byte(0), byte(24), byte(16), byte(8));
}

}  // namespace selka
