/*
 * Pins the exact output of the hash, HMAC, Base64 and AES helpers with known values, then probes
 * the edges where their rules change: block sizes, embedded NULs, stray characters, over-long keys
 * and trailing zeros. The helpers are static, so the tests share no object; the one effect looked
 * for between calls is a MAC key carried over on the same thread. Failures are expected as an
 * empty optional, except for a missing Base64 text, which raises an error.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cryptology/nmb_encryptor.hpp"
#include "cryptology/tests/test_support.hpp"
#include "platform/runtime/errors.hpp"

namespace cryptology {
namespace {

using testing::bytes;
using testing::hex;

TEST(EncryptorTest, Sha1Text) {
  // With one argument the name means a plain SHA-1, with two an HMAC. A missing text and an empty
  // one both hash zero bytes and so share a digest.
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText(std::nullopt),
            "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Two characters of three UTF-8 bytes each: the digest covers the six bytes, not the characters.
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText("\xE8\xB7\xAF\xE5\xBE\x84"),
            "9132e087f1bf1ec918d99ba611cc565ee51c54d8");
}

TEST(EncryptorTest, HmacSha1Base64) {
  // The 20-byte MAC is six groups of three bytes and two bytes over, hence 27 Base64 characters
  // and one "=".
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText("what do ya want for nothing?", "Jefe"),
            "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText("", ""), "+9sdGxiqbAgyS31ktx+3Y3BpDh0=");
  // Text and key end at their first NUL.
  using namespace std::string_view_literals;
  // The sv suffix keeps the bytes after the NUL in the view. A plain literal would already be cut
  // there on conversion, and the helper's own cut would go untested.
  EXPECT_EQ(NMBEncryptor::HMACSHA1ForText("what do ya want for nothing?\0tail"sv, "Jefe\0x"sv),
            "7/zfauXrL6LSdBbV8YTfnCWafHk=");
}

// A MAC keeps its key between calls on a thread: every change of key, back and forth, an empty
// key included, must still give each key's own MAC.
TEST(EncryptorTest, HmacSha1KeyChangesBetweenCalls) {
  const std::string rfcKey(20, '\x0b');
  // The order of the rows is the test: away from a key and back to it, the same key twice in a
  // row, then into, out of and back to the empty key. Sorting or merging rows would lose these
  // transitions.
  const struct {
    const char* text;
    std::string key;
    const char* mac;
  } calls[] = {
      {"what do ya want for nothing?", "Jefe", "7/zfauXrL6LSdBbV8YTfnCWafHk="},
      {"Hi There", rfcKey, "thcxhlUFcmTii8C2+zeMjvFGvgA="},
      {"what do ya want for nothing?", "Jefe", "7/zfauXrL6LSdBbV8YTfnCWafHk="},
      {"what do ya want for nothing?", "Jefe", "7/zfauXrL6LSdBbV8YTfnCWafHk="},
      {"", "", "+9sdGxiqbAgyS31ktx+3Y3BpDh0="},
      {"Hi There", rfcKey, "thcxhlUFcmTii8C2+zeMjvFGvgA="},
      {"", "", "+9sdGxiqbAgyS31ktx+3Y3BpDh0="},
  };
  int n = 0;
  for (const auto& c : calls) {
    // The row number is traced because texts and keys repeat and would not tell which call failed.
    SCOPED_TRACE(n++);
    EXPECT_EQ(NMBEncryptor::HMACSHA1ForText(c.text, c.key), c.mac);
  }
}

// Keys and texts of every length class the MAC treats apart: a key shorter than SHA-1's block, of
// exactly a block, longer (hashed first); texts within one block and across several (RFC 2202's
// cases among them).
TEST(EncryptorTest, HmacSha1OfKeysAndTextsAroundTheBlockSize) {
  // SHA-1 works on blocks of 64 bytes, so keys of 63, 64 and 65 bytes sit on both sides of the
  // limit above which a key is hashed first. Among the texts, 55 bytes is the longest that still
  // shares its block with SHA-1's 9 bytes of minimum padding (55 + 9 = 64); 64 bytes need a second
  // block.
  const struct {
    std::string text;
    std::string key;
    const char* mac;
  } cases[] = {
      {"Test Using Larger Than Block-Size Key - Hash Key First", std::string(80, '\xaa'),
       "qkrl4VJy0A6VcFY3zoo7Ve1AIRI="},
      {"Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       std::string(80, '\xaa'), "6OmdD0UjfXhta7qnllx4CLv/GpE="},
      {std::string(50, '\xdd'), std::string(20, '\xaa'), "El1zQrmsEc2Ro5r0iqF7T2PxddM="},
      {std::string(50, '\xcd'),
       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
       "\x17\x18\x19",
       "TJAH9AJiUMa8hBT5v1DIbC1yNdo="},
      {std::string(200, 'x'), std::string(64, 'k'), "IEqIlj+otg4epmfDwtneAOfCNb8="},
      {std::string(55, 'x'), std::string(65, 'k'), "qlSSiKRjwpT8ahNQAKT100VyTc4="},
      {std::string(64, 'x'), std::string(63, 'k'), "axGycRdmP1MOMjwF372UXiJ/8sc="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.size());
    EXPECT_EQ(NMBEncryptor::HMACSHA1ForText(c.text, c.key), c.mac);
  }
}

TEST(EncryptorTest, Base64Encoding) {
  // The prefixes of "foobar" run twice through the three remainders of length by 3, giving two,
  // one and no "=". The last row reaches the two symbols that are neither letters nor digits: FB
  // FF splits into 62, 63 and 60, which are "+", "/" and "8".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(NMBEncryptor::base64EncodingWithNSData(bytes(plain)), encoded);
  }
}

TEST(EncryptorTest, Base64Decoding) {
  // Four characters carry three bytes. In "Zm9vY" the fifth brings only 6 bits, too few for a
  // byte, so the whole text is refused. In "Zh==" the two characters bring 12 bits: the first 8
  // are "f" and the other 4 are dropped, although they are not zero.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"", ""},
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\r\nYmFy", "foobar"},
      {" Z m\t9\vv\f", "foo"},
      {"Zm=9v", "foo"},   // "=" is skipped anywhere
      {" =\t=\r\n", ""},  // only white space and "="
      {"Zg==", "f"},
      {"Zg", "f"},
      {"Zm8", "fo"},
      {"Zh==", "f"},  // leftover low bits are ignored
      {"+/8=", "\xFB\xFF"},
      {"Zm9vY", std::nullopt},  // one character left over
      {"Z", std::nullopt},
      {"Zm9v!", std::nullopt},
      {"Zm9v-_", std::nullopt},  // the URL-safe alphabet is not accepted
      {"Zm9v\xC3\xA9", std::nullopt},
      {std::string("Zm9v\0", 5), std::nullopt},
  };
  for (const auto& [text, plain] : cases) {
    SCOPED_TRACE(text);
    const auto decoded = NMBEncryptor::dataWithBase64EncodedString(text);
    if (plain) {
      EXPECT_EQ(decoded, bytes(*plain));
    } else {
      EXPECT_EQ(decoded, std::nullopt);
    }
  }
}

TEST(EncryptorTest, Base64RoundTripsEveryByte) {
  Bytes all;
  // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  // 37 leaves 1 when divided by 3, so the lengths 0, 37, 74 and so on take turns at needing no,
  // two and one "=".
  for (std::size_t length = 0; length <= all.size(); length += 37) {
    const Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
    const auto text = NMBEncryptor::base64EncodingWithNSData(part);
    ASSERT_TRUE(text);
    EXPECT_EQ(NMBEncryptor::dataWithBase64EncodedString(*text), part);
  }
}

TEST(EncryptorTest, Base64DecodingOfMissingTextRaises) {
  try {
    NMBEncryptor::dataWithBase64EncodedString(std::nullopt);
    // Reached only when the call above returns normally; without it a missing error would let the
    // test pass.
    FAIL() << "no error raised";
  } catch (const runtime::ArgumentError& error) {
    EXPECT_EQ(error.message(), "");
  }
}

TEST(EncryptorTest, AesKnownValueAndLengths) {
  // Key and IV are filled with zeros to 16 bytes, and "hello" gets 11 zero bytes, which makes one
  // block.
  EXPECT_EQ(hex(NMBEncryptor::AES128EncryptWithKey("key", "iv", bytes("hello")).value()),
            "e5712070e49443b49020304237f1a60f");
  // The size is 16 * (plain / 16 + 1): 15 bytes fit in one block, while 16 already need a second
  // one made up of zeros.
  const std::vector<std::pair<std::size_t, std::size_t>> lengths = {{0, 16},  {1, 16},  {15, 16},
                                                                    {16, 32}, {17, 32}, {32, 48}};
  for (const auto& [plain, cipher] : lengths) {
    const auto encrypted =
        NMBEncryptor::AES128EncryptWithKey("0123456789abcdef", "fedcba9876543210", Bytes(plain, 7));
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(encrypted->size(), cipher) << plain;
  }
}

TEST(EncryptorTest, AesDecryptionKeepsTheTrailingZeroRule) {
  const std::string key = "0123456789abcdef";
  const std::string iv = "fedcba9876543210";
  struct Case {
    Bytes plain;
    Bytes decrypted;
  };
  // Decryption can't tell added zeros from the data's own and drops 15 at most. Sixteen bytes of
  // text grow to 32, lose 15 and come back as 17, with one zero left over. "ab" with two zeros of
  // its own is filled to 16, and all 14 zeros go, its own included.
  const std::vector<Case> cases = {
      {bytes("fifteen bytes!!"), bytes("fifteen bytes!!")},
      {bytes("sixteen bytes!!!"), bytes(std::string("sixteen bytes!!!\0", 17))},
      {Bytes(15, 0), Bytes(1, 0)},   // plain result: 16 zero bytes
      {Bytes(16, 0), Bytes(17, 0)},  // plain result: 32 zero bytes
      {bytes(std::string("ab\0\0", 4)), bytes("ab")},
      {Bytes{}, Bytes(1, 0)},
  };
  for (const auto& c : cases) {
    const auto encrypted = NMBEncryptor::AES128EncryptWithKey(key, iv, c.plain);
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(NMBEncryptor::AES128DecryptWithKey(key, iv, *encrypted), c.decrypted);
  }
  // No ciphertext is zero whole blocks and decrypts to no bytes, which is a success; 15 bytes are
  // not a whole block and give none.
  EXPECT_EQ(NMBEncryptor::AES128DecryptWithKey(key, iv, Bytes{}), Bytes{});
  EXPECT_EQ(NMBEncryptor::AES128DecryptWithKey(key, iv, Bytes(15, 1)), std::nullopt);
}

TEST(EncryptorTest, AesKeyAndIvLongerThan16BytesGiveNone) {
  const Bytes data = bytes("data");
  // Nine two-byte letters, 18 bytes: fewer than 16 characters, yet too long as a key, which shows
  // that bytes are counted. Dropping the first letter with substr(2) leaves exactly 16.
  const std::string e9 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  EXPECT_TRUE(NMBEncryptor::AES128EncryptWithKey("0123456789abcdef", "0123456789abcdef", data));
  EXPECT_TRUE(NMBEncryptor::AES128EncryptWithKey(e9.substr(2), "", data));  // 16 UTF-8 bytes
  EXPECT_EQ(NMBEncryptor::AES128EncryptWithKey(e9, "", data), std::nullopt);
  EXPECT_EQ(NMBEncryptor::AES128EncryptWithKey("0123456789abcdefg", "", data), std::nullopt);
  EXPECT_EQ(NMBEncryptor::AES128EncryptWithKey("", "0123456789abcdefg", data), std::nullopt);
  // The ciphertext is one whole block, so its length can't be the reason for the refusal; only the
  // 17-byte key, or the IV in the next check, can.
  EXPECT_EQ(NMBEncryptor::AES128DecryptWithKey("0123456789abcdefg", "", Bytes(16, 0)),
            std::nullopt);
  EXPECT_EQ(NMBEncryptor::AES128DecryptWithKey("", "0123456789abcdefg", Bytes(16, 0)),
            std::nullopt);
}

}  // namespace
}  // namespace cryptology
