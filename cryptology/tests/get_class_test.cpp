/*
 * Checks NMBGetClass, which turns a name and masked bytes into text, or into none when the
 * unmasked bytes are not UTF-8. A fixed sample pins the exact result, and the build's own settings
 * then go through the same two steps: hex to bytes, bytes to text.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/build_settings.hpp"
#include "cryptology/nmb_get_class.hpp"
#include "cryptology/nmb_hex_cryptor.hpp"

namespace cryptology {
namespace {

// Holds 32 bytes, one for each character of the expected text. value() throws on bad hex, so a
// typo here stops the program before any test runs.
const Bytes kMasked = NMBHexCryptor::decodeHexString(
                          "1cb880db34eb0a7de819f1038c63db6a5f45dd3e3f3c3d3233305a5b58595e5f")
                          .value();

TEST(GetClassTest, UnmasksWithTheLastDigestByteFromPosition19On) {
  EXPECT_EQ(NMBGetClass("abcdefghijk", kMasked), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  EXPECT_EQ(NMBGetClass("abcdefghijk", Bytes{}), "");
}

TEST(GetClassTest, InvalidUtf8GivesNone) {
  Bytes masked = kMasked;
  // The byte is 'A' XORed with its mask, so XOR with 'A' cancels the letter and the mask need not
  // be known here.
  masked[0] ^= 'A' ^ 0xFF;  // the first output byte becomes 0xFF
  EXPECT_EQ(NMBGetClass("abcdefghijk", masked), std::nullopt);
  EXPECT_EQ(NMBGetClass("another name", kMasked), std::nullopt);
}

// Any build's settings must unmask to a 32-character key and a 16-character secret. The values
// are never printed.
TEST(GetClassTest, BuildSettingsUnmaskToKeyMaterial) {
  const auto apiKey = NMBHexCryptor::decodeHexString(settings::kApiKeyMaskedHex);
  const auto secret = NMBHexCryptor::decodeHexString(settings::kSecretMaskedHex);
  // Must be an assert, since both optionals are dereferenced below.
  ASSERT_TRUE(apiKey && secret) << "masked settings are not hex";
  const auto apiKeyText = NMBGetClass(settings::kKeyName, *apiKey);
  const auto secretText = NMBGetClass(settings::kKeyName, *secret);
  ASSERT_TRUE(apiKeyText && secretText) << "masked settings do not unmask to UTF-8";
  // Comparing only lengths keeps the unmasked text out of a failure message.
  EXPECT_EQ(apiKeyText->size(), 32u);
  EXPECT_EQ(secretText->size(), 16u);
}

TEST(GetClassTest, DevelopmentDefaultsAreTheFakeValues) {
  constexpr std::string_view kDefaultApiKeyMasked =
      "4f5fbfe660b569bd5c0cea7b51a3de4f1142dd8dccd1d1d1d1d1d1d1d1d1d199";
  constexpr std::string_view kDefaultSecretMasked = "4fd7d44146dbf3460fe9c6c12832ecce";
  if (settings::kKeyName != "devkeyname0" || settings::kApiKeyMaskedHex != kDefaultApiKeyMasked ||
      settings::kSecretMaskedHex != kDefaultSecretMasked) {
    GTEST_SKIP() << "built with non-default key settings";
  }
  EXPECT_EQ(NMBGetClass(settings::kKeyName,
                        NMBHexCryptor::decodeHexString(settings::kApiKeyMaskedHex).value()),
            "dev-api-key-not-real-0000000000x");
  EXPECT_EQ(NMBGetClass(settings::kKeyName,
                        NMBHexCryptor::decodeHexString(settings::kSecretMaskedHex).value()),
            "dev-secret-00000");
}

}  // namespace
}  // namespace cryptology
