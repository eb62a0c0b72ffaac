#pragma once

#include <string>

#include "platform/channels/value.hpp"
#include "platform/runtime/future.hpp"

namespace app {

// Drives the host's own navigation bar above the module.
class NMBNavbar {
 public:
  static runtime::Future<channels::Value> setTitle(const std::string& title);
  static runtime::Future<channels::Value> setHidden(bool hidden);
  static runtime::Future<channels::Value> setSeparatorHidden(bool hidden);
  static runtime::Future<channels::Value> setMenu(channels::Value menuItems);
};

}  // namespace app
