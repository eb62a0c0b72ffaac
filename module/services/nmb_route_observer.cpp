/*
 * Follows the navigator's changes and passes them on in two ways. A named route pushed with a
 * non-empty uri argument goes to PageEventManager as a new page, and the pop of a named route
 * takes a page off again. After a push, pop, removal or replacement the host is also told whether
 * its back swipe may act. The user gesture callbacks only log.
 */
#include "module/services/nmb_route_observer.hpp"

#include "module/main/app_globals.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/page_event_manager.hpp"
#include "platform/runtime/debug_print.hpp"

namespace app {
namespace {
std::string text(const ui::Route* route) { return route ? route->toString() : "null"; }
// A missing name and an empty one both count as unnamed, so such routes do not touch the page
// stack.
bool named(const ui::Route& route) {
  const auto& name = route.settings().name;
  return name && !name->empty();
}
}  // namespace

void NMBRouteObserver::didPush(ui::Route& route, ui::Route* previousRoute) {
  ui::RouteObserver<ui::ModalRoute>::didPush(route, previousRoute);
  runtime::debugPrint("didPush route: " + text(&route) + ", previousRoute: " + text(previousRoute));
  try {
    if (named(route)) {
      if (const RouteArguments* args = routeArgumentsOf(route.settings())) {
        auto it = args->find("uri");
        // The returned future is dropped, so the route change does not wait for the host's
        // referrer that a first push asks for.
        if (it != args->end() && !it->second.empty()) PageEventManager::pushPage(it->second);
      }
    }
  } catch (...) {
    // Mistyped arguments fail the push handling, but the host's back swipe still follows the
    // navigator.
    updateBackSwipeSwitch();
    // Rethrown only after the switch has been sent, so the caller still sees the error.
    throw;
  }
  updateBackSwipeSwitch();
}

void NMBRouteObserver::didPop(ui::Route& route, ui::Route* previousRoute) {
  ui::RouteObserver<ui::ModalRoute>::didPop(route, previousRoute);
  runtime::debugPrint("didPop route: " + text(&route) + ", previousRoute: " + text(previousRoute));
  if (named(route)) PageEventManager::popPage();
  updateBackSwipeSwitch();
}

void NMBRouteObserver::didRemove(ui::Route& route, ui::Route* previousRoute) {
  runtime::debugPrint("didRemove route: " + text(&route) +
                      ", previousRoute: " + text(previousRoute));
  updateBackSwipeSwitch();
}

void NMBRouteObserver::didReplace(ui::Route* newRoute, ui::Route* oldRoute) {
  runtime::debugPrint("didReplace newRoute: " + text(newRoute) + ", oldRoute: " + text(oldRoute));
  updateBackSwipeSwitch();
}

void NMBRouteObserver::didStartUserGesture(ui::Route& route, ui::Route* previousRoute) {
  runtime::debugPrint("didStartUserGesture route: " + text(&route) +
                      ", previousRoute: " + text(previousRoute));
}

void NMBRouteObserver::didStopUserGesture() { runtime::debugPrint("didStopUserGesture"); }

void NMBRouteObserver::updateBackSwipeSwitch() {
  ui::NavigatorState* navigator = navigatorKey()->currentState();
  // With no navigator mounted, canPop is false, and only a mounted blank page can then keep the
  // host's swipe off.
  const bool canPop = navigator && navigator->canPop();
  const bool blankPageMounted = blankPageKey()->currentElement() != nullptr;
  const bool enabled = !canPop && !blankPageMounted;
  // The flag travels as the text "true" or "false", not as a boolean. The future is dropped, so
  // navigation does not wait for the host.
  NMBMethodChannelManager::instance().sendMessageToNative(
      "page.setIsEnabledPopGestureRecognizer",
      channels::Value::map({{"isEnabled", enabled ? "true" : "false"}}));
}

}  // namespace app
