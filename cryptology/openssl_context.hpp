#pragma once

// Internal: the library's own OpenSSL context. Not part of the public interface.

#include <openssl/types.h>

namespace cryptology::detail {

// Algorithms fetched once from a private library context with the default and legacy
// providers. Shared read-only by all threads; never freed (lives as long as the process).
struct OpenSslAlgorithms {
  OSSL_LIB_CTX* context = nullptr;
  EVP_MD* sha1 = nullptr;
  EVP_CIPHER* aes128Cbc = nullptr;
  EVP_CIPHER* desEcb = nullptr;             // null when the legacy provider cannot be loaded
  EVP_MAC_CTX* hmacSha1Template = nullptr;  // HMAC with SHA-1 chosen, no key; duplicated per use
};

// Loads the providers and fetches the algorithms on first use (thread-safe).
const OpenSslAlgorithms& openssl();

}  // namespace cryptology::detail
