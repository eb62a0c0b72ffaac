#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/widgets/global_key.hpp"

namespace app {

class NMBRouteObserver;

// Route arguments: texts by text key ("uri", and "isInitial" on the first route).
using RouteArguments = std::map<std::string, std::string>;

// The module's navigator.
const std::shared_ptr<ui::GlobalKey<ui::NavigatorState>>& navigatorKey();
// The blank page under an alert that the module was opened on; mounted while it exists.
const std::shared_ptr<ui::GlobalKey<>>& blankPageKey();
// The only observer of the navigator.
const std::shared_ptr<NMBRouteObserver>& routeObserver();

// The route arguments of a route's settings; a TypeError when they are not texts by text.
// Absent arguments give none.
const RouteArguments* routeArgumentsOf(const ui::RouteSettings& settings);
// The "uri" of the route that holds the context ("" when there is none).
std::string routeUriOf(ui::BuildContext& context);

void resetAppGlobalsForTesting();

}  // namespace app
