/*
 * Creates the errors that end a typed send and turns other exceptions into them. Each factory
 * fixes the kind; connection and unacceptableStatusCode also fill the field that belongs to
 * theirs.
 */
#include "platform/foundation/session_task_error.hpp"

namespace foundation {

SessionTaskError SessionTaskError::requestBuild(std::string message) {
  return SessionTaskError(Kind::requestBuild, std::move(message));
}

SessionTaskError SessionTaskError::connection(URLError error) {
  // The text is taken before the next line moves error away.
  SessionTaskError e(Kind::connection, error.toString());
  e.urlError_ = std::move(error);
  return e;
}

SessionTaskError SessionTaskError::nonHTTPResponse() {
  return SessionTaskError(Kind::nonHTTPResponse, "the reply is not an HTTP reply");
}

SessionTaskError SessionTaskError::parse(std::string message) {
  return SessionTaskError(Kind::parse, std::move(message));
}

SessionTaskError SessionTaskError::unacceptableStatusCode(int statusCode) {
  SessionTaskError e(Kind::unacceptableStatusCode,
                     "unacceptable status code " + std::to_string(statusCode));
  e.statusCode_ = statusCode;
  return e;
}

SessionTaskError SessionTaskError::unexpectedObject(std::string description) {
  return SessionTaskError(Kind::unexpectedObject, "unexpected object: " + std::move(description));
}

SessionTaskError SessionTaskError::response(std::string message) {
  return SessionTaskError(Kind::response, std::move(message));
}

// Rethrowing is how the stored exception's type is found. A SessionTaskError keeps its own kind
// whatever the caller passes: a refused status stays unacceptableStatusCode though the session
// asks for response. A null pointer is not rethrown.
SessionTaskError SessionTaskError::fromException(const std::exception_ptr& error, Kind kind) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const SessionTaskError& e) {
    return e;
  } catch (...) {
  }
  return SessionTaskError(kind, runtime::errorText(error));
}

std::string_view SessionTaskError::kindName(Kind kind) {
  switch (kind) {
    case Kind::requestBuild:
      return "requestBuild";
    case Kind::connection:
      return "connection";
    case Kind::nonHTTPResponse:
      return "nonHTTPResponse";
    case Kind::parse:
      return "parse";
    case Kind::unacceptableStatusCode:
      return "unacceptableStatusCode";
    case Kind::unexpectedObject:
      return "unexpectedObject";
    case Kind::response:
      return "response";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "unknown";
}

std::string SessionTaskError::toString() const {
  return "SessionTaskError." + std::string(kindName(kind_)) + ": " + message();
}

// Returns the reference it was given, so the result lives only as long as the argument.
const runtime::Json& requireObject(const runtime::Json& object) {
  if (!object.is_object()) {
    throw SessionTaskError::unexpectedObject(std::string(runtime::json::kindName(object)) +
                                             " where an object is required");
  }
  return object;
}

}  // namespace foundation
