#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cryptology/bytes.hpp"

namespace cryptology {

// Hash, HMAC, AES and Base64 helpers. Class operations only; safe on any thread.
class NMBEncryptor {
 public:
  NMBEncryptor() = delete;

  // SHA-1 (no key, whatever the name says) of the text's UTF-8 bytes as 40 lower-case hex
  // digits. A missing text hashes as zero bytes. None only if the digest itself fails.
  static std::optional<std::string> HMACSHA1ForText(std::optional<std::string_view> text);

  // Base64 HMAC-SHA1 (28 characters) of the text keyed with the key; each is taken up to its
  // first NUL. None only if the MAC itself fails.
  static std::optional<std::string> HMACSHA1ForText(std::string_view text, std::string_view key);

  // AES-128-CBC. Key and IV are their UTF-8 bytes zero-filled to 16; longer than 16 gives none.
  // Encryption appends 1 to 16 zero bytes; decryption drops up to 15 trailing zero bytes.
  static std::optional<Bytes> AES128EncryptWithKey(std::string_view key, std::string_view iv,
                                                   ByteView data);
  static std::optional<Bytes> AES128DecryptWithKey(std::string_view key, std::string_view iv,
                                                   ByteView data);

  // Base64 decoding with the system's own rules: white space and "=" are skipped anywhere,
  // any other character outside the alphabet (or any non-ASCII) gives none, a single leftover
  // character gives none. A missing text raises runtime::ArgumentError.
  static std::optional<Bytes> dataWithBase64EncodedString(std::optional<std::string_view> text);

  // Standard padded Base64 (RFC 4648 alphabet), no line breaks. Empty bytes give "".
  static std::optional<std::string> base64EncodingWithNSData(ByteView data);
};

}  // namespace cryptology
