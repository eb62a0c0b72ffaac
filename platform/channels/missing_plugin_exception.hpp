#pragma once

#include <optional>
#include <string>

#include "platform/runtime/errors.hpp"

namespace channels {

// The other side of a channel has no handler for a method. Text: "MissingPluginException(message)",
// "null" for an absent message.
class MissingPluginException : public runtime::Error {
 public:
  explicit MissingPluginException(std::optional<std::string> message = std::nullopt)
      : runtime::Error(message.value_or("")), message_(std::move(message)) {}

  // Hides runtime::Error::message(), which gives the same text with "" for an absent message.
  const std::optional<std::string>& message() const { return message_; }

  std::string typeName() const override { return "MissingPluginException"; }
  std::string toString() const override {
    return "MissingPluginException(" + message_.value_or("null") + ")";
  }

 private:
  std::optional<std::string> message_;
};

}  // namespace channels
