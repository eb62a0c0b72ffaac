/*
 * Turns each navigation bar setting into one host call whose arguments are a map with a single
 * key. The setters share send, which goes through the method channel manager, so a message that
 * cannot be sent comes back as a failed future.
 */
#include "module/services/nmb_navbar.hpp"

#include "module/services/nmb_method_channel_manager.hpp"

namespace app {
namespace {
runtime::Future<channels::Value> send(const char* method, const char* key, channels::Value v) {
  return NMBMethodChannelManager::instance().sendMessageToNative(
      method, channels::Value::map({{key, std::move(v)}}));
}
}  // namespace

runtime::Future<channels::Value> NMBNavbar::setTitle(const std::string& title) {
  return send("navbar.setTitle", "title", title);
}
runtime::Future<channels::Value> NMBNavbar::setHidden(bool hidden) {
  return send("navbar.setHidden", "hidden", hidden);
}
runtime::Future<channels::Value> NMBNavbar::setSeparatorHidden(bool hidden) {
  return send("navbar.setSeparatorHidden", "separatorHidden", hidden);
}
// The items are passed on as given; their shape is not checked here.
runtime::Future<channels::Value> NMBNavbar::setMenu(channels::Value menuItems) {
  return send("navbar.setMenu", "menuItems", std::move(menuItems));
}

}  // namespace app
