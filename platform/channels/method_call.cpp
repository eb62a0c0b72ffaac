/*
 * Renders a call as debug text, leaving the arguments to Value::toString().
 */
#include "platform/channels/method_call.hpp"

namespace channels {

std::string MethodCall::toString() const {
  return "MethodCall(" + method + ", " + arguments.toString() + ")";
}

}  // namespace channels
