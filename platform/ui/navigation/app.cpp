/*
 * Builds the widget stack around an app's navigator and answers its requests for routes. build()
 * nests a media query, an animated theme, a default text style and the navigator, in that order,
 * so that each layer can look up what lies above it. The state is also a bindings observer that
 * forwards the back action, and it finds the navigator through the same global key that build()
 * hands out.
 */
#include "platform/ui/navigation/app.hpp"

#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace ui {

// Falls back in steps: with themeMode system on a dark platform but no darkTheme, the result is
// theme, or the default light data when that is empty too. The static keeps that default alive,
// since the caller gets a reference.
const ThemeData& MaterialApp::themeFor(Brightness platform) const {
  static const ThemeData light = ThemeData::light();
  bool useDark = darkTheme && (themeMode == ThemeMode::dark ||
                               (themeMode == ThemeMode::system && platform == Brightness::dark));
  if (useDark) return *darkTheme;
  return theme ? *theme : light;
}

namespace {

class MaterialAppState : public State<MaterialApp>, public WidgetsBindingObserver {
 public:
  void initState() override {
    ownKey_ = makeGlobalKey<NavigatorState>("app navigator");
    WidgetsBinding::instance().addObserver(this);
  }
  void dispose() override { WidgetsBinding::instance().removeObserver(this); }

  bool didPopRoute() override {
    NavigatorState* nav = navigatorKey()->currentState();
    return nav && nav->didPopRoute();
  }

  WidgetPtr build(BuildContext&) override {
    const MaterialApp& app = widget();
    auto key = navigatorKey();
    return make<ViewMediaQuery>(
        {.child = make<Builder>([this, key](BuildContext& context) -> WidgetPtr {
           // Reads the widget again, as this builder can run on its own when the platform
           // brightness changes.
           const MaterialApp& w = widget();
           const ThemeData& data = w.themeFor(MediaQuery::platformBrightnessOf(context));
           WidgetPtr navigator = make<Navigator>(
               {.key = key,
                .initialRoute = w.initialRoute,
                .onGenerateRoute = [this](const RouteSettings& s) { return generate(s); },
                .onGenerateInitialRoutes = w.onGenerateInitialRoutes,
                .onUnknownRoute = w.onUnknownRoute,
                .observers = w.navigatorObservers});
           WidgetPtr body = navigator;
           if (w.builder) {
             body = make<Builder>(
                 [b = w.builder, navigator](BuildContext& c) { return b(c, navigator); });
           }
           return make<AnimatedTheme>(
               {.data = data,
                .duration = w.themeAnimationDuration,
                .curve = w.themeAnimationCurve,
                .child = make<Builder>([body](BuildContext& c) -> WidgetPtr {
                  // Needs a Builder of its own: Theme::of(c) has to start below the AnimatedTheme
                  // to find the data it is showing.
                  return make<DefaultTextStyle>(
                      {.style = Theme::of(c).textTheme.bodyMedium, .child = body});
                })});
         })});
    (void)app;
  }

 private:
  std::shared_ptr<GlobalKey<NavigatorState>> navigatorKey() const {
    return widget().navigatorKey ? widget().navigatorKey : ownKey_;
  }

  // Tries home for the default route name, then the routes table, then onGenerateRoute, so home
  // wins over a table entry of the same name. Returns null when none of them applies.
  RoutePtr generate(const RouteSettings& settings) {
    const MaterialApp& w = widget();
    if (settings.name && *settings.name == Navigator::kDefaultRouteName && w.home) {
      WidgetPtr home = w.home;
      return std::make_shared<MaterialPageRoute>(
          PageRouteArgs{.builder = [home](BuildContext&) { return home; }, .settings = settings});
    }
    if (settings.name) {
      auto it = w.routes.find(*settings.name);
      if (it != w.routes.end())
        return std::make_shared<MaterialPageRoute>(
            PageRouteArgs{.builder = it->second, .settings = settings});
    }
    return w.onGenerateRoute ? w.onGenerateRoute(settings) : nullptr;
  }

  std::shared_ptr<GlobalKey<NavigatorState>> ownKey_;
};

}  // namespace

std::unique_ptr<StateBase> MaterialApp::createState() const {
  return std::make_unique<MaterialAppState>();
}

}  // namespace ui
