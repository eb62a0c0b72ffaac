// An HTTP reply's header lines and redirects as the transport reads them. The first input byte
// picks the reader. 0: the rest is header lines (split after each line feed) fed one by one:
// the fields kept never hold a control character, and a refused line stops the reply. 1: a
// request (URL, method, fields) redirected by a status to a location: the next hop is https
// with a host, becomes a GET without a body only as a 303 or a redirected POST asks, and keeps
// the request's own fields only for the same scheme, host and port.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/fuzz_support.hpp"
#include "platform/foundation/http_redirect.hpp"
#include "platform/foundation/http_reply_headers.hpp"

namespace {

void readLines(std::string_view text) {
  foundation::HTTPReplyHeaders headers;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const auto line = text.substr(start, end == std::string_view::npos ? end : end + 1 - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (!headers.readLine(line)) return;
    for (const auto& [name, value] : headers.fields()) {
      fuzz::check(!name.empty());
      fuzz::check(foundation::isValidHeaderValue(name) && foundation::isValidHeaderValue(value));
    }
  }
}

int portOf(const foundation::URL& url) {
  return url.port().value_or(url.scheme() == "http" ? 80 : 443);
}

void redirect(FuzzedDataProvider& input) {
  const auto from = foundation::URL::URLWithString(input.ConsumeRandomLengthString(64));
  if (!from) return;
  const std::string method =
      input.ConsumeBool() ? std::string(input.PickValueInArray({"GET", "POST", "HEAD", "PUT"}))
                          : input.ConsumeRandomLengthString(8);
  const long status = input.ConsumeBool() ? input.PickValueInArray({301L, 302L, 303L, 307L, 308L})
                                          : input.ConsumeIntegral<long>();
  foundation::HTTPHeaderFields fields;
  for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n) {
    fields.emplace_back(input.ConsumeBool()
                            ? std::string(input.PickValueInArray(
                                  {"Authorization", "Content-Type", "content-length", "Cookie"}))
                            : input.ConsumeRandomLengthString(12),
                        input.ConsumeRandomLengthString(16));
  }
  const std::string location = input.ConsumeRemainingBytesAsString();
  const auto next = foundation::followRedirect(*from, method, fields, status, location);
  if (std::holds_alternative<foundation::URLError>(next)) return;
  const auto& hop = std::get<foundation::HTTPRedirect>(next);
  fuzz::check(hop.url.scheme() == "https" && !hop.url.host().empty());
  const bool toGet =
      (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
  fuzz::check(hop.dropsBody == toGet);
  fuzz::check(hop.method == (toGet ? std::string("GET") : method));
  const bool sameOrigin = from->scheme() == hop.url.scheme() &&
                          foundation::equalsIgnoringCase(from->host(), hop.url.host()) &&
                          portOf(*from) == portOf(hop.url);
  if (!sameOrigin) fuzz::check(hop.headers.empty());
  for (const auto& [name, value] : hop.headers) {
    if (toGet) {
      fuzz::check(!foundation::equalsIgnoringCase(name, "Content-Type") &&
                  !foundation::equalsIgnoringCase(name, "Content-Length"));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    readLines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  } else {
    FuzzedDataProvider input(data + 1, size - 1);
    redirect(input);
  }
  return 0;
}
