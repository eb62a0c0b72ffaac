#pragma once

// Internal: the library's own OpenSSL context. Not part of the public interface.

#include <openssl/types.h>

namespace cryptology::detail {

// Algorithms fetched once from a private library context with the default provider. Shared
// read-only by all threads; never freed (lives as long as the process).
struct OpenSslAlgorithms {
  OSSL_LIB_CTX* context = nullptr;
  EVP_MD* sha1 = nullptr;
  EVP_CIPHER* aes128Cbc = nullptr;
};

// Loads the default provider and fetches the algorithms on first use (thread-safe).
const OpenSslAlgorithms& openssl();

// Single DES, from the legacy provider, which is loaded into the same context on the first call
// (thread-safe) and not before: it costs memory that only DES needs. Null when unavailable.
const EVP_CIPHER* desEcb();
// Whether the legacy provider was loaded (for tests and memory figures).
bool legacyProviderLoaded();

}  // namespace cryptology::detail
