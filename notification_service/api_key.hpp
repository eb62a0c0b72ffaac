#pragma once

#include <string>
#include <string_view>

namespace notification_service {

// The key unmasked from its stored form (hex of the masked bytes) with the key name; "" when
// the stored form is not hex or the result is not text.
std::string unmaskedKey(std::string_view keyName, std::string_view maskedHex);

// The build's API key, computed afresh on every call.
std::string apiKey();

}  // namespace notification_service
