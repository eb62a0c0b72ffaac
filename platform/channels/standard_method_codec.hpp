#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channels/method_call.hpp"
#include "platform/channels/standard_message_codec.hpp"
#include "platform/channels/value.hpp"

namespace channels {

// Method calls and their replies in the standard message form.
// A call is the method name (a text) then the arguments. A reply is an envelope: byte 0 then the
// result, or byte 1 then the error code (a text), message (a text or null) and details.
class StandardMethodCodec {
 public:
  std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call) const;
  // Throws runtime::FormatException for anything but a text method name followed by one value.
  MethodCall decodeMethodCall(std::span<const std::uint8_t> message) const;

  std::vector<std::uint8_t> encodeSuccessEnvelope(const Value& result) const;
  std::vector<std::uint8_t> encodeErrorEnvelope(
      std::string_view code, const std::optional<std::string>& message = std::nullopt,
      const Value& details = Value()) const;
  // The result of a success envelope. An error envelope throws PlatformException; a malformed
  // one throws runtime::FormatException. An error envelope may end with a stack trace text.
  Value decodeEnvelope(std::span<const std::uint8_t> envelope) const;

 private:
  StandardMessageCodec messageCodec_;
};

}  // namespace channels
