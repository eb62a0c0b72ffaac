#pragma once

// Internal: one whole-buffer run of an OpenSSL block cipher.

#include <openssl/types.h>

#include <optional>

#include "cryptology/bytes.hpp"

namespace cryptology::detail {

enum class CipherFailure { none, setup, update, final };

struct CipherResult {
  std::optional<Bytes> output;
  CipherFailure failure = CipherFailure::none;
};

// Encrypts or decrypts all of `data` (any length; fed to OpenSSL in int-sized pieces).
// `iv` may be null for modes without one. PKCS#7 padding when `padding` is set.
CipherResult runCipher(const EVP_CIPHER* cipher, const unsigned char* key, const unsigned char* iv,
                       ByteView data, bool encrypt, bool padding);

}  // namespace cryptology::detail
