/*
 * Runs single DES over a whole buffer for both directions through one shared method. The checks go
 * from key to cipher to input length, and the first that fails decides the logged status.
 */
#include "cryptology/nmb_des_cryptor.hpp"

#include <string>

#include "cryptology/cipher_run.hpp"
#include "cryptology/openssl_context.hpp"
#include "platform/runtime/debug_print.hpp"

namespace cryptology {
namespace {

constexpr std::size_t kDesKeySize = 8;
constexpr std::size_t kDesBlock = 8;

// Only the status number is logged: never key or data.
std::nullopt_t fail(int status) {
  runtime::debugPrint("error code " + std::to_string(status));
  return std::nullopt;
}

}  // namespace

NMBDesCryptor::NMBDesCryptor(std::string_view key)
    : key_(bytesOf(key).begin(), bytesOf(key).end()) {}

std::optional<Bytes> NMBDesCryptor::encrypt(ByteView data) const { return run(data, true); }

std::optional<Bytes> NMBDesCryptor::decrpyt(ByteView data) const { return run(data, false); }

std::optional<Bytes> NMBDesCryptor::run(ByteView data, bool encrypt) const {
  // A short key would make the cipher read past it; refuse instead.
  if (key_.size() < kDesKeySize) return fail(kKeySizeError);
  const EVP_CIPHER* cipher = detail::desEcb();
  if (cipher == nullptr) return fail(kUnimplemented);
  if (!encrypt) {
    // Size is tested before alignment: 1024 bytes pass both, 1025 report kBufferTooSmall and 12
    // report kAlignmentError.
    if (data.size() > kDecryptCapacity) return fail(kBufferTooSmall);
    if (data.size() % kDesBlock != 0) return fail(kAlignmentError);
  }
  // ECB takes no IV, hence the null pointer, and the cipher reads just the first 8 bytes of a
  // longer key.
  auto result = detail::runCipher(cipher, key_.data(), nullptr, data, encrypt, /*padding=*/true);
  if (!result.output) {
    // The final stage is where padding is checked, so its failure means the data did not decode;
    // setup and update failures share kParamError.
    return fail(result.failure == detail::CipherFailure::final ? kDecodeError : kParamError);
  }
  return std::move(result.output);
}

}  // namespace cryptology
