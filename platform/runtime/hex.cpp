/*
 * Converts bytes to hexadecimal text in either letter case and back, rejecting malformed text as a
 * whole.
 */
#include "platform/runtime/hex.hpp"

namespace runtime {
namespace {

constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::string_view kUpperDigits = "0123456789ABCDEF";

}  // namespace

std::string hexEncode(std::span<const std::uint8_t> bytes, HexCase letters) {
  const std::string_view digits = letters == HexCase::upper ? kUpperDigits : kLowerDigits;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    // High half first: 0xA7 splits into 10 and 7, giving "a7" in lower case.
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
  }
  return out;
}

std::string hexEncode(std::string_view bytes, HexCase letters) {
  // Viewed as unsigned so that bytes from 0x80 up still give digit indexes between 0 and 15.
  return hexEncode(std::span<const std::uint8_t>(
                       reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   letters);
}

std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigitValue(text[i]);
    const int low = hexDigitValue(text[i + 1]);
    // One bad digit discards the whole result, whereas empty text decodes to an empty vector.
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>((high << 4) | low));
  }
  return out;
}

}  // namespace runtime
