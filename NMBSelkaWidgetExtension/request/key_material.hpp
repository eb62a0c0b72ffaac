#pragma once

#include <string>
#include <string_view>

namespace selka {

// Key material is stored masked (hex of the masked bytes, a build setting) and unmasked with
// the build's key name at every use; nothing of it is kept. "" when the stored form is not hex
// or does not unmask to text.
std::string keyFromStoredBytes(std::string_view maskedHex);

// The API key (32 characters) and the signing secret (16 characters) of this build.
std::string storedApiKey();
std::string storedSigningSecret();

}  // namespace selka
