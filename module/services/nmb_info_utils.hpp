#pragma once

#include <string>

#include "platform/runtime/future.hpp"

namespace app {

struct DeviceInfo {
  std::string machine;
  std::string systemVersion;
  std::string manufacturer;
};

struct AppInfo {
  std::string appName;
  std::string packageName;
  std::string version;
  std::string buildNumber;
};

// Device and package facts, each asked of its plugin once and then cached.
class NMBInfoUtils {
 public:
  // Starts both queries without waiting.
  static void prepare();
  static runtime::Future<DeviceInfo> getDeviceInfo();
  static runtime::Future<AppInfo> getAppInfo();
  static void resetForTesting();
};

}  // namespace app
