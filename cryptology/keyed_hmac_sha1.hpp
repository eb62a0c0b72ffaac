#pragma once

// Internal: HMAC-SHA1 with the key's padded blocks hashed once. Not part of the public interface.

#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cryptology::detail {

// The SHA-1 states after the inner and outer pad of a key (RFC 2104): a message then costs two
// copies of a small state and the hashing of the message and of the inner digest. (OpenSSL's
// MAC interface duplicates provider contexts, each an allocation, for every message: several
// times the cost of a short request's MAC.) One thread at a time; the key and states are wiped
// when it is destroyed or keyed again.
class KeyedHmacSha1 {
 public:
  static constexpr std::size_t kLength = 20;

  KeyedHmacSha1() = default;
  ~KeyedHmacSha1();
  KeyedHmacSha1(const KeyedHmacSha1&) = delete;
  KeyedHmacSha1& operator=(const KeyedHmacSha1&) = delete;

  // Keys the MAC (nothing to do when it already holds this key). False when SHA-1 fails.
  bool setKey(std::string_view key);
  // The MAC of the text under the key set. False when not keyed or SHA-1 fails.
  bool sign(std::string_view text, std::array<std::uint8_t, kLength>& mac) const;

 private:
  void wipe();

  bool keyed_ = false;
  std::string key_;
  SHA_CTX inner_{};
  SHA_CTX outer_{};
};

}  // namespace cryptology::detail
