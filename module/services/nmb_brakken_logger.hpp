#pragma once

#include <string>

#include "platform/channels/value.hpp"

namespace app {

// Usage events to the host's event logging; fire-and-forget.
class NMBBrakkenLogger {
 public:
  // Sends "brakkenLogger" {"event", "attributes"}; absent attributes are an empty map.
  static void logger(const std::string& event, channels::Value attributes = channels::Value());
};

}  // namespace app
