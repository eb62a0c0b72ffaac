/*
 * Maps HTTP methods to their upper-case names and picks out those whose parameters go in the
 * query.
 */
#include "platform/foundation/http_method.hpp"

namespace foundation {

std::string_view httpMethodText(HTTPMethod method) {
  switch (method) {
    case HTTPMethod::get:
      return "GET";
    case HTTPMethod::post:
      return "POST";
    case HTTPMethod::put:
      return "PUT";
    case HTTPMethod::head:
      return "HEAD";
    case HTTPMethod::delete_:
      return "DELETE";
    case HTTPMethod::patch:
      return "PATCH";
    case HTTPMethod::trace:
      return "TRACE";
    case HTTPMethod::options:
      return "OPTIONS";
    case HTTPMethod::connect:
      return "CONNECT";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new method lacks its case.
  return "GET";
}

bool prefersQueryParameters(HTTPMethod method) {
  return method == HTTPMethod::get || method == HTTPMethod::head || method == HTTPMethod::delete_;
}

}  // namespace foundation
