#pragma once

// The request URLs and app links of the co-funding pages. Ids and the feature type go in as one
// encoded path segment each, query values through the URI builder, so no text of a URL or a
// reply can add segments or parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module/models/nmb_group.hpp"
#include "platform/runtime/uri.hpp"

namespace app::funding_links {

// The API URL of the group's co-funding path "group/G/feature_funding/<segments...>".
std::string apiUrl(std::string_view groupId, std::vector<std::string_view> segments,
                   const runtime::QueryList& query = {});

// "tavlin://<app host>/<segments...>?<query>".
std::string appLink(const std::vector<std::string>& segments, const runtime::QueryList& query = {});

// The co-funding detail page of a feature.
std::string detail(const std::string& groupId, const std::string& featureType);
// The supporters list of a feature, of one season when given.
std::string users(const std::string& groupId, const std::string& featureType,
                  std::optional<std::int64_t> season);
std::string join(const std::string& groupId);
// The feature editors: the value under review goes along with the value in force.
std::string customBgImage(const std::string& groupId, const std::string& value,
                          const std::string& auditing);
std::string customLikeText(const std::string& groupId, const std::string& value,
                           const std::string& auditing);
std::string birthdayText(const std::string& groupId, const std::string& value,
                         const std::string& auditing);
// The new-activity editor of a template; none without a template id or a group.
std::optional<std::string> newActivity(const std::string& groupId,
                                       const std::optional<std::string>& templateId,
                                       const std::optional<NMBGroup>& group,
                                       const std::string& featureType);

}  // namespace app::funding_links

namespace app::funding_links {
// Opens a link with URLRouter.routeURL; a failure of the host's answer is left to the crash
// report.
void open(const std::string& url, bool allowRouteInternal = false);
}  // namespace app::funding_links
