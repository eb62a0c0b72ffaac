#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/url_error.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace foundation {

// Why a send through the typed session failed.
class SessionTaskError : public runtime::Error {
 public:
  enum class Kind {
    // The URL request could not be built (bad base URL, a header with CR or LF, a body that
    // cannot be encoded).
    requestBuild,
    // The transfer failed or was cancelled; urlError() tells which.
    connection,
    // The reply is not an HTTP reply.
    nonHTTPResponse,
    // The body does not parse.
    parse,
    // The status check refused the reply; statusCode() carries the code.
    unacceptableStatusCode,
    // The parsed object is not of the shape the request needs.
    unexpectedObject,
    // The request's response step failed otherwise.
    response,
  };

  static SessionTaskError requestBuild(std::string message);
  static SessionTaskError connection(URLError error);
  static SessionTaskError nonHTTPResponse();
  static SessionTaskError parse(std::string message);
  static SessionTaskError unacceptableStatusCode(int statusCode);
  static SessionTaskError unexpectedObject(std::string description);
  static SessionTaskError response(std::string message);
  // The error a failed step stands for: a SessionTaskError as it is, any other exception as an
  // error of `kind` (requestBuild, parse or response) with the exception's text.
  static SessionTaskError fromException(const std::exception_ptr& error, Kind kind);

  Kind kind() const { return kind_; }
  // "requestBuild", "connection" ...
  static std::string_view kindName(Kind kind);
  int statusCode() const { return statusCode_; }
  const std::optional<URLError>& urlError() const { return urlError_; }
  bool isCancelled() const { return urlError_ && urlError_->code() == URLError::Code::cancelled; }

  std::string typeName() const override { return "SessionTaskError"; }
  std::string toString() const override;

 private:
  SessionTaskError(Kind kind, std::string message)
      : runtime::Error(std::move(message)), kind_(kind) {}
  Kind kind_;
  int statusCode_ = 0;
  std::optional<URLError> urlError_;
};

// The shape check of a response step: the object itself when it is a JSON object, else an
// unexpected-object error naming what it is ("a list", "a text" ...).
const runtime::Json& requireObject(const runtime::Json& object);

}  // namespace foundation
