#pragma once

#include <string>

// Fixed addresses of the developer pages: pages and profiles on the app's own hosts of this
// build, so a development build never reaches a real service.
namespace app::demo_settings {

// The user whose profile the request row asks for.
inline constexpr const char* kProfileUserId = "1000001";
// The movie page that the route page hands to the host.
inline constexpr const char* kMovieId = "1000002";

// The API URL of the fixed profile: the API base, "/user/" and the id.
std::string profileUrl();
// "tavlin://", the app's URL host and the path.
std::string appUrl(const std::string& path);
// The share-menu entry of the host's navigation bar, as JSON text.
std::string shareMenuJson();

}  // namespace app::demo_settings
