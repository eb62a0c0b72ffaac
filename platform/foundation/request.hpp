#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/body_parameters.hpp"
#include "platform/foundation/data_parser.hpp"
#include "platform/foundation/http_method.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/url_request.hpp"
#include "platform/runtime/json.hpp"

namespace foundation {

// The parts of a typed request that do not depend on its response type. Every member has a
// default but the base URL, the method and the path. Members are called on the sender's thread
// (building) and on the background queue (parsing); they must not change shared state.
class RequestBase {
 public:
  virtual ~RequestBase() = default;

  virtual URL baseURL() const = 0;
  virtual HTTPMethod method() const = 0;
  virtual std::string path() const = 0;

  // Any JSON value; an object is what the defaults below use.
  virtual std::optional<runtime::Json> parameters() const { return std::nullopt; }
  // For GET, HEAD and DELETE: the parameters when they are a non-empty object.
  virtual std::optional<runtime::Json> queryParameters() const;
  // For the other methods: the parameters as a JSON body, when there are any.
  virtual std::shared_ptr<const BodyParameters> bodyParameters() const;
  virtual HTTPHeaderFields headerFields() const { return {}; }
  virtual std::shared_ptr<const DataParser> dataParser() const;
  virtual URLRequest interceptRequest(URLRequest request) const { return request; }
  // The status check: 200-299 pass the object on; anything else throws
  // SessionTaskError::unacceptableStatusCode.
  virtual runtime::Json interceptObject(runtime::Json object, const URLResponse& response) const;

  // The URL request: the base URL with the path appended as one component; the query for
  // GET/HEAD/DELETE; the body with its content type; "Accept" with the parser's type, then the
  // header fields; 60 s time-out; then interceptRequest. Throws SessionTaskError::requestBuild.
  URLRequest buildURLRequest() const;
};

// A typed request: a RequestBase that also turns the checked object into its Response.
// The response step may throw (a SessionTaskError, or another error reported as a response
// error).
template <class ResponseType>
class Request : public RequestBase {
 public:
  using Response = ResponseType;
  virtual Response response(const runtime::Json& object, const URLResponse& urlResponse) const = 0;
};

}  // namespace foundation
