#pragma once

#include <optional>
#include <string>

#include "module/utils/router/routes.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/navigation/route.hpp"

namespace app {

// How pages open URLs and close themselves: inside the module when a route matches and internal
// routing is allowed, otherwise through the host.
class URLRouter {
 public:
  // True when pushed inside the module; otherwise the host's answer (which must be a bool).
  static runtime::Future<bool> routeURL(const std::string& url, bool allowRouteInternal = false);
  // Pops inside the module while it can, otherwise asks the host to close the module's page.
  static void closePage(std::optional<bool> animated = std::nullopt);
  // The route for a URL, or none when no row of the route table matches.
  static ui::RoutePtr quillaRouteFromURL(const std::string& url);
  // A slide-up alert route for "_alert" names, an iOS-style page route otherwise.
  static ui::RoutePtr quillaRouteFromBuilder(const PageBuilder& builder,
                                             const ui::RouteSettings& settings);
  static bool isNeedAlertRoute(const std::optional<std::string>& name);
};

}  // namespace app
