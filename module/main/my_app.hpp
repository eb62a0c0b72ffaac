#pragma once

#include <string>

#include "module/main/nmb_args.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"

namespace app {

// The root widget: theme, the module's navigator with its observer, and route generation from
// names and from the host's initial URL.
class MyApp : public ui::StatefulWidget {
 public:
  MyApp(NMBArgs args, std::string initialRoute)
      : args(std::move(args)), initialRoute(std::move(initialRoute)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  NMBArgs args;
  std::string initialRoute;
};

// Route generation of the shell (also used by tests).
ui::RoutePtr generateRoute(const ui::RouteSettings& settings);
std::vector<ui::RoutePtr> generateInitialRoutes(const std::string& initialUrl);

// The title of the application.
inline constexpr const char* kAppTitle = "栗坊";

}  // namespace app
