/*
 * Turns the masked key of the build settings into text, from hex to bytes to the unmasked string,
 * with a failure at either step giving "".
 */
#include "notification_service/api_key.hpp"

#include "config/build_settings.hpp"
#include "cryptology/nmb_get_class.hpp"
#include "cryptology/nmb_hex_cryptor.hpp"

namespace notification_service {

std::string unmaskedKey(std::string_view keyName, std::string_view maskedHex) {
  const auto masked = cryptology::NMBHexCryptor::decodeHexString(maskedHex);
  if (!masked) return "";
  return cryptology::NMBGetClass(keyName, *masked).value_or("");
}

std::string apiKey() { return unmaskedKey(settings::kKeyName, settings::kApiKeyMaskedHex); }

}  // namespace notification_service
