#pragma once

#include <string>

#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"

namespace plugins {

// What the device reports about itself.
struct IosDeviceInfo {
  std::string name;
  std::string model;
  std::string systemName;
  std::string systemVersion;
  // The hardware model identifier ("utsname.machine").
  std::string machine;

  // The native half's reply: a map of texts (absent or null ones read as ""). Another shape is a
  // runtime::TypeError.
  static IosDeviceInfo fromReply(const channels::Value& reply);
};

// Asks the native half on the channel "plugins.device_info" (method "getDeviceInfo", reply a map
// of texts). A reply of another shape fails with a TypeError.
class DeviceInfoPlugin {
 public:
  static constexpr const char* kChannel = "plugins.device_info";
  runtime::Future<IosDeviceInfo> iosInfo() const;
};

}  // namespace plugins
