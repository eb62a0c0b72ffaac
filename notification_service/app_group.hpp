#pragma once

#include <string_view>

namespace notification_service {

// The app-group settings suite that the host application writes and the extension reads.
inline constexpr std::string_view kAppGroupSuiteName = "group.com.tavlin.nimbo";
// The push device token (binary data) in that suite.
inline constexpr std::string_view kDeviceTokenKey = "DeviceTokenKey";

}  // namespace notification_service
