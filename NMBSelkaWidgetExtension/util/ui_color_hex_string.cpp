#include "NMBSelkaWidgetExtension/util/ui_color_hex_string.hpp"

#include <cstdint>
#include <string>

#include "platform/runtime/text.hpp"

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

// The length in bytes of the white space or line break that starts `text`, or 0: ASCII white
// space and the Unicode spaces and separators the platform's scanner skips.
std::size_t leadingSpaceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static constexpr std::string_view kSpaces[] = {"\xC2\x85", "\u00A0", "\u1680", "\u2000", "\u2001",
                                                 "\u2002",   "\u2003", "\u2004", "\u2005", "\u2006",
                                                 "\u2007",   "\u2008", "\u2009", "\u200A", "\u2028",
                                                 "\u2029",   "\u202F", "\u205F", "\u3000"};
  for (std::string_view space : kSpaces) {
    if (text.substr(0, space.size()) == space) return space.size();
  }
  return 0;
}

// The platform's hexadecimal text scanner: leading white space skipped, an optional "0x" or
// "0X", then hexadecimal digits up to the first other character; nothing when there is no digit.
std::optional<std::uint64_t> scanHex(std::string_view text) {
  while (const std::size_t n = leadingSpaceLength(text)) text.remove_prefix(n);
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  // The caller's text has 8 characters: at most 8 digits, no overflow.
  for (; digits < text.size() && hexDigitValue(text[digits]) >= 0; ++digits) {
    value = (value << 4) | static_cast<std::uint64_t>(hexDigitValue(text[digits]));
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ui::Color> UIColorWithHexString(std::string_view hexString) {
  std::string digits = removingOccurrences(removingOccurrences(hexString, "#"), "0x");
  // Lengths count characters, not bytes.
  if (runtime::graphemeCount(digits) == 6) digits += "ff";
  if (runtime::graphemeCount(digits) != 8) return std::nullopt;
  const std::optional<std::uint64_t> rgba = scanHex(digits);
  if (!rgba) return std::nullopt;
  const auto byte = [&](int shift) { return static_cast<int>((*rgba >> shift) & 0xFF); };
  return ui::Color::fromARGB(byte(0), byte(24), byte(16), byte(8));
}

}  // namespace selka
