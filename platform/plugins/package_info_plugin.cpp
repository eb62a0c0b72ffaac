/*
 * Fetches the app's package details over a method channel and converts the reply map into a struct
 * of strings when the future completes.
 */
#include "platform/plugins/package_info_plugin.hpp"

#include "platform/channels/method_channel.hpp"

namespace plugins {
namespace {
std::string text(const channels::Value& map, const char* key) {
  const channels::Value& v = map[key];
  return v.isNull() ? std::string() : v.asString();
}
}  // namespace

PackageInfo PackageInfo::fromReply(const channels::Value& reply) {
  // The keys must follow the field order, because swapped strings would compile unnoticed.
  return PackageInfo{text(reply, "appName"), text(reply, "packageName"), text(reply, "version"),
                     text(reply, "buildNumber")};
}

runtime::Future<PackageInfo> PackageInfoPlugin::fromPlatform() {
  return channels::MethodChannel(kChannel).invokeMethod("getAll").then(
      [](const channels::Value& reply) { return PackageInfo::fromReply(reply); });
}

}  // namespace plugins
