/*
 * Asks the platform side for device details over a method channel and, once the reply map arrives,
 * converts it into a struct of strings.
 */
#include "platform/plugins/device_info_plugin.hpp"

#include "platform/channels/method_channel.hpp"

namespace plugins {
namespace {
std::string text(const channels::Value& map, const char* key) {
  const channels::Value& v = map[key];
  return v.isNull() ? std::string() : v.asString();
}
}  // namespace

IosDeviceInfo IosDeviceInfo::fromReply(const channels::Value& reply) {
  // Filled by position: every field is a string, so an order differing from the declaration would
  // still compile.
  return IosDeviceInfo{text(reply, "name"), text(reply, "model"), text(reply, "systemName"),
                       text(reply, "systemVersion"), text(reply, "machine")};
}

runtime::Future<IosDeviceInfo> DeviceInfoPlugin::iosInfo() const {
  return channels::MethodChannel(kChannel)
      .invokeMethod("getDeviceInfo")
      .then([](const channels::Value& reply) { return IosDeviceInfo::fromReply(reply); });
}

}  // namespace plugins
