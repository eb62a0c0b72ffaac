#pragma once

#include <string>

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
};

// Asks the native half on the channel "plugins.device_info" (method "getDeviceInfo", reply a map
// of texts). A reply of another shape fails with a TypeError.
class DeviceInfoPlugin {
 public:
  static constexpr const char* kChannel = "plugins.device_info";
  runtime::Future<IosDeviceInfo> iosInfo() const;
};

}  // namespace plugins
