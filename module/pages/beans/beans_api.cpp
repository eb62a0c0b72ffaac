/*
 * Builds the URLs and parameters of beans requests, unwraps their replies and builds links into
 * the app. A caller passes beansApiUrl and beansRequestParams to the HTTP client, then gives the
 * reply to beansReplyData.
 */
#include "module/pages/beans/beans_api.hpp"

#include "config/build_settings.hpp"
#include "module/services/nmb_http_client.hpp"
#include "platform/runtime/json_reads.hpp"

namespace app {

std::string beansApiUrl(std::initializer_list<std::string_view> segments) {
  const runtime::Uri base = runtime::Uri::parse(settings::kApiBaseUrl);
  // Keeps the base's own path: with a base path of /api/v2/ the segments are api, v2 and an empty
  // one, and without the empty one "shop" gives /api/v2/shop, not /api/v2//shop.
  std::vector<std::string> path = base.pathSegments();
  // A base written with a trailing "/" ends in an empty segment.
  if (!path.empty() && path.back().empty()) path.pop_back();
  path.insert(path.end(), segments.begin(), segments.end());
  runtime::UriParts parts;
  parts.pathSegments = std::move(path);
  parts.query = std::nullopt;
  return base.replace(parts).toString();
}

channels::Value beansRequestParams(const runtime::QueryParameters& params) {
  channels::ValueMap map;
  for (const auto& [key, value] : params) map.set(key, value);
  return channels::Value(std::move(map));
}

}  // namespace app

namespace app {

// The result points into the reply, so the reply must outlive it. When both keys are found, "data"
// wins and the error is not handled.
const runtime::Json* beansReplyData(const runtime::Json& reply) {
  if (const runtime::Json* data = runtime::json::field(reply, "data")) {
    return &runtime::json::asObject(*data, "\"data\" of the reply");
  }
  if (const runtime::Json* error = runtime::json::field(reply, "error")) {
    NMBErrorHandler::handleError(*error);
  }
  return nullptr;
}

std::string beansAppUrl(std::initializer_list<std::string_view> segments, bool internal) {
  runtime::UriParts parts;
  parts.scheme = internal ? "tavlin.internal" : "tavlin";
  parts.host = std::string(settings::kAppUrlHost);
  parts.pathSegments = std::vector<std::string>(segments.begin(), segments.end());
  return runtime::Uri::fromParts(parts).toString();
}

}  // namespace app
