#include "module/pages/beans/beans_manager.hpp"

#include <optional>

#include "module/main/app_globals.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace app {
namespace {

std::optional<double>& fixedMinHeight() {
  static std::optional<double> height;
  return height;
}

const ui::MediaQueryData& screenMetrics() {
  ui::Element* context = navigatorKey()->currentContext();
  if (context == nullptr) {
    throw runtime::StateError("the screen size needs the module's navigator to be mounted");
  }
  return ui::MediaQuery::of(*context);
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
  if (!height) height = 0.6 * screenMetrics().size.height;
  return *height;
}

double BeansManager::getAlertContentHeight() {
  const auto& metrics = screenMetrics();
  if (metrics.size.width > 320) return kBeansAlertContentMinHeight();
  return metrics.size.height - (metrics.viewPadding.top + 44);
}

void BeansManager::resetForTesting() { fixedMinHeight().reset(); }

}  // namespace app
