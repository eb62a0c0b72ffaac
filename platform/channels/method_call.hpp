#pragma once

#include <string>

#include "platform/channels/value.hpp"

namespace channels {

// A call over a method channel: a method name and its arguments (any value, null when none).
struct MethodCall {
  std::string method;
  Value arguments = Value();

  // Debug text: "MethodCall(onPageShow, null)".
  std::string toString() const;
  friend bool operator==(const MethodCall& a, const MethodCall& b) = default;
};

}  // namespace channels
