/*
 * Recovers a text by XORing masked bytes with the SHA-1 digest of a name; since XOR undoes itself,
 * masking a text takes the same steps.
 */
#include "cryptology/nmb_get_class.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

#include "cryptology/openssl_context.hpp"

namespace cryptology {

std::optional<std::string> NMBGetClass(std::string_view name, ByteView masked) {
  constexpr std::size_t kLastDigestByte = 19;
  const EVP_MD* sha1 = detail::openssl().sha1;
  if (sha1 == nullptr) return std::nullopt;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // Requiring exactly 20 bytes ensures that digest[19], the highest index read below, was written
  // by the hash.
  if (EVP_Digest(name.data(), name.size(), digest.data(), &length, sha1, nullptr) != 1 ||
      length != kLastDigestByte + 1) {
    return std::nullopt;
  }
  std::string out(masked.size(), '\0');
  for (std::size_t i = 0; i < masked.size(); ++i) {
    // The digest index stops at its last byte; it does not wrap.
    out[i] = static_cast<char>(masked[i] ^ digest[std::min(i, kLastDigestByte)]);
  }
  if (!isValidUtf8(std::string_view(out))) return std::nullopt;
  return out;
}

}  // namespace cryptology
