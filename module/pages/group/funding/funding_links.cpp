/*
 * Builds the addresses that the co-funding pages request or open, and hands app links to the
 * router. API addresses extend the path given by beansApiUrl, while page links all pass through
 * appLink, which sets the scheme and host. Callers pass raw, unencoded values, since runtime::Uri
 * puts the parts together. Nothing here keeps state, so the functions can be called in any order.
 */
#include "module/pages/group/funding/funding_links.hpp"

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "platform/runtime/json.hpp"

namespace app::funding_links {

std::string apiUrl(std::string_view groupId, std::vector<std::string_view> segments,
                   const runtime::QueryList& query) {
  // The base is parsed and its segments extended, not joined as text. With segments {"a", "b"} the
  // path ends in feature_funding/a/b.
  const std::string path = beansApiUrl({"group", groupId, "feature_funding"});
  runtime::Uri uri = runtime::Uri::parse(path);
  std::vector<std::string> all = uri.pathSegments();
  all.insert(all.end(), segments.begin(), segments.end());
  runtime::UriParts parts;
  parts.pathSegments = std::move(all);
  // The query is set only when there is one, so that an empty list isn't passed on as a query of
  // its own.
  if (!query.empty()) parts.queryParameters = query;
  return uri.replace(parts).toString();
}

std::string appLink(const std::vector<std::string>& segments, const runtime::QueryList& query) {
  runtime::UriParts parts;
  parts.scheme = "tavlin";
  parts.host = std::string(settings::kAppUrlHost);
  parts.pathSegments = segments;
  if (!query.empty()) parts.queryParameters = query;
  return runtime::Uri::fromParts(parts).toString();
}

std::string detail(const std::string& groupId, const std::string& featureType) {
  return appLink({"group", groupId, "feature_funding", "detail"}, {{"feature_type", featureType}});
}

std::string users(const std::string& groupId, const std::string& featureType,
                  std::optional<std::int64_t> season) {
  runtime::QueryList query;
  // Tests whether a season is present, not whether it is non-zero: season 0 still gives season=0,
  // and only nullopt leaves the parameter out.
  if (season) query.emplace_back("season", std::to_string(*season));
  return appLink({"group", groupId, "feature_funding", featureType, "users"}, query);
}

std::string join(const std::string& groupId) { return appLink({"group", groupId, "join"}); }

std::string customBgImage(const std::string& groupId, const std::string& value,
                          const std::string& auditing) {
  // Only one image is sent. With value "a" and auditing "b" the link carries image_url=b and
  // is_auditing=true; with auditing empty it carries image_url=a and is_auditing=false.
  return appLink({"group", groupId, "custom_bg_image"},
                 {{"image_url", auditing.empty() ? value : auditing},
                  {"is_auditing", auditing.empty() ? "false" : "true"}});
}

std::string customLikeText(const std::string& groupId, const std::string& value,
                           const std::string& auditing) {
  // Unlike the image link, both texts are sent, even when one is empty.
  return appLink({"group", groupId, "custom_like_text"},
                 {{"custom_like_text", value}, {"auditing_custom_like_text", auditing}});
}

std::string birthdayText(const std::string& groupId, const std::string& value,
                         const std::string& auditing) {
  return appLink({"group", groupId, "birthday_text"},
                 {{"birthday_text", value}, {"auditing_birthday_text", auditing}});
}

std::optional<std::string> newActivity(const std::string& groupId,
                                       const std::optional<std::string>& templateId,
                                       const std::optional<NMBGroup>& group,
                                       const std::string& featureType) {
  // Must stay ahead of the link below, which dereferences both optionals.
  if (!templateId || templateId->empty() || !group) return std::nullopt;
  // The whole group travels as JSON in one query value, so the link grows with the group's data.
  return appLink({"group", groupId, "topic_event", "template", *templateId},
                 {{"group", runtime::json::encode(group->toJson())},
                  {"group_owner_id", group->owner_id},
                  {"event_feature_type", featureType},
                  {"can_create_more_event", "true"},
                  {"can_create_topic_event", "true"}});
}

}  // namespace app::funding_links

#include "module/utils/router/url_router.hpp"

namespace app::funding_links {
void open(const std::string& url, bool allowRouteInternal) {
  URLRouter::routeURL(url, allowRouteInternal).then([](bool) {});
}
}  // namespace app::funding_links
