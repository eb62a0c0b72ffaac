#include "notification_service/session.hpp"

#include <utility>
#include <vector>

#include "notification_service/api_key.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/url_components.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"
#include "platform/foundation/url_request.hpp"
#include "platform/foundation/url_session.hpp"

namespace notification_service {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf(const std::map<std::string, std::string>& map) {
  return Pairs(map.begin(), map.end());
}

}  // namespace

std::string Session::userAgent() {
  std::string agent = "api-client/0.1.3 com.tavlin.nimbo";
  const auto version =
      foundation::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString");
  // A version that could not stand in a header counts as absent, so the report still goes out.
  if (version && version->text() && foundation::isValidHeaderValue(*version->text())) {
    agent += "/" + *version->text();
  }
  return agent;
}

void Session::send(const Request& request) {
  auto components = foundation::URLComponents::fromString(request.baseURL + request.path);
  if (!components) return;
  // Keys and values are percent-encoded, so no value can add a field or break the URL.
  const std::map<std::string, std::string> query{{"alt", "json"}, {"apikey", apiKey()}};
  if (!components->setPercentEncodedQuery(
          foundation::URLEncodedSerialization::string(pairsOf(query)))) {
    return;
  }
  const auto url = components->url();
  if (!url) return;

  foundation::URLRequest urlRequest(*url, foundation::URLRequestCachePolicy::useProtocolCachePolicy,
                                    60.0);
  urlRequest.setHTTPMethod(request.method);
  urlRequest.setHTTPBody(foundation::URLEncodedSerialization::string(pairsOf(request.parameters)));

  auto configuration = foundation::URLSessionConfiguration::defaultSessionConfiguration();
  configuration.httpAdditionalHeaders = {{"User-Agent", userAgent()}};
  // A session per report; the running task keeps it alive until the transfer ends.
  auto session = foundation::URLSession::sessionWithConfiguration(std::move(configuration));
  session->dataTaskWithRequest(std::move(urlRequest))->resume();
}

}  // namespace notification_service
