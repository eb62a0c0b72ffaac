#pragma once

#include <optional>
#include <string>

#include "module/models/user.hpp"
#include "platform/runtime/future.hpp"

namespace app {

// Who the user is, as the host knows it. Nothing is cached: every query asks the host.
class UserManager {
 public:
  // Fails with a TypeError when the host's reply is not a text of a JSON object, and with a
  // FormatException when the text is not JSON.
  static runtime::Future<User> getCurrentUser();
  // The current user's id ("" when the user has none).
  static runtime::Future<std::string> getUserID();
  // The JSON text of the user picked in the host's picker, or none when the user cancelled.
  static runtime::Future<std::optional<std::string>> getSelectedUser();
  static runtime::Future<void> gotoLogin();
};

}  // namespace app
