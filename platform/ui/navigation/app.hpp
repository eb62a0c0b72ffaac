#pragma once
// The app shell: view metrics, the theme (light, dark, or following the platform, with a theme
// animation), a default text style, and the app's navigator with route generation and
// observers. The system back action pops the navigator.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/theme_data.hpp"

namespace ui {

struct MaterialAppArgs {
  KeyPtr key = {};
  std::shared_ptr<GlobalKey<NavigatorState>> navigatorKey = {};
  // The page of the route named "/".
  WidgetPtr home = {};
  std::map<std::string, WidgetBuilder> routes = {};
  std::optional<std::string> initialRoute = {};
  RouteFactory onGenerateRoute = {};
  InitialRoutesFactory onGenerateInitialRoutes = {};
  RouteFactory onUnknownRoute = {};
  std::vector<NavigatorObserverPtr> navigatorObservers = {};
  // Wraps the navigator (for app-wide layers).
  std::function<WidgetPtr(BuildContext&, const WidgetPtr& navigator)> builder = {};
  std::string title = {};
  std::optional<ThemeData> theme = {};
  std::optional<ThemeData> darkTheme = {};
  ThemeMode themeMode = ThemeMode::system;
  runtime::Duration themeAnimationDuration = runtime::milliseconds(200);
  CurvePtr themeAnimationCurve = {};
  std::optional<std::string> locale = {};
  std::vector<std::string> supportedLocales = {"en_US"};
  bool debugShowCheckedModeBanner = true;
};

class MaterialApp : public WidgetWith<StatefulWidget, MaterialAppArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
  // The theme the app shows for a platform brightness (a dark theme only when one is given).
  const ThemeData& themeFor(Brightness platformBrightness) const;
};

}  // namespace ui
