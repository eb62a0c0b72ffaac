/*
 * Runs one OpenSSL cipher over a whole buffer in three stages: setup, updates piece by piece, then
 * the final block. Each stage reports its own failure value, and output is filled in only after
 * all have passed, so callers never receive partial data.
 */
#include "cryptology/cipher_run.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace cryptology::detail {

CipherResult runCipher(const EVP_CIPHER* cipher, const unsigned char* key, const unsigned char* iv,
                       ByteView data, bool encrypt, bool padding) {
  CipherResult result;
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
      EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const auto block = static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher));
  // The size check keeps the later sum of data size and one block from wrapping round.
  if (!context || block == 0 ||
      EVP_CipherInit_ex2(context.get(), cipher, key, iv, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0) != 1 ||
      data.size() > std::numeric_limits<std::size_t>::max() - 2 * block) {
    ERR_clear_error();
    result.failure = CipherFailure::setup;
    return result;
  }
  // One spare block is enough room: with 16-byte blocks, 16 bytes encrypt to 32 with padding and
  // to 16 without.
  Bytes out;
  try {
    out.resize(data.size() + block);
  } catch (const std::bad_alloc&) {
    result.failure = CipherFailure::setup;
    return result;
  }
  // Pieces of 1 GiB keep every length inside OpenSSL's int and on a block boundary.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  std::size_t written = 0;
  // Empty data skips the loop, but the final call still runs and, when encrypting with padding,
  // produces one whole block.
  for (std::size_t offset = 0; offset < data.size(); offset += kPiece) {
    const std::size_t piece = std::min(kPiece, data.size() - offset);
    int produced = 0;
    if (EVP_CipherUpdate(context.get(), out.data() + written, &produced, data.data() + offset,
                         static_cast<int>(piece)) != 1 ||
        produced < 0) {
      ERR_clear_error();
      result.failure = CipherFailure::update;
      return result;
    }
    written += static_cast<std::size_t>(produced);
  }
  // With padding on, decryption checks and strips it here, so damaged padding shows up as a final
  // failure rather than an update one.
  int produced = 0;
  if (EVP_CipherFinal_ex(context.get(), out.data() + written, &produced) != 1 || produced < 0) {
    ERR_clear_error();
    result.failure = CipherFailure::final;
    return result;
  }
  written += static_cast<std::size_t>(produced);
  out.resize(written);
  result.output = std::move(out);
  return result;
}

}  // namespace cryptology::detail
