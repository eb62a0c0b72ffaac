#pragma once

#include <string>

#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/json.hpp"

namespace app {

// Server requests, performed by the host ("doRequest"). The result is a JSON object with
// "error" and/or "data", each present only when the host's reply carried it.
class NMBHttpClient {
 public:
  static runtime::Future<runtime::Json> getRequest(const std::string& url,
                                                   channels::Value params = {});
  static runtime::Future<runtime::Json> postRequest(const std::string& url,
                                                    channels::Value params = {});
  static runtime::Future<runtime::Json> doRequest(const std::string& method, const std::string& url,
                                                  channels::Value params);
};

// Shows the user-facing text of a server error object as a toast.
class NMBErrorHandler {
 public:
  // Absent object: nothing. Otherwise "localized_message", or "msg" when that is null; the
  // message must be a text (TypeError otherwise).
  static void handleError(const runtime::Json* error);
  static void handleError(const runtime::Json& error) { handleError(&error); }
};

}  // namespace app
