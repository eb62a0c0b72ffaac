// Drives the readers of outside text: the signature's path encoder (through the signature),
// the Base64 and hex decoders. Checks their round trips besides the sanitizers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cryptology/nmb_encryptor.hpp"
#include "cryptology/nmb_hex_cryptor.hpp"
#include "cryptology/nmb_request_signature.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cryptology;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The first byte splits the input into a path and a token.
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  const std::string_view path = text.substr(0, split);
  const std::string_view token = text.substr(split);
  const auto signature = NMBRequestSignature::createSignatureFromMethod(
      "post", path, token, "0123456789abcdef", 1700000000);
  if (signature) check(signature->size() == 28 && signature->back() == '=');
  const auto signedParameters = NMBRequestSignature::createSignedParametersFromMethod(
      "GET", text, std::nullopt, Parameters{{"_sig", "old"}}, "k", [] { return 1.5; });
  // A non-empty path always drops the old pair, whether or not it can be signed.
  check(signedParameters &&
        (text.empty() || !(signedParameters->contains("_sig") &&
                           signedParameters->at("_sig") == ParameterValue("old"))));

  if (const auto decoded = NMBEncryptor::dataWithBase64EncodedString(text)) {
    const auto encoded = NMBEncryptor::base64EncodingWithNSData(*decoded);
    check(encoded && NMBEncryptor::dataWithBase64EncodedString(*encoded) == decoded);
  }

  if (const auto decoded = NMBHexCryptor::decodeHexString(text)) {
    const std::string encoded = NMBHexCryptor::encodeHexData(*decoded);
    check(encoded.size() == size && NMBHexCryptor::decodeHexString(encoded) == decoded);
  }
  if (const auto decodedText = NMBHexCryptor::decodeHexToString(text)) {
    check(decodedText->size() * 2 == size);
  }
  return 0;
}
