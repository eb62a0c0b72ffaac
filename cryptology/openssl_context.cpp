#include "cryptology/openssl_context.hpp"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <string>

#include "platform/runtime/debug_print.hpp"

namespace cryptology::detail {
namespace {

void logUnavailable(const char* what) {
  ERR_clear_error();
  runtime::debugPrint(std::string("cryptology: ") + what + " is unavailable");
}

OpenSslAlgorithms* load() {
  auto* algorithms = new OpenSslAlgorithms();
  OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
  if (context == nullptr) {
    logUnavailable("the OpenSSL library context");
    return algorithms;
  }
  algorithms->context = context;
  // Loading any provider explicitly turns off the implicit default one, so load both.
  if (OSSL_PROVIDER_load(context, "default") == nullptr) logUnavailable("the default provider");
  algorithms->sha1 = EVP_MD_fetch(context, "SHA1", nullptr);
  if (algorithms->sha1 == nullptr) logUnavailable("SHA-1");
  algorithms->aes128Cbc = EVP_CIPHER_fetch(context, "AES-128-CBC", nullptr);
  if (algorithms->aes128Cbc == nullptr) logUnavailable("AES-128-CBC");

  ERR_clear_error();
  return algorithms;
}

}  // namespace

const OpenSslAlgorithms& openssl() {
  // Magic statics make the first use thread-safe; the object is deliberately never deleted,
  // so threads still running at exit never see freed algorithms.
  static const OpenSslAlgorithms* const algorithms = load();
  return *algorithms;
}

namespace {
EVP_CIPHER* loadDes() {
  OSSL_LIB_CTX* context = openssl().context;
  if (context == nullptr) return nullptr;
  // Single DES lives only in the legacy provider; without it DES fails, nothing else does.
  if (OSSL_PROVIDER_load(context, "legacy") == nullptr) {
    logUnavailable("the legacy provider (DES)");
    return nullptr;
  }
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
  if (cipher == nullptr) logUnavailable("DES-ECB");
  ERR_clear_error();
  return cipher;
}
}  // namespace

const EVP_CIPHER* desEcb() {
  // Never freed, like the other algorithms.
  static const EVP_CIPHER* const cipher = loadDes();
  return cipher;
}

bool legacyProviderLoaded() {
  OSSL_LIB_CTX* context = openssl().context;
  return context != nullptr && OSSL_PROVIDER_available(context, "legacy") == 1;
}

}  // namespace cryptology::detail
