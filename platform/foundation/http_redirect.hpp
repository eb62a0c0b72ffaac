#pragma once
// How a request follows a redirect, one hop at a time.
#include <string>
#include <string_view>
#include <variant>

#include "platform/foundation/url.hpp"
#include "platform/foundation/url_error.hpp"
#include "platform/foundation/url_request.hpp"

namespace foundation {

// The request as it goes to the next hop.
struct HTTPRedirect {
  URL url;
  std::string method;
  HTTPHeaderFields headers;
  // Whether the body stays behind (the request became a GET).
  bool dropsBody = false;
};

// 301, 302, 303, 307 and 308.
bool isRedirectStatus(long status);

// The request made of `url`, `method` and `headers`, redirected by `status` to `location` (an
// absolute URL). Followed to https only; a location that is no URL with a host is a bad server
// response. As browsers do, a 303 asks for a GET (a HEAD stays a HEAD) and a POST answered by 301
// or 302 becomes a GET; a GET made so has no body, Content-Type or Content-Length. The request's
// own fields (credentials, signatures, cookies among them) go only to the scheme, host and port
// they were made for.
std::variant<HTTPRedirect, URLError> followRedirect(const URL& url, const std::string& method,
                                                    HTTPHeaderFields headers, long status,
                                                    std::string_view location);

}  // namespace foundation
