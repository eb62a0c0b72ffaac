/*
 * Builds the exception for an error reply and its debug text, in which absent parts read "null".
 */
#include "platform/channels/platform_exception.hpp"

namespace channels {

// The base class is initialised first, so it copies the message before message_ takes it by move.
PlatformException::PlatformException(std::string code, std::optional<std::string> message,
                                     Value details, std::optional<std::string> stacktrace)
    : runtime::Error(message.value_or("")),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)),
      stacktrace_(std::move(stacktrace)) {}

std::string PlatformException::toString() const {
  return "PlatformException(" + code_ + ", " + message_.value_or("null") + ", " +
         details_.toString() + ", " + stacktrace_.value_or("null") + ")";
}

}  // namespace channels
