/*
 * Each query sends one message through the shared channel manager and converts the reply inside a
 * then-callback, so a reply of the wrong shape fails the returned future when it arrives, not the
 * call itself.
 */
#include "module/services/user_manager.hpp"

#include "module/services/nmb_method_channel_manager.hpp"

namespace app {

runtime::Future<User> UserManager::getCurrentUser() {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("user.getCurrentUser")
      .then(
          [](const channels::Value& reply) { return User::fromCurrentUserText(reply.asString()); });
}

runtime::Future<std::string> UserManager::getUserID() {
  // Asks for the whole user and keeps the id, so it fails whenever getCurrentUser fails.
  return getCurrentUser().then([](const User& user) { return user.id; });
}

runtime::Future<std::optional<std::string>> UserManager::getSelectedUser() {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("user.getSelectedUser")
      .then([](const channels::Value& reply) { return reply.asStringOrNull(); });
}

runtime::Future<void> UserManager::gotoLogin() {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("user.gotoLogin")
      .then([](const channels::Value&) {});
}

}  // namespace app
