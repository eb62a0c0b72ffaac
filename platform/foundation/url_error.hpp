#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/errors.hpp"

namespace foundation {

// A failure of the URL loading system: the transfer did not give a reply. Codes follow the
// platform's URL error domain; the message says what happened without naming the URL (which may
// carry a key).
class URLError : public runtime::Error {
 public:
  enum class Code : int {
    unknown = -1,
    cancelled = -999,
    badURL = -1000,
    timedOut = -1001,
    unsupportedURL = -1002,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    httpTooManyRedirects = -1007,
    badServerResponse = -1011,
    dataLengthExceedsMaximum = -1103,
    secureConnectionFailed = -1200,
    serverCertificateUntrusted = -1202,
    // Refused before sending: a header name or value that could split the request.
    badRequestHeader = -2000,
  };

  URLError(Code code, std::string message);
  Code code() const { return code_; }
  // The code's name: "cancelled", "timedOut" ...
  static std::string_view codeName(Code code);

  std::string typeName() const override { return "URLError"; }
  std::string toString() const override;

 private:
  Code code_;
};

}  // namespace foundation
