/*
 * Works out the next request of a redirect chain: checks the target, then adjusts method and body
 * headers, then decides whether the headers may travel on. followRedirect() does not test the
 * status itself; isRedirectStatus() is there for that.
 */
#include "platform/foundation/http_redirect.hpp"

#include <utility>
#include <vector>

namespace foundation {
namespace {

int defaultPort(const std::string& scheme) { return scheme == "http" ? 80 : 443; }

// Same scheme, host and port: where a request's own header fields may go.
bool sameOrigin(const URL& a, const URL& b) {
  return a.scheme() == b.scheme() && equalsIgnoringCase(a.host(), b.host()) &&
         a.port().value_or(defaultPort(a.scheme())) == b.port().value_or(defaultPort(b.scheme()));
}

}  // namespace

bool isRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::variant<HTTPRedirect, URLError> followRedirect(const URL& url, const std::string& method,
                                                    HTTPHeaderFields headers, long status,
                                                    std::string_view location) {
  using C = URLError::Code;
  auto next = URL::URLWithString(location);
  if (!next || next->host().empty()) return URLError(C::badServerResponse, "a bad redirect");
  if (next->scheme() != "https") {
    return URLError(C::unsupportedURL, "redirects are followed to https only");
  }
  HTTPRedirect hop{std::move(*next), method, std::move(headers), false};
  // A PUT answered by 303 becomes a GET, but answered by 302 it stays a PUT with its body; 307 and
  // 308 change nothing.
  hop.dropsBody =
      (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
  if (hop.dropsBody) {
    hop.method = "GET";
    std::erase_if(hop.headers, [](const auto& h) {
      return equalsIgnoringCase(h.first, "Content-Type") ||
             equalsIgnoringCase(h.first, "Content-Length");
    });
  }
  if (!sameOrigin(url, hop.url)) hop.headers.clear();
  return hop;
}

}  // namespace foundation
