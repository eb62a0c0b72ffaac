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
std::unique_ptr<Globals>& globals() {
  static std::unique_ptr<Globals> g;
  if (!g) g = std::make_unique<Globals>();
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

void resetAppGlobalsForTesting() { globals().reset(); }

}  // namespace app
