// Arbitrary bytes as the body of a reply to a typed request: the JSON parser, the shape check
// and the default status check. Only the documented error types may escape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/data_parser.hpp"
#include "platform/foundation/request.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace {

using foundation::SessionTaskError;
using runtime::Json;

// Traps rather than throws, so a failed condition ends the run at once and the catch clauses below
// can't take it for an expected error.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Overrides only what the base leaves to each request; the parser and the status check exercised
// below are the inherited ones.
class ProbeRequest final : public foundation::Request<Json> {
 public:
  foundation::URL baseURL() const override {
    return *foundation::URL::URLWithString("https://api.test");
  }
  foundation::HTTPMethod method() const override { return foundation::HTTPMethod::get; }
  std::string path() const override { return "/probe"; }
  Json response(const Json& object, const foundation::URLResponse&) const override {
    return foundation::requireObject(object);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the status code; the rest is the body.
  const int status = size > 0 ? 100 + data[0] * 2 : 200;
  // Empty input never has its pointer advanced, and a single byte gives a status with an empty
  // body.
  const std::string_view body =
      size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)
               : std::string_view();

  const ProbeRequest request;
  const auto parser = request.dataParser();
  check(parser->contentType() == "application/json");
  Json object;
  try {
    object = parser->parse(body);
  } catch (const runtime::FormatException&) {
    // An empty body must parse, so a format error is accepted only when there were bytes to
    // refuse.
    check(!body.empty());
    return 0;
  }
  // An empty body stands for an empty object. Any other must decode to the same value directly;
  // decode runs outside the try, so its refusing what the parser took would escape.
  check(body.empty() ? object == Json::object() : object == runtime::json::decode(body));

  const foundation::URLResponse response(request.baseURL(), status);
  try {
    const Json checked = request.interceptObject(object, response);
    // First bytes 50 to 99 give the accepted statuses, 200 to 298; byte 100 gives 300, which must
    // throw.
    check(status >= 200 && status <= 299 && checked == object);
  } catch (const SessionTaskError& e) {
    check(e.kind() == SessionTaskError::Kind::unacceptableStatusCode && e.statusCode() == status);
    check(status < 200 || status > 299);
  }
  try {
    // Reached even after a refused status, so the shape check sees every body that parsed.
    const Json result = request.response(object, response);
    check(object.is_object() && result == object);
  } catch (const SessionTaskError& e) {
    check(e.kind() == SessionTaskError::Kind::unexpectedObject && !object.is_object());
    (void)e.toString();
  }
  return 0;
}
