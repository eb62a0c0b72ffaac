#include "module/main/app_globals.hpp"

#include "module/services/nmb_route_observer.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/navigation/modal_route.hpp"

namespace app {
namespace {
struct Globals {
  std::shared_ptr<ui::GlobalKey<ui::NavigatorState>> navigator =
      ui::makeGlobalKey<ui::NavigatorState>("navigatorKey");
  std::shared_ptr<ui::GlobalKey<>> blankPage = ui::makeGlobalKey<>("blankPageKey");
  std::shared_ptr<NMBRouteObserver> observer = std::make_shared<NMBRouteObserver>();
};
// Kept for the life of the module and deliberately never destroyed: the keys unregister from the
// toolkit's key registry when they go, and at exit that registry may already be gone. Only a
// test's reset deletes them, while the toolkit is alive.
Globals*& globalsSlot() {
  static Globals* g = nullptr;
  return g;
}
Globals* globals() {
  Globals*& g = globalsSlot();
  if (!g) g = new Globals();
  return g;
}
}  // namespace

const std::shared_ptr<ui::GlobalKey<ui::NavigatorState>>& navigatorKey() {
  return globals()->navigator;
}
const std::shared_ptr<ui::GlobalKey<>>& blankPageKey() { return globals()->blankPage; }
const std::shared_ptr<NMBRouteObserver>& routeObserver() { return globals()->observer; }

const RouteArguments* routeArgumentsOf(const ui::RouteSettings& settings) {
  if (!settings.arguments.has_value()) return nullptr;
  const auto* args = std::any_cast<RouteArguments>(&settings.arguments);
  if (!args) throw runtime::TypeError("route arguments must be a Map<String, String>");
  return args;
}

std::string routeUriOf(ui::BuildContext& context) {
  ui::ModalRoute* route = ui::ModalRoute::of(context);
  if (!route) return "";
  const RouteArguments* args = routeArgumentsOf(route->settings());
  if (!args) return "";
  auto it = args->find("uri");
  return it == args->end() ? "" : it->second;
}

void resetAppGlobalsForTesting() {
  delete globalsSlot();
  globalsSlot() = nullptr;
}

}  // namespace app
