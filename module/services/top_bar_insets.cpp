/*
 * Takes the host's report of the space its bar occupies, checks it against the view size and
 * publishes it through one shared ValueNotifier. TopBarInsetsMethodHandler receives the call,
 * fromMap turns its arguments into insets or nothing, and current holds the result. A malformed
 * report is not ignored: it replaces earlier insets with none.
 */
#include "module/services/top_bar_insets.hpp"

#include <fmt/format.h>

#include <functional>
#include <memory>

#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"

namespace app {
namespace {
std::unique_ptr<ui::ValueNotifier<std::optional<TopBarInsets>>>& slot() {
  static std::unique_ptr<ui::ValueNotifier<std::optional<TopBarInsets>>> notifier;
  return notifier;
}
}  // namespace

std::size_t TopBarInsets::hash() const {
  std::size_t h = std::hash<double>()(top);
  // Multiplying before each addition makes the order of the fields count, so swapping leading and
  // trailing generally changes the hash.
  h = h * 31 + std::hash<double>()(leading);
  return h * 31 + std::hash<double>()(trailing);
}

std::optional<TopBarInsets> TopBarInsets::fromMap(const channels::Value& value) {
  return fromMap(value, ui::PlatformDispatcher::instance().logicalSize());
}

std::optional<TopBarInsets> TopBarInsets::fromMap(const channels::Value& value, ui::Size view) {
  if (!value.isMap()) return std::nullopt;
  const auto& top = value["top"];
  const auto& leading = value["leading"];
  const auto& trailing = value["trailing"];
  if (!top.isNum() || !leading.isNum() || !trailing.isNum()) return std::nullopt;
  // NaN fails every comparison, so it is never within.
  auto within = [](double v, double extent) { return v >= 0 && v <= extent; };
  const TopBarInsets insets{top.asNum(), leading.asNum(), trailing.asNum()};
  // Both ends of the range are accepted: in a view 400 wide and 800 high, a leading of 400 passes
  // while a top of 900 is refused.
  if (!within(insets.top, view.height) || !within(insets.leading, view.width) ||
      !within(insets.trailing, view.width)) {
    return std::nullopt;
  }
  return insets;
}

ui::ValueNotifier<std::optional<TopBarInsets>>& TopBarInsets::current() {
  auto& s = slot();
  // Created on first use with no insets. A reset destroys the notifier, so a reference obtained
  // earlier must not be used after it.
  if (!s) s = std::make_unique<ui::ValueNotifier<std::optional<TopBarInsets>>>(std::nullopt);
  return *s;
}

void TopBarInsets::resetForTesting() { slot().reset(); }

void TopBarInsetsMethodHandler::prepare() {
  // Registered for the life of the module.
  NMBMethodChannelManager::instance()
      .addHandler(std::make_shared<TopBarInsetsMethodHandler>())
      .release();
}

bool TopBarInsetsMethodHandler::canHandleMethodCall(const channels::MethodCall& call) {
  return call.method == "container.topBarInsetsChanged";
}

runtime::Future<channels::Value> TopBarInsetsMethodHandler::handleMethodCall(
    const channels::MethodCall& call) {
  // The check uses the view size at the time of the call; insets already published are not checked
  // again here if the size changes later.
  TopBarInsets::current().setValue(TopBarInsets::fromMap(call.arguments));
  return runtime::Future<channels::Value>::value(channels::Value());
}

std::string TopBarInsetsMethodHandler::toString() const {
  return fmt::format("TopBarInsetsMethodHandler@{}", static_cast<const void*>(this));
}

}  // namespace app
