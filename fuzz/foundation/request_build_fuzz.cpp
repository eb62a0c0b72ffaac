// A typed request whose base URL, path, parameters and header fields are outside text: building
// its URL request either fails with a request-build error or gives a request whose URL parses,
// whose query and body decode back to the parameters, and whose header fields cannot split it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/foundation/request.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/text.hpp"

namespace {

using foundation::HTTPMethod;
using foundation::SessionTaskError;
using runtime::Json;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Hands back its stored parts unchanged, so the inherited buildURLRequest meets the fuzzed values
// exactly as drawn. The response is passed through without a shape check.
class FuzzRequest final : public foundation::Request<Json> {
 public:
  FuzzRequest(foundation::URL base, HTTPMethod method, std::string path,
              std::optional<Json> parameters, foundation::HTTPHeaderFields headers)
      : base_(std::move(base)),
        method_(method),
        path_(std::move(path)),
        parameters_(std::move(parameters)),
        headers_(std::move(headers)) {}

  foundation::URL baseURL() const override { return base_; }
  HTTPMethod method() const override { return method_; }
  std::string path() const override { return path_; }
  std::optional<Json> parameters() const override { return parameters_; }
  foundation::HTTPHeaderFields headerFields() const override { return headers_; }
  Json response(const Json& object, const foundation::URLResponse&) const override {
    return object;
  }

 private:
  foundation::URL base_;
  HTTPMethod method_;
  std::string path_;
  std::optional<Json> parameters_;
  foundation::HTTPHeaderFields headers_;
};

// True when some text in the value is not UTF-8 (the JSON body cannot hold it).
bool holdsInvalidText(const Json& value) {
  // Recursion follows the nesting of the value, which is bounded here because decoded parameters
  // come from at most 256 bytes of text.
  if (value.is_string()) return !runtime::isValidUtf8(value.get_ref<const std::string&>());
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      // Keys count as well as values: an object with a plain value under a key holding the lone
      // byte 0xFF is already invalid.
      if (!runtime::isValidUtf8(key) || holdsInvalidText(item)) return true;
    }
  }
  if (value.is_array()) {
    for (const auto& item : value) {
      if (holdsInvalidText(item)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto base = foundation::URL::URLWithString(provider.ConsumeRandomLengthString(128));
  if (!base) return 0;
  constexpr HTTPMethod kMethods[] = {HTTPMethod::get,   HTTPMethod::post,    HTTPMethod::put,
                                     HTTPMethod::head,  HTTPMethod::delete_, HTTPMethod::patch,
                                     HTTPMethod::trace, HTTPMethod::options, HTTPMethod::connect};
  const HTTPMethod method = provider.PickValueInArray(kMethods);
  std::string path = provider.ConsumeRandomLengthString(64);

  // No parameters and a JSON null are different cases: the text "null" gives an optional that
  // holds a value, and a method that sends a body must then send one.
  std::optional<Json> parameters;
  switch (provider.ConsumeIntegralInRange(0, 2)) {
    case 0:
      break;
    case 1: {
      // Raw texts, not necessarily UTF-8.
      Json object = Json::object();
      const int count = provider.ConsumeIntegralInRange(0, 4);
      for (int i = 0; i < count; ++i) {
        // The key is drawn in its own statement so that it leaves the input before the value; in a
        // single assignment the right side would be evaluated first. A repeated key overwrites the
        // earlier entry.
        std::string key = provider.ConsumeRandomLengthString(32);
        object[key] = provider.ConsumeRandomLengthString(64);
      }
      parameters = std::move(object);
      break;
    }
    default:
      try {
        // Text that doesn't decode leaves the parameters unset, the same as case 0.
        parameters = runtime::json::decode(provider.ConsumeRandomLengthString(256));
      } catch (const runtime::FormatException&) {
      }
  }

  foundation::HTTPHeaderFields headers;
  bool anyBadHeader = false;
  const int headerCount = provider.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < headerCount; ++i) {
    // Separate statements fix the order in which name and value are drawn, which function
    // arguments would not.
    std::string name = provider.ConsumeRandomLengthString(24);
    std::string value = provider.ConsumeRandomLengthString(64);
    // Must run before the moves below, which leave both strings unspecified. Once set, the flag
    // stays set for the whole request.
    anyBadHeader = anyBadHeader || !foundation::isValidHeaderName(name) ||
                   !foundation::isValidHeaderValue(value);
    headers.emplace_back(std::move(name), std::move(value));
  }

  const FuzzRequest request(*base, method, path, parameters, headers);
  const bool inQuery = foundation::prefersQueryParameters(method);
  // Invalid text counts only where parameters go into a JSON body. With a query method the same
  // bytes must still build, since a refusal without a bad header traps in the catch below.
  const bool badBody = !inQuery && parameters && holdsInvalidText(*parameters);
  try {
    const foundation::URLRequest built = request.buildURLRequest();
    // A body that JSON can't hold must have thrown by now. A bad header isn't ruled out here; the
    // loop below only requires that the fields present in the result are valid.
    check(!badBody);
    check(built.httpMethod() == foundation::httpMethodText(method));
    const auto& url = built.url();
    check(foundation::URL::URLWithString(url.absoluteString()).has_value());
    // The path is arbitrary text, so one beginning with "//", for example, must not move the
    // request to another host or scheme.
    check(url.scheme() == base->scheme() && url.host() == base->host());
    for (const auto& [name, value] : built.allHTTPHeaderFields()) {
      check(foundation::isValidHeaderName(name) && foundation::isValidHeaderValue(value));
    }
    // Checked only without fields of the request's own, as one of those may be an Accept.
    if (headers.empty()) {
      check(built.valueForHTTPHeaderField("Accept") == "application/json");
    }
    if (inQuery) {
      check(!built.httpBody().has_value());
      // A non-empty object takes the place of the base URL's query: base "?a=1" with {"b": "2"}
      // must end with the encoding of b alone. An array, a scalar, null or an empty object leaves
      // the base's query as it was.
      if (parameters && parameters->is_object() && !parameters->empty()) {
        check(url.query() == foundation::URLEncodedSerialization::stringWithObject(*parameters));
      } else {
        check(url.query() == base->query());
      }
    } else if (parameters) {
      check(built.httpBody().has_value());
      // Compares decoded values, so the spacing and key order of the encoded body don't matter.
      check(runtime::json::decode(*built.httpBody()) == *parameters);
    } else {
      check(!built.httpBody().has_value());
    }
  } catch (const SessionTaskError& e) {
    // Any other exception type passes this clause and ends the run as a failure.
    check(e.kind() == SessionTaskError::Kind::requestBuild);
    // Only a header that could split the request or a body JSON cannot hold is refused.
    check(anyBadHeader || badBody);
    (void)e.toString();
  }
  return 0;
}
