#include "cryptology/nmb_hex_cryptor.hpp"

namespace cryptology {
namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string NMBHexCryptor::encodeHexData(ByteView data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (const std::uint8_t byte : data) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

std::string NMBHexCryptor::encodeHexString(std::string_view text) {
  return encodeHexData(bytesOf(text));
}

std::optional<Bytes> NMBHexCryptor::decodeHexString(std::optional<std::string_view> text) {
  if (!text || text->empty()) return Bytes{};
  if (text->size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text->size() / 2);
  for (std::size_t i = 0; i < text->size(); i += 2) {
    const int high = digitValue((*text)[i]);
    const int low = digitValue((*text)[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>((high << 4) | low));
  }
  return out;
}

std::optional<std::string> NMBHexCryptor::decodeHexToString(std::optional<std::string_view> text) {
  const auto bytes = decodeHexString(text);
  if (!bytes || !isValidUtf8(ByteView(*bytes))) return std::nullopt;
  return textOf(*bytes);
}

}  // namespace cryptology
