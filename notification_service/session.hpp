#pragma once

#include <string>

#include "notification_service/request.hpp"

namespace notification_service {

// Sends a report and forgets it: no completion, no error, no retry.
class Session {
 public:
  Session() = delete;

  // Returns as soon as the transfer has started; sends nothing when the URL cannot be formed.
  static void send(const Request& request);

  // "api-client/0.1.3 com.tavlin.nimbo", plus "/" and the main bundle's
  // "CFBundleShortVersionString" when that is text that can stand in a header.
  static std::string userAgent();
};

}  // namespace notification_service
