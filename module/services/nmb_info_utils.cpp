/*
 * Asks the device and package plugins for their facts and keeps each successful answer in a
 * function-local static. A getter answers a completed future when its cache is filled; otherwise
 * it asks the plugin and fills the cache in the continuation. A failure comes back as a failed
 * future and leaves the cache empty, so a later call asks again.
 */
#include "module/services/nmb_info_utils.hpp"

#include <optional>

#include "platform/plugins/device_info_plugin.hpp"
#include "platform/plugins/package_info_plugin.hpp"

namespace app {
namespace {
std::optional<DeviceInfo>& deviceCache() {
  static std::optional<DeviceInfo> cache;
  return cache;
}
std::optional<AppInfo>& appCache() {
  static std::optional<AppInfo> cache;
  return cache;
}
}  // namespace

void NMBInfoUtils::prepare() {
  // Not awaited: failures end as crash reports through the zone.
  getDeviceInfo();
  getAppInfo();
}

runtime::Future<DeviceInfo> NMBInfoUtils::getDeviceInfo() {
  // The cache fills only when a reply arrives, so a call made before then asks the plugin again.
  if (deviceCache()) return runtime::Future<DeviceInfo>::value(*deviceCache());
  runtime::Future<plugins::IosDeviceInfo> info;
  try {
    info = plugins::DeviceInfoPlugin().iosInfo();
  } catch (...) {
    // Start-up does not wait for this: a failure to ask goes the way of any unawaited one.
    return runtime::Future<DeviceInfo>::error(std::current_exception());
  }
  return info.then([](const plugins::IosDeviceInfo& reply) {
    DeviceInfo device{reply.machine, reply.systemVersion, "Apple"};
    deviceCache() = device;
    return device;
  });
}

runtime::Future<AppInfo> NMBInfoUtils::getAppInfo() {
  if (appCache()) return runtime::Future<AppInfo>::value(*appCache());
  runtime::Future<plugins::PackageInfo> package;
  try {
    package = plugins::PackageInfoPlugin::fromPlatform();
  } catch (...) {
    // An exception thrown while asking becomes a failed future, so callers have one failure path
    // to handle.
    return runtime::Future<AppInfo>::error(std::current_exception());
  }
  return package.then([](const plugins::PackageInfo& info) {
    AppInfo app{info.appName, info.packageName, info.version, info.buildNumber};
    appCache() = app;
    return app;
  });
}

void NMBInfoUtils::resetForTesting() {
  deviceCache().reset();
  appCache().reset();
}

}  // namespace app
