#include "module/pages/beans/beans_api.hpp"

#include "config/build_settings.hpp"

namespace app {

std::string beansApiUrl(std::initializer_list<std::string_view> segments) {
  const runtime::Uri base = runtime::Uri::parse(settings::kApiBaseUrl);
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
