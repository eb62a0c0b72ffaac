// A widget's API request made from the app-group texts the host application stored (access
// token, user agent, udid, tavlin udid, each of any kind and bytes) and the bundle's short
// version: building it either fails with a request-build error, or gives a request whose header
// fields cannot split it, that sends the stored token (and only it) as its bearer, and that
// carries the stored udids as parameters.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "NMBSelkaWidgetExtension/request/nmb_widget_request.hpp"
#include "fuzz/foundation/fuzzed_settings.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/url_components.hpp"
#include "platform/runtime/debug_print.hpp"

namespace {

class FuzzRequest final : public selka::NMBWidgetRequest<runtime::Json> {
 public:
  explicit FuzzRequest(foundation::HTTPMethod method) : method_(method) {}
  foundation::HTTPMethod method() const override { return method_; }
  std::string path() const override { return "/api/v2/widget/fuzz"; }
  runtime::Json response(const runtime::Json& object,
                         const foundation::URLResponse&) const override {
    return object;
  }

 private:
  foundation::HTTPMethod method_;
};

void setUp() {
  static const bool done = [] {
    runtime::setDebugPrintSink([](std::string_view) {});
    const auto root = fuzz::scratchFolder("widget-request-fuzz");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / std::string(selka::kAppGroupSuiteName));
    foundation::FileManager::defaultManager().setAppGroupContainersRoot(root);
    return true;
  }();
  (void)done;
}

// Whether the query (or the multipart body) holds a parameter of that name.
bool carries(const foundation::URLRequest& request, std::string_view name) {
  const auto components = foundation::URLComponents::fromString(request.url().absoluteString());
  const std::string query = components ? components->percentEncodedQuery().value_or("") : "";
  const std::string key = std::string(name) + "=";
  if (query.starts_with(key) || query.find("&" + key) != std::string::npos) return true;
  const auto& body = request.httpBody();
  return body && body->find("name=\"" + std::string(name) + "\"") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUp();
  FuzzedDataProvider input(data, size);
  foundation::PropertyValue::Dictionary info;
  if (input.ConsumeBool()) {
    info.emplace("CFBundleShortVersionString", fuzz::fuzzedPropertyValue(input, 0));
  }
  foundation::Bundle::setMainBundle(std::make_shared<foundation::Bundle>(std::nullopt, info));
  auto suite = foundation::UserDefaults::initWithSuiteName(selka::kAppGroupSuiteName);
  fuzz::check(suite != nullptr);
  for (const auto key :
       {selka::kAccessTokenKey, selka::kUserAgentKey, selka::kUdidKey, selka::kTavlinUdidKey}) {
    fuzz::storeFuzzedValue(*suite, key, input);
  }
  const auto method =
      input.ConsumeBool() ? foundation::HTTPMethod::get : foundation::HTTPMethod::post;
  const FuzzRequest request(method);
  const auto token = suite->stringForKey(selka::kAccessTokenKey);
  try {
    const foundation::URLRequest built = request.buildURLRequest();
    int agents = 0;
    bool bearer = false;
    for (const auto& [name, value] : built.allHTTPHeaderFields()) {
      fuzz::check(foundation::isValidHeaderName(name) && foundation::isValidHeaderValue(value));
      if (foundation::equalsIgnoringCase(name, "User-Agent")) ++agents;
      if (foundation::equalsIgnoringCase(name, "Authorization")) {
        fuzz::check(token && value == "Bearer " + *token);
        bearer = true;
      }
    }
    fuzz::check(agents == 1);
    fuzz::check(bearer == token.has_value());
    for (const auto& key :
         {std::pair{selka::kUdidKey, "udid"}, std::pair{selka::kTavlinUdidKey, "tavlin_udid"}}) {
      if (suite->stringForKey(key.first)) fuzz::check(carries(built, key.second));
    }
  } catch (const foundation::SessionTaskError&) {
  }
  return 0;
}
