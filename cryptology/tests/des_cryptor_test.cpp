/*
 * Checks DES encryption against a known value, then its padding, key handling, size limit on
 * decryption and failures. Where a failure is expected the log is captured as well, because the
 * result only says that there is none, while the logged status tells the causes apart. Loading the
 * legacy provider happens once and lasts for the whole process, so the test that watches it runs
 * in a process of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cryptology/nmb_des_cryptor.hpp"
#include "cryptology/nmb_encryptor.hpp"
#include "cryptology/openssl_context.hpp"
#include "cryptology/tests/test_support.hpp"

namespace cryptology {
namespace {

using testing::bytes;
using testing::CapturedLog;
using testing::hex;

TEST(DesCryptorTest, KnownValueAndRoundTrip) {
  const NMBDesCryptor cryptor("12345678");
  const auto encrypted = cryptor.encrypt(bytes("01234567"));
  ASSERT_TRUE(encrypted) << "DES needs OpenSSL's legacy provider";
  // Eight bytes in, sixteen out: a text of whole blocks gets one more block of padding.
  EXPECT_EQ(hex(*encrypted), "8bb47a0cf0a9626dfeb959b7d4642fcb");
  EXPECT_EQ(cryptor.decrpyt(*encrypted), bytes("01234567"));
  // Only the first 8 key bytes count.
  EXPECT_EQ(NMBDesCryptor("12345678 and more").encrypt(bytes("01234567")), encrypted);
}

// The legacy provider costs memory that only DES needs: a process that hashes, MACs and
// encrypts with AES never loads it. Run in a fresh process, so no earlier test has used DES.
TEST(DesCryptorDeathTest, LegacyProviderLoadsOnlyForDes) {
  // The threadsafe style starts the test binary anew for the child instead of only forking, so a
  // provider loaded by earlier tests is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's exit code carries the verdict. The order within the && chain matters: the provider
  // must still be absent after the HMAC and AES calls and present after the DES call.
  EXPECT_EXIT(
      {
        bool ok = NMBEncryptor::HMACSHA1ForText("text", "key").has_value() &&
                  NMBEncryptor::AES128EncryptWithKey("key", "iv", bytes("data")).has_value() &&
                  !detail::legacyProviderLoaded();
        ok = ok && NMBDesCryptor("12345678").encrypt(bytes("01234567")).has_value() &&
             detail::legacyProviderLoaded();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DesCryptorTest, OutputLengths) {
  const NMBDesCryptor cryptor("12345678");
  // The output is the next multiple of 8 above the input, 8 * (plain / 8 + 1): 7 gives 8, but 8
  // gives 16.
  const std::vector<std::pair<std::size_t, std::size_t>> lengths = {
      {0, 8}, {7, 8}, {8, 16}, {15, 16}, {1016, 1024}, {1024, 1032}};
  for (const auto& [plain, cipher] : lengths) {
    const auto encrypted = cryptor.encrypt(Bytes(plain, 0x5A));
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(encrypted->size(), cipher) << plain;
  }
}

TEST(DesCryptorTest, KeyField) {
  NMBDesCryptor cryptor("cl\xC3\xA9-1234");
  // The accented letter takes two bytes, so this key has nine; key() returns them all although
  // encryption uses only eight.
  EXPECT_EQ(cryptor.key(), bytes("cl\xC3\xA9-1234"));
  const auto before = cryptor.encrypt(bytes("x"));
  cryptor.setKey(bytes("12345678"));
  EXPECT_EQ(cryptor.key(), bytes("12345678"));
  EXPECT_NE(cryptor.encrypt(bytes("x")), before);
}

TEST(DesCryptorTest, DecryptionFitsIn1024Bytes) {
  const NMBDesCryptor cryptor("12345678");
  const Bytes plain(1016, 0x33);
  const CapturedLog log;
  EXPECT_EQ(cryptor.decrpyt(cryptor.encrypt(plain).value()), plain);
  // 1024 plain bytes encrypt to 1032, which decryption refuses, while the 1016 above encrypt to
  // exactly 1024 and pass. A single log line for both calls shows that the first one logged
  // nothing.
  EXPECT_EQ(cryptor.decrpyt(cryptor.encrypt(Bytes(1024, 0x33)).value()), std::nullopt);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"error code -4301"});
}

TEST(DesCryptorTest, FailuresGiveNoneAndLogOnlyTheStatus) {
  struct Case {
    const char* name;
    std::string key;
    bool encrypt;
    Bytes data;
    std::string logged;
  };
  const NMBDesCryptor reference("12345678");
  Bytes badPadding = reference.encrypt(bytes("01234567")).value();
  // One flipped bit garbles the whole last block on decryption, and for this 8-byte text that
  // block is all padding.
  badPadding.back() ^= 0x01;
  const std::vector<Case> cases = {
      {"short key, encrypt", "1234567", true, bytes("data"), "error code -4310"},
      {"short key, decrypt", "1234567", false, Bytes(8, 0), "error code -4310"},
      {"empty key", "", true, bytes("data"), "error code -4310"},
      {"not whole blocks", "12345678", false, Bytes(12, 0), "error code -4303"},
      {"bad padding", "12345678", false, badPadding, "error code -4304"},
      {"empty ciphertext", "12345678", false, Bytes{}, "error code -4304"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own capture, opened before the cryptor is built, so a line logged during
    // construction would count too.
    const CapturedLog log;
    NMBDesCryptor cryptor(c.key);
    const auto result = c.encrypt ? cryptor.encrypt(c.data) : cryptor.decrpyt(c.data);
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
    EXPECT_EQ(cryptor.key(), bytes(c.key));
  }
}

}  // namespace
}  // namespace cryptology
