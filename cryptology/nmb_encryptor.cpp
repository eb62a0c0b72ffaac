/*
 * Provides SHA-1 and HMAC-SHA1 of texts, AES-128-CBC with zero padding, and Base64 in both
 * directions. Both AES methods go through aesRun, which leaves padding to them: encryption adds
 * the zeros beforehand and decryption trims them afterwards. The keyed HMAC uses state kept per
 * thread and passes its result through the Base64 encoder. Failures give an empty optional, except
 * that decoding an absent Base64 text throws.
 */
#include "cryptology/nmb_encryptor.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "cryptology/cipher_run.hpp"
#include "cryptology/keyed_hmac_sha1.hpp"
#include "cryptology/openssl_context.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/hex.hpp"

namespace cryptology {
namespace {

constexpr std::size_t kAesBlock = 16;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kSkip = -2;

// Built at compile time. Every byte starts as invalid, then the alphabet gets its 6-bit values,
// and whitespace and '=' are marked to be passed over.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r', '='}) {
    table[static_cast<unsigned char>(c)] = kSkip;
  }
  return table;
}
constexpr std::array<std::int8_t, 256> kDecodeTable = makeDecodeTable();

// Texts as the platform's C strings see them: up to the first NUL.
std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Key or IV text written into a zero-filled 16-byte block; none when it does not fit.
std::optional<std::array<std::uint8_t, kAesBlock>> aesBlockOf(std::string_view text) {
  // Longer text is refused rather than cut, while shorter text is zero-filled: "abc" gives its
  // three bytes and 13 zeros.
  if (text.size() > kAesBlock) return std::nullopt;
  std::array<std::uint8_t, kAesBlock> block{};
  if (!text.empty()) std::memcpy(block.data(), text.data(), text.size());
  return block;
}

// Cipher padding is off, so data must be a multiple of 16 bytes long; both callers see to that
// first. The kind of failure is dropped, leaving just an empty optional.
std::optional<Bytes> aesRun(std::string_view key, std::string_view iv, ByteView data,
                            bool encrypt) {
  const auto keyBlock = aesBlockOf(key);
  const auto ivBlock = aesBlockOf(iv);
  const EVP_CIPHER* cipher = detail::openssl().aes128Cbc;
  if (!keyBlock || !ivBlock || cipher == nullptr) return std::nullopt;
  return detail::runCipher(cipher, keyBlock->data(), ivBlock->data(), data, encrypt,
                           /*padding=*/false)
      .output;
}

// This thread's HMAC-SHA1 keyed state for the key it was last given: requests are signed with
// one secret, so the same key again is not hashed again. Wiped when the thread ends.
detail::KeyedHmacSha1& threadHmacSha1() {
  // One object per thread means that setKey and sign need no lock, since no other thread reaches
  // this state.
  thread_local detail::KeyedHmacSha1 mac;
  return mac;
}

}  // namespace

// No key takes part in this overload: it is the plain SHA-1 digest in hex. An absent text hashes
// as an empty one, and the whole view is read, including anything after a NUL.
std::optional<std::string> NMBEncryptor::HMACSHA1ForText(std::optional<std::string_view> text) {
  const EVP_MD* sha1 = detail::openssl().sha1;
  if (sha1 == nullptr) return std::nullopt;
  const std::string_view input = text.value_or(std::string_view());
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &length, sha1, nullptr) != 1) {
    return std::nullopt;
  }
  return runtime::hexEncode(std::span<const std::uint8_t>(digest.data(), length));
}

std::optional<std::string> NMBEncryptor::HMACSHA1ForText(std::string_view text,
                                                         std::string_view key) {
  detail::KeyedHmacSha1& mac = threadHmacSha1();
  std::array<std::uint8_t, detail::KeyedHmacSha1::kLength> value{};
  // Keying has to come first, and a failure there skips signing. Key and text each end at their
  // first NUL, so a text of "ab", NUL, "cd" has the same MAC as "ab".
  if (!mac.setKey(untilNul(key)) || !mac.sign(untilNul(text), value)) return std::nullopt;
  return base64EncodingWithNSData(ByteView(value.data(), value.size()));
}

std::optional<Bytes> NMBEncryptor::AES128EncryptWithKey(std::string_view key, std::string_view iv,
                                                        ByteView data) {
  // Without this guard, adding up to a block of padding could wrap the size round.
  if (data.size() > std::numeric_limits<std::size_t>::max() - kAesBlock) return std::nullopt;
  // Zero padding: 1 to 16 bytes, a whole block when the length is already a multiple of 16.
  Bytes padded;
  try {
    padded.reserve(data.size() + kAesBlock);
    padded.assign(data.begin(), data.end());
    // For 20 bytes the remainder is 4, so 12 zeros bring the length to 32; 16 bytes also become
    // 32, and empty data becomes 16.
    padded.resize(data.size() + (kAesBlock - data.size() % kAesBlock), 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return aesRun(key, iv, padded, /*encrypt=*/true);
}

std::optional<Bytes> NMBEncryptor::AES128DecryptWithKey(std::string_view key, std::string_view iv,
                                                        ByteView data) {
  // With cipher padding off a partial block could not be finished, so it is refused before the
  // cipher runs. Empty input passes.
  if (data.size() % kAesBlock != 0) return std::nullopt;
  auto plain = aesRun(key, iv, data, /*encrypt=*/false);
  if (!plain) return std::nullopt;
  // Drop trailing zeros of the padding: at most min(length, 16) - 1, never the first byte.
  const std::size_t limit = plain->empty() ? 0 : std::min(plain->size(), kAesBlock) - 1;
  std::size_t removed = 0;
  // Nothing in the plaintext records how many zeros were added, so zeros that ended the data
  // itself are dropped too, up to the limit. A 20-byte text padded to 32 loses its 12 zeros and
  // stops at the last non-zero byte.
  while (removed < limit && plain->back() == 0) {
    plain->pop_back();
    ++removed;
  }
  return plain;
}

std::optional<Bytes> NMBEncryptor::dataWithBase64EncodedString(
    std::optional<std::string_view> text) {
  if (!text) throw runtime::ArgumentError("");
  Bytes out;
  try {
    // This covers the largest possible output, so the later push_back calls never reallocate: 7
    // characters reserve 5 bytes, which is what a full group and a group of three yield.
    out.reserve(text->size() / 4 * 3 + 2);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::uint32_t accumulator = 0;
  int pending = 0;
  for (const char c : *text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return std::nullopt;
    const std::int8_t value = kDecodeTable[byte];
    // Skipped characters do not count towards a group. As '=' is one of them, it is neither
    // required nor treated as the end: "TQ==" and "TQ" both decode to "M".
    if (value == kSkip) continue;
    if (value == kInvalid) return std::nullopt;
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
    // Four 6-bit values make 24 bits, which leave as three bytes, highest first.
    if (++pending == 4) {
      out.push_back(static_cast<std::uint8_t>(accumulator >> 16));
      out.push_back(static_cast<std::uint8_t>(accumulator >> 8));
      out.push_back(static_cast<std::uint8_t>(accumulator));
      accumulator = 0;
      pending = 0;
    }
  }
  // A short last group: the leftover low bits are ignored.
  switch (pending) {
    // One character carries 6 bits, too few for a byte.
    case 1:
      return std::nullopt;
    // Two characters hold 12 bits, and the shift drops the lowest 4: "TQ" is 19 and 16, giving
    // 1232, and 1232 >> 4 is 77, the letter M.
    case 2:
      out.push_back(static_cast<std::uint8_t>(accumulator >> 4));
      break;
    // Three characters hold 18 bits: the top 8, the next 8, and 2 that are dropped.
    case 3:
      out.push_back(static_cast<std::uint8_t>(accumulator >> 10));
      out.push_back(static_cast<std::uint8_t>(accumulator >> 2));
      break;
    default:
      break;
  }
  return out;
}

std::optional<std::string> NMBEncryptor::base64EncodingWithNSData(ByteView data) {
  // Rounds up to whole groups without the overflow that adding 2 before dividing could cause: 20
  // bytes make 6 + 1 = 7 groups, or 28 characters.
  const std::size_t groups = data.size() / 3 + (data.size() % 3 != 0 ? 1 : 0);
  if (groups > std::numeric_limits<std::size_t>::max() / 4) return std::nullopt;
  std::string out;
  try {
    out.resize(groups * 4);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // Written in place: a signature's 28 characters cost no capacity checks.
  char* to = out.data();
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) |
                            std::uint32_t{data[i + 2]};
    *to++ = kAlphabet[(v >> 18) & 0x3F];
    *to++ = kAlphabet[(v >> 12) & 0x3F];
    *to++ = kAlphabet[(v >> 6) & 0x3F];
    *to++ = kAlphabet[v & 0x3F];
  }
  // One or two bytes may remain. Two give three characters and one '='; one gives two characters
  // and two '=', so "M" becomes "TQ==". Either way four characters are written, filling exactly
  // the last group sized above.
  const std::size_t rest = data.size() - i;
  if (rest != 0) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) |
                            (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : std::uint32_t{0});
    *to++ = kAlphabet[(v >> 18) & 0x3F];
    *to++ = kAlphabet[(v >> 12) & 0x3F];
    *to++ = rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
    *to++ = '=';
  }
  return out;
}

}  // namespace cryptology
