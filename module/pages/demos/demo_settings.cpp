/*
 * Composes the addresses and the share-menu JSON that the developer pages use from the hosts in
 * the build settings. The functions keep no state, so each call builds its text anew and their
 * order does not matter.
 */
#include "module/pages/demos/demo_settings.hpp"

#include "config/build_settings.hpp"
#include "platform/runtime/json.hpp"

namespace app::demo_settings {

std::string profileUrl() { return std::string(settings::kApiBaseUrl) + "/user/" + kProfileUserId; }

std::string appUrl(const std::string& path) {
  return "tavlin://" + std::string(settings::kAppUrlHost) + path;
}

std::string shareMenuJson() {
  const std::string web = "https://" + std::string(settings::kMobileWebHost);
  // This address has no query of its own, which is why the loop can append "?share_to=" directly;
  // with a query already in it, that would have to be "&".
  const std::string hotList = web + "/subject_collection/movie_hot";
  const std::string title = "演示热榜";
  runtime::Json platforms = runtime::Json::array();
  for (const char* platform :
       {"wechat_friends", "wechat_timeline", "weibo", "nimbo", "mobile_qq", "q_zone", "chat"}) {
    runtime::Json entry = runtime::Json::object();
    entry["platform"] = platform;
    entry["url"] = hotList + "?share_to=" + platform;
    entry["title"] = title;
    // The chat platforms show a line under the title; an empty one keeps it blank.
    if (std::string(platform) == "wechat_friends" || std::string(platform) == "mobile_qq") {
      entry["desc"] = "";
    }
    platforms.push_back(entry);
  }
  runtime::Json copy = runtime::Json::object();
  copy["platform"] = "copy_link";
  copy["url"] = hotList;
  // The copy entry goes in last and carries the plain address, with neither a share_to mark nor a
  // title.
  platforms.push_back(copy);

  runtime::Json menu = runtime::Json::object();
  menu["type"] = "share";
  menu["share_object_type"] = "";
  menu["share_object_id"] = "";
  menu["share_object_uri"] = hotList;
  menu["screenshot_type"] = "subject_collection";
  menu["screenshot_url"] = hotList;
  menu["screenshot_title"] = "分享海报";
  menu["platforms"] = platforms;
  return runtime::json::encode(menu);
}

}  // namespace app::demo_settings
