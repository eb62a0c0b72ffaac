/*
 * Joins a numeric code to the message kept by the base error and writes both as text, with
 * codeName supplying the readable part for toString.
 */
#include "platform/foundation/url_error.hpp"

namespace foundation {

URLError::URLError(Code code, std::string message)
    : runtime::Error(std::move(message)), code_(code) {}

std::string_view URLError::codeName(Code code) {
  // Without a default label a compiler can warn about an enumerator that has no name here; the
  // return after the switch covers a number cast to Code that matches none.
  switch (code) {
    case Code::unknown:
      return "unknown";
    case Code::cancelled:
      return "cancelled";
    case Code::badURL:
      return "badURL";
    case Code::timedOut:
      return "timedOut";
    case Code::unsupportedURL:
      return "unsupportedURL";
    case Code::cannotFindHost:
      return "cannotFindHost";
    case Code::cannotConnectToHost:
      return "cannotConnectToHost";
    case Code::networkConnectionLost:
      return "networkConnectionLost";
    case Code::httpTooManyRedirects:
      return "httpTooManyRedirects";
    case Code::badServerResponse:
      return "badServerResponse";
    case Code::dataLengthExceedsMaximum:
      return "dataLengthExceedsMaximum";
    case Code::secureConnectionFailed:
      return "secureConnectionFailed";
    case Code::serverCertificateUntrusted:
      return "serverCertificateUntrusted";
    case Code::badRequestHeader:
      return "badRequestHeader";
  }
  return "unknown";
}

std::string URLError::toString() const {
  std::string text = "URLError(" + std::string(codeName(code_)) + ", " +
                     std::to_string(static_cast<int>(code_)) + ")";
  // timedOut with the message "no reply" reads "URLError(timedOut, -1001): no reply"; an empty
  // message drops the colon too.
  if (!message().empty()) text += ": " + message();
  return text;
}

}  // namespace foundation
