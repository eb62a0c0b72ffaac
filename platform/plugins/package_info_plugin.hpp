#pragma once

#include <string>

#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"

namespace plugins {

struct PackageInfo {
  std::string appName;
  std::string packageName;
  std::string version;
  std::string buildNumber;

  // The native half's reply: a map of texts (absent or null ones read as ""). Another shape is a
  // runtime::TypeError.
  static PackageInfo fromReply(const channels::Value& reply);
};

// Asks the native half on the channel "plugins.package_info" (method "getAll", reply a map of
// texts). A reply of another shape fails with a TypeError.
class PackageInfoPlugin {
 public:
  static constexpr const char* kChannel = "plugins.package_info";
  static runtime::Future<PackageInfo> fromPlatform();
};

}  // namespace plugins
