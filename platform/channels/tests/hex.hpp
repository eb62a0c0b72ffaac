/*
 * Converts between byte vectors and readable hex text, so that tests can write and compare wire
 * bytes as strings.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/hex.hpp"

namespace channels::testing {

// "0c 01 ff" -> {0x0c, 0x01, 0xff}; spaces are ignored.
inline std::vector<std::uint8_t> hex(std::string_view text) {
  auto digit = [](char c) -> int {
    const int value = runtime::hexDigitValue(c);
    if (value < 0) throw std::invalid_argument("bad hex digit");
    return value;
  };
  std::vector<std::uint8_t> out;
  // -1 means no digit is pending, since 0 is a valid high digit. For "0c", high becomes 0, then 0
  // * 16 + 12 gives 0x0c. Spaces leave it alone, so "0 c" gives the same byte.
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    if (high < 0) {
      high = digit(c);
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + digit(c)));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

inline std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace channels::testing
