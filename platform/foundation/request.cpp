/*
 * Assembles a URL request from the overridable parts of a typed request and checks the status of
 * the reply. buildURLRequest settles the URL and query first, then the method, body and headers,
 * and passes the result through interceptRequest last. The defaults put the parameters in either
 * the query or the body, never both, because both ask the same question about method().
 */
#include "platform/foundation/request.hpp"

#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/url_components.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"

namespace foundation {

std::optional<runtime::Json> RequestBase::queryParameters() const {
  if (!prefersQueryParameters(method())) return std::nullopt;
  auto p = parameters();
  if (!p || !p->is_object() || p->empty()) return std::nullopt;
  return p;
}

std::shared_ptr<const BodyParameters> RequestBase::bodyParameters() const {
  if (prefersQueryParameters(method())) return nullptr;
  auto p = parameters();
  // Only absent parameters mean no body; an empty object, which would give no query, is still sent
  // as JSON.
  if (!p) return nullptr;
  return std::make_shared<JSONBodyParameters>(std::move(*p));
}

std::shared_ptr<const DataParser> RequestBase::dataParser() const {
  // One parser serves all requests that keep this default. A local static is initialised once even
  // when two threads arrive together.
  static const auto parser = std::make_shared<const JSONDataParser>();
  return parser;
}

runtime::Json RequestBase::interceptObject(runtime::Json object,
                                           const URLResponse& response) const {
  const int status = response.statusCode();
  if (status < 200 || status > 299) throw SessionTaskError::unacceptableStatusCode(status);
  return object;
}

URLRequest RequestBase::buildURLRequest() const {
  const URL url = path().empty() ? baseURL() : baseURL().appendingPathComponent(path());
  auto components = URLComponents::fromString(url.absoluteString());
  if (!components) throw SessionTaskError::requestBuild("the base URL and path form no URL");
  // The checks are repeated because an override of queryParameters() may return an empty object or
  // another kind of value.
  if (auto query = queryParameters(); query && query->is_object() && !query->empty()) {
    if (!components->setPercentEncodedQuery(URLEncodedSerialization::stringWithObject(*query))) {
      throw SessionTaskError::requestBuild("the query cannot be encoded");
    }
  }
  auto finalURL = components->url();
  if (!finalURL) throw SessionTaskError::requestBuild("the base URL and path form no URL");

  URLRequest request(*finalURL);
  request.setHTTPMethod(std::string(httpMethodText(method())));
  if (auto body = bodyParameters()) {
    try {
      // A body offered as a file takes precedence; buildEntity() is called only when there is
      // none.
      if (auto file = body->buildEntityFile()) {
        request.setHTTPBodyFile(std::move(file));
      } else {
        request.setHTTPBody(body->buildEntity());
      }
    } catch (const SessionTaskError&) {
      // An error that already has a kind keeps it and its message; other standard exceptions
      // become a requestBuild error with a fixed text.
      throw;
    } catch (const std::exception&) {
      throw SessionTaskError::requestBuild("the body cannot be encoded");
    }
    request.setValue(body->contentType(), "Content-Type");
  }
  request.setValue(dataParser()->contentType(), "Accept");
  for (auto& [name, value] : headerFields()) request.setValue(value, name);
  // A field that could split the request is refused before anything is sent. Its value is
  // never shown: it may be a token.
  for (const auto& [name, value] : request.allHTTPHeaderFields()) {
    if (!isValidHeaderName(name))
      throw SessionTaskError::requestBuild("a header name is not valid");
    if (!isValidHeaderValue(value)) {
      throw SessionTaskError::requestBuild("the header field \"" + name +
                                           "\" holds a line break or control character");
    }
  }
  auto intercepted = interceptRequest(std::move(request));
  return intercepted;
}

}  // namespace foundation
