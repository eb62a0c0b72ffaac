/*
 * Runs a popup whose page draws its own movement, and closes the host page when the last alert
 * leaves. The page builder from the arguments supplies the content, and the pop hook decides
 * whether anything is left to show.
 */
#include "module/widgets/alert/base_alert_route.hpp"

#include "module/main/app_globals.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/runtime/event_loop.hpp"

namespace app {

// The base is initialised first, so args.settings is read before args is moved from.
BaseAlertRoute::BaseAlertRoute(BaseAlertRouteArgs args)
    : ui::PopupRoute(args.settings), args_(std::move(args)) {}

ui::WidgetPtr BaseAlertRoute::buildPage(ui::BuildContext& context,
                                        const ui::AnimationPtr& animation,
                                        const ui::AnimationPtr& /*secondaryAnimation*/) {
  return args_.pageBuilder(context, animation);
}

ui::WidgetPtr BaseAlertRoute::buildTransitions(ui::BuildContext& /*context*/,
                                               const ui::AnimationPtr& /*animation*/,
                                               const ui::AnimationPtr& /*secondaryAnimation*/,
                                               const ui::WidgetPtr& child) {
  return child;
}

bool BaseAlertRoute::didPop(const std::any& result) {
  // The navigator has marked this route as leaving: it no longer counts for canPop.
  ui::NavigatorState* navigator = navigatorKey()->currentState();
  // Without a navigator state this counts as nothing left to pop.
  const bool canPop = navigator && navigator->canPop();
  if (!canPop && blankPageKey()->currentElement() != nullptr) {
    PageEventManager::popPage();
    // The delay equals transitionDuration(), leaving the alert time to slide out before the host
    // page goes. Tracking has already ended above, without waiting.
    runtime::Timer::run(runtime::milliseconds(200), [] { URLRouter::closePage(false); });
  }
  return ui::PopupRoute::didPop(result);
}

}  // namespace app
