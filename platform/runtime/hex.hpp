#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class HexCase { lower, upper };

// Two hex digits per byte, no separators.
std::string hexEncode(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::lower);
std::string hexEncode(std::string_view bytes, HexCase letters = HexCase::lower);

// The value of one hex digit (either case), or -1 for any other character.
constexpr int hexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of pairs of hex digits (either case); none for an odd count or any other
// character. "" gives no bytes.
std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text);

}  // namespace runtime
