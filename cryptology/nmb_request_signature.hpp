#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cryptology/parameter_value.hpp"

namespace cryptology {

// Seconds since 1970-01-01 00:00:00 UTC, fraction included. Injectable for tests.
using SignatureClock = std::function<double()>;

// The system clock as a SignatureClock.
double systemSecondsSince1970();

// Adds "_sig" and "_ts" to request parameters. Class operations only; no state; any thread.
class NMBRequestSignature {
 public:
  NMBRequestSignature() = delete;

  // Empty or missing secret: the parameters as given. Otherwise a copy (empty when none were
  // given); for a non-empty path the old "_sig"/"_ts" are dropped and, when a signature can be
  // made, "_sig" (Base64 HMAC-SHA1) and "_ts" (whole seconds, a real) are added. Never fails.
  // An empty `clock` reads the system clock.
  static std::optional<Parameters> createSignedParametersFromMethod(
      std::optional<std::string_view> method, std::optional<std::string_view> path,
      std::optional<std::string_view> accessToken, const std::optional<Parameters>& parameters,
      std::optional<std::string_view> appSecret, const SignatureClock& clock = {});

  // Base64 HMAC-SHA1, keyed with the secret, of "METHOD&encoded path[&token]&timestamp".
  // None for a missing or empty secret or when the path gives no encoded form.
  static std::optional<std::string> createSignatureFromMethod(
      std::optional<std::string_view> method, std::optional<std::string_view> path,
      std::optional<std::string_view> accessToken, std::optional<std::string_view> appSecret,
      double timestamp);
};

}  // namespace cryptology
