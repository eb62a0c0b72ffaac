#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cryptology/bytes.hpp"

namespace cryptology {

// Hexadecimal conversions. Class operations only; safe on any thread.
class NMBHexCryptor {
 public:
  NMBHexCryptor() = delete;

  // Two upper-case digits per byte, high half first.
  static std::string encodeHexData(ByteView data);
  // encodeHexData of the text's UTF-8 bytes.
  static std::string encodeHexString(std::string_view text);
  // Even length, digits of either case; anything else gives none. Missing or empty: no bytes.
  static std::optional<Bytes> decodeHexString(std::optional<std::string_view> text);
  // decodeHexString read as UTF-8; none when decoding fails or the bytes are not UTF-8.
  static std::optional<std::string> decodeHexToString(std::optional<std::string_view> text);
};

}  // namespace cryptology
