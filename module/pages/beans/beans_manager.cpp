/*
 * Asks the host over the method channel about the user's beans, turning each reply into a plain
 * value in a continuation, and works out the content height of a beans sheet. The height for wider
 * screens sits in one function-local static, which the first call that needs it fills and the test
 * reset empties.
 */
#include "module/pages/beans/beans_manager.hpp"

#include <optional>

#include "module/services/nmb_method_channel_manager.hpp"
#include "module/utils/utils.hpp"

namespace app {
namespace {

std::optional<double>& fixedMinHeight() {
  static std::optional<double> height;
  return height;
}

}  // namespace

runtime::Future<bool> BeansManager::getUserBeansEnable() {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("beans.getUserBeansEnable")
      .then([](const channels::Value& reply) { return reply.asBool(); });
}

runtime::Future<std::int64_t> BeansManager::getUserConvertedBeansCount() {
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("beans.getUserConvertedBeansCount")
      .then([](const channels::Value& reply) { return reply.asInt(); });
}

void BeansManager::updateUserConvertedBeansCount(std::int64_t count) {
  // A failed send reaches the zone's handler like every unawaited host call.
  (void)NMBMethodChannelManager::instance().sendMessageToNative(
      "beans.updateUserConvertedBeansCount",
      channels::Value::map({{"convertedBeansCount", count}}));
}

double BeansManager::kBeansAlertContentMinHeight() {
  auto& height = fixedMinHeight();
  if (!height) height = 0.6 * Utils::screenSize().height;
  return *height;
}

// This branch is worked out anew on each call and leaves the fixed height unset: a 320 by 568
// screen with a top inset of 20 gives 568 - (20 + 44) = 504.
double BeansManager::getAlertContentHeight() {
  const ui::Size screen = Utils::screenSize();
  if (screen.width > 320) return kBeansAlertContentMinHeight();
  return screen.height - (Utils::padding().top + 44);
}

void BeansManager::resetForTesting() { fixedMinHeight().reset(); }

}  // namespace app
