#include "module/utils/router/url_router.hpp"

#include "module/main/app_globals.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/widgets/alert/base_alert_route.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/navigation/page_routes.hpp"

namespace app {

runtime::Future<bool> URLRouter::routeURL(const std::string& url, bool allowRouteInternal) {
  if (allowRouteInternal) {
    if (ui::RoutePtr route = quillaRouteFromURL(url)) {
      ui::NavigatorState* navigator = navigatorKey()->currentState();
      if (!navigator) {
        return runtime::Future<bool>::error(
            runtime::StateError("the module's navigator is not mounted"));
      }
      navigator->push(route);  // its result is not awaited
      return runtime::Future<bool>::value(true);
    }
  }
  return NMBMethodChannelManager::instance()
      .sendMessageToNative("URLRouter.routeURL", channels::Value::map({{"url", url}}))
      .then([](const channels::Value& reply) { return reply.asBool(); });
}

void URLRouter::closePage(std::optional<bool> animated) {
  ui::NavigatorState* navigator = navigatorKey()->currentState();
  if (navigator && navigator->canPop()) {
    navigator->pop();
    return;
  }
  channels::ValueMap args;
  if (animated) args.set("animated", *animated);
  NMBMethodChannelManager::instance().sendMessageToNative("URLRouter.closePage",
                                                          channels::Value(std::move(args)));
}

ui::RoutePtr URLRouter::quillaRouteFromURL(const std::string& url) {
  const auto name = getPageFromUri(url);
  if (!name) return nullptr;
  const PageBuilder* builder = builderForName(*name);
  if (!builder) return nullptr;
  ui::RouteSettings settings{*name, RouteArguments{{"uri", url}}};
  return quillaRouteFromBuilder(*builder, settings);
}

ui::RoutePtr URLRouter::quillaRouteFromBuilder(const PageBuilder& builder,
                                               const ui::RouteSettings& settings) {
  if (isNeedAlertRoute(settings.name)) {
    return std::make_shared<BaseAlertRoute>(BaseAlertRouteArgs{
        .pageBuilder =
            [builder](ui::BuildContext& context, const ui::AnimationPtr& animation) {
              return NMBAlertManager::builderAlert(builder(context), animation);
            },
        .settings = settings,
    });
  }
  return std::make_shared<ui::CupertinoPageRoute>(
      ui::PageRouteArgs{.builder = builder, .settings = settings});
}

bool URLRouter::isNeedAlertRoute(const std::optional<std::string>& name) {
  static constexpr std::string_view suffix = "_alert";
  return name && name->size() >= suffix.size() &&
         name->compare(name->size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace app
