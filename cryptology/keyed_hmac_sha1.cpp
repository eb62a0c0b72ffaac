/*
 * Computes HMAC-SHA1 from two saved SHA-1 states, one per pad. setKey must succeed before sign: it
 * hashes both pads once, and sign works on a copy of each state, so the object can sign many texts
 * under one key. All failures in setKey leave the object unkeyed.
 */
#include "cryptology/keyed_hmac_sha1.hpp"

#include <openssl/crypto.h>

// SHA-1's block functions are deprecated in OpenSSL 3 in favour of the provider interface, whose
// per-message allocations this class exists to avoid; they remain the same implementation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace cryptology::detail {

namespace {
constexpr std::size_t kBlock = 64;
}  // namespace

KeyedHmacSha1::~KeyedHmacSha1() { wipe(); }

void KeyedHmacSha1::wipe() {
  // Cleansed before clear(), which sets the size to zero and would leave nothing to overwrite.
  if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
  key_.clear();
  OPENSSL_cleanse(&inner_, sizeof inner_);
  OPENSSL_cleanse(&outer_, sizeof outer_);
  keyed_ = false;
}

bool KeyedHmacSha1::setKey(std::string_view key) {
  // The flag is needed as well as the comparison: an unkeyed object holds an empty key_, which
  // would otherwise match an empty key.
  if (keyed_ && key == key_) return true;
  wipe();
  // A key longer than a block is its digest.
  std::array<unsigned char, kBlock> block{};
  if (key.size() > kBlock) {
    if (SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block.data()) ==
        nullptr)
      return false;
  } else {
    // Shorter keys keep the zeros that already fill the rest of the block.
    for (std::size_t i = 0; i < key.size(); ++i) block[i] = static_cast<unsigned char>(key[i]);
  }
  std::array<unsigned char, kBlock> pad{};
  for (std::size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
  bool ok = SHA1_Init(&inner_) == 1 && SHA1_Update(&inner_, pad.data(), pad.size()) == 1;
  for (std::size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5c;
  ok = ok && SHA1_Init(&outer_) == 1 && SHA1_Update(&outer_, pad.data(), pad.size()) == 1;
  OPENSSL_cleanse(block.data(), block.size());
  OPENSSL_cleanse(pad.data(), pad.size());
  if (!ok) {
    wipe();
    return false;
  }
  key_.assign(key);
  keyed_ = true;
  return true;
}

bool KeyedHmacSha1::sign(std::string_view text, std::array<std::uint8_t, kLength>& mac) const {
  if (!keyed_) return false;
  // Hashing into a copy leaves inner_ at the state after its pad, ready for the next text.
  SHA_CTX work = inner_;
  std::array<unsigned char, kLength> digest{};
  bool ok =
      SHA1_Update(&work, text.data(), text.size()) == 1 && SHA1_Final(digest.data(), &work) == 1;
  work = outer_;
  ok = ok && SHA1_Update(&work, digest.data(), digest.size()) == 1 &&
       SHA1_Final(mac.data(), &work) == 1;
  OPENSSL_cleanse(&work, sizeof work);
  OPENSSL_cleanse(digest.data(), digest.size());
  return ok;
}

}  // namespace cryptology::detail

#pragma GCC diagnostic pop
