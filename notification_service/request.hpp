#pragma once

#include <map>
#include <string>

namespace notification_service {

// One delivery report, built by hand: no request protocol, no token, no signature.
struct Request {
  std::string baseURL;
  std::string path;
  std::string method;
  std::map<std::string, std::string> parameters;

  // "https://" + the logging host, "/api/apns_message_reached_feedback", "POST", no parameters.
  static Request deliveryReport();
};

}  // namespace notification_service
