/*
 * Pins the hex format of NMBHexCryptor in both directions: bytes or text to hex, and hex back to
 * bytes or text. Malformed input gives an empty optional, while empty input decodes to an empty
 * result, so callers can tell the two apart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cryptology/nmb_hex_cryptor.hpp"
#include "cryptology/tests/test_support.hpp"

namespace cryptology {
namespace {

using testing::bytes;

TEST(HexCryptorTest, Encoding) {
  // Output is upper case with two digits a byte, so 0x0F keeps its leading zero.
  EXPECT_EQ(NMBHexCryptor::encodeHexData(Bytes{0x00, 0xAB, 0x0F, 0xFF}), "00AB0FFF");
  EXPECT_EQ(NMBHexCryptor::encodeHexData(Bytes{}), "");
  EXPECT_EQ(NMBHexCryptor::encodeHexString("A\xE8\xB7\xAF"), "41E8B7AF");
}

TEST(HexCryptorTest, Decoding) {
  // "abc" fails on its odd length alone; " 0" and "0x12" have an even length and fail on their
  // characters.
  const std::vector<std::pair<std::optional<std::string>, std::optional<Bytes>>> cases = {
      {std::nullopt, Bytes{}},     {"", Bytes{}},          {"00abFF", Bytes{0x00, 0xAB, 0xFF}},
      {"aBcD", Bytes{0xAB, 0xCD}}, {"abc", std::nullopt},  {"0g", std::nullopt},
      {" 0", std::nullopt},        {"0x12", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.value_or("<missing>"));
    EXPECT_EQ(NMBHexCryptor::decodeHexString(text), expected);
  }
}

TEST(HexCryptorTest, DecodingToText) {
  EXPECT_EQ(NMBHexCryptor::decodeHexToString("41e8b7af"), "A\xE8\xB7\xAF");
  EXPECT_EQ(NMBHexCryptor::decodeHexToString(""), "");
  EXPECT_EQ(NMBHexCryptor::decodeHexToString("FF"), std::nullopt);      // not UTF-8
  EXPECT_EQ(NMBHexCryptor::decodeHexToString("EDA080"), std::nullopt);  // a surrogate
  EXPECT_EQ(NMBHexCryptor::decodeHexToString("C0AF"), std::nullopt);    // overlong
  EXPECT_EQ(NMBHexCryptor::decodeHexToString("abc"), std::nullopt);
}

}  // namespace
}  // namespace cryptology
