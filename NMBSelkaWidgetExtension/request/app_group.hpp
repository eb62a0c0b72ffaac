#pragma once

#include <string_view>

namespace selka {

// The app-group settings suite that the host application writes and the extensions read.
inline constexpr std::string_view kAppGroupSuiteName = "group.com.tavlin.nimbo";

// Keys of that suite, written by the host application.
inline constexpr std::string_view kAccessTokenKey = "group.com.tavlin.nimbo.access_token";
inline constexpr std::string_view kUserAgentKey = "group.com.tavlin.nimbo.user_agent";
inline constexpr std::string_view kUdidKey = "group.com.tavlin.nimbo.udid";
inline constexpr std::string_view kTavlinUdidKey = "group.com.tavlin.nimbo.tavlin_udid";

}  // namespace selka
