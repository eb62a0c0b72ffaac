/*
 * Converts bytes or text to and from hexadecimal; the text forms go through the byte forms, so
 * both follow the same digit rules.
 */
#include "cryptology/nmb_hex_cryptor.hpp"

#include "platform/runtime/hex.hpp"

namespace cryptology {

std::string NMBHexCryptor::encodeHexData(ByteView data) {
  return runtime::hexEncode(data, runtime::HexCase::upper);
}

std::string NMBHexCryptor::encodeHexString(std::string_view text) {
  return encodeHexData(bytesOf(text));
}

std::optional<Bytes> NMBHexCryptor::decodeHexString(std::optional<std::string_view> text) {
  // A missing text gives an engaged but empty result, so decodeHexToString does not take it for a
  // decoding failure.
  if (!text) return Bytes{};
  return runtime::hexDecode(*text);
}

std::optional<std::string> NMBHexCryptor::decodeHexToString(std::optional<std::string_view> text) {
  const auto bytes = decodeHexString(text);
  if (!bytes || !isValidUtf8(ByteView(*bytes))) return std::nullopt;
  return textOf(*bytes);
}

}  // namespace cryptology
