#pragma once

#include <string_view>

namespace foundation {

enum class HTTPMethod { get, post, put, head, delete_, patch, trace, options, connect };

// "GET", "POST", "PUT", "HEAD", "DELETE", "PATCH", "TRACE", "OPTIONS", "CONNECT".
std::string_view httpMethodText(HTTPMethod method);
// GET, HEAD and DELETE carry their parameters in the query; the others in the body.
bool prefersQueryParameters(HTTPMethod method);

}  // namespace foundation
