#pragma once

#include <optional>
#include <string_view>

#include "cryptology/bytes.hpp"

namespace cryptology {

// Single DES in ECB mode with PKCS#7 padding, keyed with the first 8 bytes of `key`.
// Failures give none and log "error code <status>". No lock: one thread per object at a time.
class NMBDesCryptor {
 public:
  // Status numbers of the failures, as the platform's cipher call reports them.
  static constexpr int kParamError = -4300;
  static constexpr int kBufferTooSmall = -4301;
  static constexpr int kAlignmentError = -4303;
  static constexpr int kDecodeError = -4304;
  static constexpr int kUnimplemented = -4305;
  static constexpr int kKeySizeError = -4310;

  // Decryption writes into a fixed output space of this many bytes.
  static constexpr std::size_t kDecryptCapacity = 1024;

  // Keeps the UTF-8 bytes of the key text.
  explicit NMBDesCryptor(std::string_view key);

  const Bytes& key() const { return key_; }
  void setKey(Bytes key) { key_ = std::move(key); }

  // Output is (length rounded down to a multiple of 8) + 8 bytes.
  std::optional<Bytes> encrypt(ByteView data) const;
  // Ciphertexts longer than kDecryptCapacity do not fit and give none.
  std::optional<Bytes> decrpyt(ByteView data) const;

 private:
  std::optional<Bytes> run(ByteView data, bool encrypt) const;

  Bytes key_;
};

}  // namespace cryptology
