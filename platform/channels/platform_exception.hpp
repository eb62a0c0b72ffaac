#pragma once

#include <optional>
#include <string>

#include "platform/channels/value.hpp"
#include "platform/runtime/errors.hpp"

namespace channels {

// An error reply from the other side of a channel.
// Text: "PlatformException(code, message, details, stacktrace)", absent parts as "null".
class PlatformException : public runtime::Error {
 public:
  explicit PlatformException(std::string code, std::optional<std::string> message = std::nullopt,
                             Value details = Value(),
                             std::optional<std::string> stacktrace = std::nullopt);

  const std::string& code() const { return code_; }
  // Hides runtime::Error::message(), which gives the same text with "" for an absent message.
  const std::optional<std::string>& message() const { return message_; }
  const Value& details() const { return details_; }
  const std::optional<std::string>& stacktrace() const { return stacktrace_; }

  std::string typeName() const override { return "PlatformException"; }
  std::string toString() const override;

 private:
  std::string code_;
  std::optional<std::string> message_;
  Value details_;
  std::optional<std::string> stacktrace_;
};

}  // namespace channels
