/*
 * Turns the build's two masked settings into text through one routine, which decodes the hex
 * before unmasking the bytes. Both accessors repeat that work on each call and hold no state.
 */
#include "NMBSelkaWidgetExtension/request/key_material.hpp"

#include "config/build_settings.hpp"
#include "cryptology/nmb_get_class.hpp"
#include "cryptology/nmb_hex_cryptor.hpp"

namespace selka {

std::string keyFromStoredBytes(std::string_view maskedHex) {
  const auto masked = cryptology::NMBHexCryptor::decodeHexString(maskedHex);
  if (!masked) return "";
  return cryptology::NMBGetClass(settings::kKeyName, *masked).value_or("");
}

std::string storedApiKey() { return keyFromStoredBytes(settings::kApiKeyMaskedHex); }

std::string storedSigningSecret() { return keyFromStoredBytes(settings::kSecretMaskedHex); }

}  // namespace selka
