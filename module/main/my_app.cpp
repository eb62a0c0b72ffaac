#include "module/main/my_app.hpp"

#include "module/main/app_globals.hpp"
#include "module/services/nmb_route_observer.hpp"
#include "module/utils/router/routes.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

// The dispatcher's one brightness listener while the app's state lives. It calls the listener it
// replaced first: the toolkit's own one keeps the media query's brightness current, or "system"
// mode would keep showing the old theme.
struct BrightnessListener {
  std::function<void()> previous;
  std::function<void()> onChange;  // does nothing once the state is gone
  std::shared_ptr<const char> identity;
  void operator()() const {
    if (previous) previous();
    onChange();
  }
};

class MyAppState : public ui::State<MyApp> {
 public:
  void initState() override {
    themeMode_ = widget().args.themeMode;
    auto& dispatcher = ui::PlatformDispatcher::instance();
    dispatcher.setOnPlatformBrightnessChanged(BrightnessListener{
        dispatcher.onPlatformBrightnessChanged(),
        whileMounted([this] {
          setState([this] {
            themeMode_ =
                ui::PlatformDispatcher::instance().platformBrightness() == ui::Brightness::dark
                    ? ui::ThemeMode::dark
                    : ui::ThemeMode::system;
          });
        }),
        identity_,
    });
  }

  void dispose() override {
    // Put the replaced listener back only while ours is still the one installed: a listener set
    // after ours stays.
    auto& dispatcher = ui::PlatformDispatcher::instance();
    const auto* current = dispatcher.onPlatformBrightnessChanged().target<BrightnessListener>();
    if (current && current->identity == identity_) {
      dispatcher.setOnPlatformBrightnessChanged(current->previous);
    }
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::make<ui::MaterialApp>({
        .navigatorKey = navigatorKey(),
        .initialRoute = widget().initialRoute,
        .onGenerateRoute = generateRoute,
        .onGenerateInitialRoutes =
            [](ui::NavigatorState&, const std::string& initial) {
              return generateInitialRoutes(initial);
            },
        .navigatorObservers = {routeObserver()},
        .title = kAppTitle,
        .theme = ui::ThemeData::light(),
        .darkTheme = ui::ThemeData::dark(),
        .themeMode = themeMode_,
        .themeAnimationDuration = runtime::milliseconds(200),
        .locale = "en_US",
        .supportedLocales = {"en_US"},
    });
  }

 private:
  ui::ThemeMode themeMode_ = ui::ThemeMode::system;
  std::shared_ptr<const char> identity_ = std::make_shared<const char>(0);
};

// On the theme's page background, so that it reads over whatever the host shows beneath.
ui::WidgetPtr routeDoesNotExist(ui::BuildContext& context) {
  const NMBColors& colors = NMBColors::current(context);
  return ui::make<ui::Container>({
      .color = colors.pageBackground,
      .child = ui::make<ui::Center>(
          {.child =
               ui::make<ui::Text>("route does not exist",
                                  ui::TextArgs{.style = ui::TextStyle{.color = colors.neutral1}})}),
  });
}

}  // namespace

std::unique_ptr<ui::StateBase> MyApp::createState() const { return std::make_unique<MyAppState>(); }

ui::RoutePtr generateRoute(const ui::RouteSettings& settings) {
  const PageBuilder* found = settings.name ? builderForName(*settings.name) : nullptr;
  const PageBuilder builder = found ? *found : PageBuilder(routeDoesNotExist);
  const RouteArguments* args = routeArgumentsOf(settings);
  if (!args) throw runtime::TypeError("route arguments must be a Map<String, String>, got null");
  const bool initial = args && args->count("isInitial") && args->at("isInitial") == "true";
  if (initial && URLRouter::isNeedAlertRoute(settings.name)) {
    // The alert lies over a blank page, pushed a moment later.
    ui::RoutePtr alert = URLRouter::quillaRouteFromBuilder(builder, settings);
    runtime::Timer::run(runtime::milliseconds(10), [alert] {
      if (ui::NavigatorState* navigator = navigatorKey()->currentState()) navigator->push(alert);
    });
    return std::make_shared<ui::CupertinoPageRoute>(ui::PageRouteArgs{
        .builder =
            [](ui::BuildContext&) { return ui::make<ui::SizedBox>({.key = blankPageKey()}); },
    });
  }
  return std::make_shared<ui::CupertinoPageRoute>(
      ui::PageRouteArgs{.builder = builder, .settings = settings});
}

std::vector<ui::RoutePtr> generateInitialRoutes(const std::string& initialUrl) {
  ui::RouteSettings settings{getPageFromUri(initialUrl),
                             RouteArguments{{"uri", initialUrl}, {"isInitial", "true"}}};
  return {generateRoute(settings)};
}

}  // namespace app
