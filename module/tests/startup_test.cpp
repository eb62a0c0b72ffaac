/*
 * Drives the module's start-up, URL routing and page tracking from outside, and checks them by
 * what the scripted host receives and what the navigator holds. Most tests create a ModuleTester,
 * start it with a URL, pump until the screen settles, then compare route texts, log events and
 * back-swipe switches. Pumping matters: pushes, host calls and future callbacks arrive in later
 * turns, so a check made too early sees the state before them. Host replies are scripted before
 * the step that asks for them. A few tests work with no running app and call the argument parser
 * or the router directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/main/main.hpp"
#include "module/main/my_app.hpp"
#include "module/main/nmb_args.hpp"
#include "module/pages/beans/beans_shop_alert_page.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/testing/module_fixture.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/debug_checks.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using testing::ModuleTester;

// The URLs below are built on the module's configured host, so they match its routes whatever that
// setting is. H must stay first, since the next two constants are initialised from it in order.
const std::string H(settings::kAppUrlHost);
const std::string kHistory = "tavlin://" + H + "/mine/browser_history";
// The shop opens inside the module only under the internal scheme. The same path under the plain
// scheme is handed to the host, as the router test further down checks.
const std::string kShop = "tavlin.internal://" + H + "/beanshop/12?source=x";

// Argument errors leave app::main as exceptions thrown straight to the caller. The flush and pump
// afterwards give any work queued before the throw a chance to run, so the empty results show that
// nothing was scheduled at all.
TEST(Startup, ABadThemeEndsStartUpBeforeAnyHandler) {
  ModuleTester m;
  EXPECT_THROW(app::main({"--theme", "purple"}, kHistory), runtime::FormatException);
  EXPECT_THROW(app::main({"--colour", "red"}, kHistory), runtime::FormatException);
  m.tester.flush();
  m.tester.pump();
  EXPECT_FALSE(m.link.moduleSide().hasMessageHandler("nimbo.container"));
  EXPECT_TRUE(m.routes().empty());
  EXPECT_TRUE(m.host.calls().empty());
}

// A route's text is its name followed by its arguments as key=value, so one comparison covers both
// isInitial and uri.
TEST(Startup, AnInitialPageIsTheFirstRouteWithBothArguments) {
  ModuleTester m;
  m.start(kHistory);
  EXPECT_TRUE(m.link.moduleSide().hasMessageHandler("nimbo.container"));
  EXPECT_EQ(m.routes(),
            (std::vector<std::string>{"/browsing_history isInitial=true uri=" + kHistory}));
  EXPECT_TRUE(find::text("浏览历史").exists());
  m.tester.pumpAndSettle();
  // With a single page there is nothing for the module to pop, so the host's own back swipe is
  // switched on, once.
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true"}));
  EXPECT_EQ(m.logEvents(), (std::vector<std::string>{"page_flow {uri: " + kHistory +
                                                     ", referer: host://referrer}"}));
}

// The blank page's route shows as "-" in the list. The alert must not be there with it in the
// first frame: it follows on a timer.
TEST(Startup, AnInitialAlertLiesOverABlankPagePushedTenMillisecondsLater) {
  ModuleTester m;
  // The shop sheet asks for its shop; a server error leaves it empty.
  m.host.replyValue("doRequest", channels::Value::map({{"error", R"({"msg": "offline"})"}}));
  m.start(kShop);
  EXPECT_EQ(m.routes(), (std::vector<std::string>{"-"}));
  EXPECT_NE(blankPageKey()->currentElement(), nullptr);
  // Stops one millisecond short of the delay: at 9 ms there is still one route, and 1 ms more
  // brings the second.
  m.pump(runtime::milliseconds(9));
  EXPECT_EQ(m.routes().size(), 1u);
  m.pump(runtime::milliseconds(1));
  EXPECT_EQ(m.routes(),
            (std::vector<std::string>{"-", "/beans_shop_alert isInitial=true uri=" + kShop}));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::byType<BeansShopAlertPage>().exists());
  // Once the blank page is mounted, the host's own back swipe is off.
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true", "false"}));
}

// Closing takes two steps. The tap ends the alert's stay at once, but the host is asked to close
// its page only after further time has passed, so the test looks both before and after that wait.
TEST(Startup, TappingTheBarrierOfAnInitialAlertClosesTheHostPage) {
  ModuleTester m;
  m.start(kShop);
  m.pump(runtime::milliseconds(10));
  m.tester.pumpAndSettle();
  // Start-up calls are dropped here, so what is counted below comes from the tap.
  m.host.clearCalls();
  m.tester.tapAt(ui::Offset(10, 10));  // the barrier, above the sheet
  m.pump();
  EXPECT_EQ(m.logEvents().size(), 1u);  // stay_duration of the alert
  // One frame after the tap the close request must not have gone out yet; sending it this early
  // would take the host page away while the sheet is still leaving.
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
  m.tester.pump(runtime::milliseconds(200));
  m.tester.pumpAndSettle();
  ASSERT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
  // The same argument text that URLRouter::closePage(false) produces.
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage")[0].arguments.toString(), "{animated: false}");
}

// A URL on another host still yields a page, so the screen is not left empty, but it counts as no
// page visit.
TEST(Startup, AnUnmatchedUrlShowsRouteDoesNotExistAndLogsNoFlow) {
  ModuleTester m;
  m.start("https://elsewhere.test/x");
  EXPECT_TRUE(find::text("route does not exist").exists());
  m.tester.pumpAndSettle();
  EXPECT_TRUE(m.logEvents().empty());
}

TEST(Startup, TheRouteDoesNotExistPageLiesOnTheThemesPageBackground) {
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    ModuleTester m;
    m.start("https://elsewhere.test/x", {"--theme", theme});
    m.tester.pumpAndSettle();
    const ui::Color background =
        (std::string(theme) == "dark" ? NMBColors::dark() : NMBColors::light()).pageBackground;
    // Painted before the text, over the whole page, so no host view shows through under it.
    const ui::Rect page = m.tester.getRect(find::byType<ui::Navigator>());
    bool covered = false;
    // Commands are recorded in paint order, so stopping at the first paragraph accepts only a
    // background painted beneath the text. A rect counts if it has the theme's colour and holds
    // both corners of the page. The lower right corner is tested half a unit inward: for a page of
    // 800 by 600 that is (799.5, 599.5), so a rect ending exactly on the page's edge passes even
    // if contains() leaves the edge out.
    for (const auto& c : m.tester.lastFrame().commands()) {
      if (c.op == ui::RecordingCanvas::Op::drawParagraph) {
        EXPECT_EQ(c.text(), "route does not exist");
        break;
      }
      if (c.op == ui::RecordingCanvas::Op::drawRect && c.paint.color == background &&
          c.deviceBounds().contains(page.topLeft()) &&
          c.deviceBounds().contains(page.bottomRight() - ui::Offset(0.5, 0.5))) {
        covered = true;
      }
    }
    EXPECT_TRUE(covered);
  }
}

TEST(Startup, TheThemeFollowsTheLaunchArgumentThenThePlatform) {
  // Reads the theme at the page's own text, below whatever the app installs, so the page must be
  // mounted before this is called.
  auto brightness = [](ModuleTester& m) {
    return ui::Theme::of(m.tester.element(find::text("浏览历史"))).brightness;
  };
  {
    // On a dark platform, so that only the argument can make the first frame light.
    ModuleTester m;
    m.tester.setPlatformBrightness(ui::Brightness::dark);
    m.start(kHistory, {"--theme", "light"});
    m.tester.pumpAndSettle();
    EXPECT_EQ(brightness(m), ui::Brightness::light);
    // A platform change ends the argument's hold: light gives system mode, which then follows
    // the platform.
    m.tester.setPlatformBrightness(ui::Brightness::light);
    m.tester.pumpAndSettle();
    EXPECT_EQ(brightness(m), ui::Brightness::light);
    // Light alone would look the same under a fixed light mode and under system mode. Going back
    // to dark tells them apart.
    m.tester.setPlatformBrightness(ui::Brightness::dark);
    m.tester.pumpAndSettle();
    EXPECT_EQ(brightness(m), ui::Brightness::dark);
  }
  {
    ModuleTester m;
    m.start(kHistory, {"--theme", "dark"});
    m.tester.pumpAndSettle();
    EXPECT_EQ(brightness(m), ui::Brightness::dark);
    // Passing through dark first makes the step to light a real change whatever brightness the
    // tester began with. No frame is pumped in between, so only the final value shows on screen.
    m.tester.setPlatformBrightness(ui::Brightness::dark);
    m.tester.setPlatformBrightness(ui::Brightness::light);
    m.tester.pumpAndSettle();
    EXPECT_EQ(brightness(m), ui::Brightness::light);
  }
}

// Each case parses into a fresh NMBArgs. The last --theme wins, yet every value is checked on the
// way: "purple" followed by "light" still fails. Loose texts such as "extra" are accepted, while
// unknown options, -h and a --theme with no value are refused.
TEST(Startup, LaunchArgumentsKeepTextsAndTakeTheLastValue) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<ui::ThemeMode> theme;  // none: start-up fails
  };
  const std::vector<Case> cases = {
      {{}, ui::ThemeMode::system},
      {{"extra"}, ui::ThemeMode::system},
      {{"extra", "--theme", "dark", "more"}, ui::ThemeMode::dark},
      {{"--theme", "dark", "--theme", "light"}, ui::ThemeMode::light},
      {{"--theme=dark"}, ui::ThemeMode::dark},
      {{"--theme", "purple"}, std::nullopt},
      {{"--theme", "purple", "--theme", "light"}, std::nullopt},
      {{"--theme"}, std::nullopt},
      {{"--colour", "red"}, std::nullopt},
      {{"-h"}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    NMBArgs args;
    // For a failing list only the exception is checked, not what the parse left in args.
    if (!c.theme) {
      EXPECT_THROW(args.parse(c.arguments), runtime::FormatException);
      continue;
    }
    EXPECT_NO_THROW(args.parse(c.arguments));
    EXPECT_EQ(args.themeMode, *c.theme);
    // The whole list is kept, options included: "extra --theme dark more" stays four entries, not
    // the two loose ones.
    EXPECT_EQ(args.arguments, c.arguments);
  }
}

// Bad bytes in the host's initial URL are repaired at the entry, so the page's URL can be sent
// back: the flow is logged, and the back-swipe switch follows pushes and pops.
TEST(Startup, AnInitialUrlThatIsNotUtf8IsRepairedAndTracked) {
  ModuleTester m;
  const std::string page1 = "tavlin://" + H + "/quilla/page1?q=";
  m.start(page1 + "\xFF\xFE");
  m.tester.pumpAndSettle();
  // Each bad byte becomes its own replacement character, so two bytes in give two characters out.
  const std::string repaired = page1 + "\uFFFD\uFFFD";
  EXPECT_EQ(m.routes(), (std::vector<std::string>{"/page1 isInitial=true uri=" + repaired}));
  // The page itself opened (it reads its repaired URL from the route arguments checked above).
  EXPECT_TRUE(find::text("来自 quilla 的 page1").exists());
  EXPECT_EQ(m.logEvents(), (std::vector<std::string>{"page_flow {uri: " + repaired +
                                                     ", referer: host://referrer}"}));
  ASSERT_EQ(m.host.callsTo("page.updateCurrentURI").size(), 1u);
  EXPECT_EQ(m.host.callsTo("page.updateCurrentURI")[0].arguments["uri"].asString(), repaired);

  // The push sends "false" because the module can now pop by itself, and the close pops page2 and
  // sends "true" again.
  URLRouter::routeURL("tavlin://" + H + "/quilla/page2", true);
  m.tester.pumpAndSettle();
  URLRouter::closePage();
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true", "false", "true"}));
  // Any crash report fails the test and prints its content, which would show a send that the
  // repaired URL did not fix.
  for (const auto& r : m.host.callsTo("postException")) ADD_FAILURE() << r.arguments.toString();
}

// A route whose URL the channel cannot carry: the sends about it fail as crash reports, and the
// stack and the back-swipe switch still follow the navigator.
TEST(Startup, ARouteWhoseUrlCannotBeSentStillTracksAndSwitches) {
  ModuleTester m;
  m.start("tavlin://" + H + "/quilla/page1");
  m.tester.pumpAndSettle();
  // Pushed straight on the navigator, past the entry that repairs the initial URL, so the bad byte
  // reaches the route's arguments unchanged.
  navigatorKey()->currentState()->push(
      generateRoute(ui::RouteSettings{"/page2", RouteArguments{{"uri", "tavlin://x/\xFF"}}}));
  m.tester.pumpAndSettle();
  // The page is on the stack although the messages about it failed: tracking must not depend on a
  // send succeeding.
  EXPECT_EQ(PageEventManager::stack().size(), 2u);
  navigatorKey()->currentState()->pop();
  m.tester.pumpAndSettle();
  EXPECT_EQ(PageEventManager::stack().size(), 1u);
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true", "false", "true"}));
  const auto reports = m.takeCrashReports();
  EXPECT_FALSE(reports.empty());
  for (const auto& r : reports) {
    // Only the refused text may be reported. Another type here would mean that the tracking itself
    // broke.
    EXPECT_EQ(r.arguments["type"].asString(), "ArgumentError") << r.arguments.toString();
  }
  // The failures have become reports and must not also remain as uncaught errors in the tester.
  EXPECT_EQ(m.tester.pendingErrorCount(), 0u);
}

TEST(Startup, ScreenProblemsGoToTheTesterNotToCrashReports) {
  ModuleTester m;
  m.start("tavlin://" + H + "/quilla/page1");
  m.tester.pumpAndSettle();
  // What the screen checks report once the module has put its own error hook in place.
  ui::reportScreenProblem(ui::ScreenProblem(ui::ScreenProblemKind::overflow,
                                            "A RenderFlex overflowed by 3.0 pixels on the right.",
                                            "RenderFlex"));
  // Lets a report that was queued by mistake reach the host before its absence is checked.
  m.tester.flush();
  EXPECT_TRUE(m.takeCrashReports().empty());
  const auto problems = m.tester.takeScreenProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].description(), "A RenderFlex overflowed by 3.0 pixels on the right.");
}

// The arguments must be a RouteArguments map: none at all, or a bare string, is a TypeError. An
// empty map is enough, so the uri key is not required to build the route.
TEST(Startup, RoutesNeedTextArguments) {
  ModuleTester m;
  EXPECT_THROW(generateRoute(ui::RouteSettings{"/page1", {}}), runtime::TypeError);
  EXPECT_THROW(generateRoute(ui::RouteSettings{"/page1", std::string("uri")}), runtime::TypeError);
  EXPECT_NE(generateRoute(ui::RouteSettings{"/page1", RouteArguments{}}), nullptr);
}

TEST(Startup, AnAlertNameWithoutIsInitialIsAPlainPageRouteAndPushesNothingLater) {
  // The empty text stands for leaving the key out, and "false" for setting it. Both must behave
  // alike.
  for (const char* initial : {"", "false"}) {
    SCOPED_TRACE(std::string("isInitial ") + initial);
    ModuleTester m;
    m.start("tavlin://" + H + "/quilla/page1");
    m.tester.pumpAndSettle();
    RouteArguments args{{"uri", kShop}};
    if (*initial) args["isInitial"] = initial;
    const ui::RoutePtr route = generateRoute(ui::RouteSettings{"/beans_shop_alert", args});
    ASSERT_NE(std::dynamic_pointer_cast<ui::CupertinoPageRoute>(route), nullptr);
    EXPECT_EQ(route->settings().name, std::optional<std::string>("/beans_shop_alert"));
    // Twice the 10 ms after which an initial alert is pushed, so a delayed push would have shown
    // by now. The route was only generated, never pushed, which leaves page1 alone in the list.
    m.pump(runtime::milliseconds(20));
    EXPECT_EQ(m.routes().size(), 1u);
    EXPECT_EQ(blankPageKey()->currentElement(), nullptr);
  }
}

// The page stack follows pushes and pops only, while the back-swipe switch follows what the
// navigator can pop. After a removal the two therefore differ: one route remains, but the stack
// still has two entries.
TEST(Startup, TheRouteObserverFollowsARemovalAndAReplacementWithoutTouchingThePageStack) {
  std::vector<std::string> printed;
  auto previous = runtime::setDebugPrintSink([&](std::string_view s) { printed.emplace_back(s); });
  ModuleTester m;
  m.start("tavlin://" + H + "/quilla/page1");
  m.tester.pumpAndSettle();
  ui::NavigatorState& navigator = *navigatorKey()->currentState();
  navigator.push(generateRoute(
      ui::RouteSettings{"/page2", RouteArguments{{"uri", "tavlin://" + H + "/quilla/page2"}}}));
  m.tester.pumpAndSettle();
  ASSERT_EQ(PageEventManager::stack().size(), 2u);
  // Counted from here, each change below must add exactly one send, even when the value stays the
  // same, as it does for the replacement.
  const auto switches = m.popGestureSwitches().size();
  auto has = [&](const std::string& prefix) {
    return std::any_of(printed.begin(), printed.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  };

  // The page under the top one replaced: the navigator can still pop.
  navigator.replace(
      *navigator.history().front(),
      generateRoute(ui::RouteSettings{"/page1", RouteArguments{{"uri", "tavlin://x/1"}}}));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(has("didReplace newRoute: "));
  EXPECT_EQ(PageEventManager::stack().size(), 2u);
  ASSERT_EQ(m.popGestureSwitches().size(), switches + 1);
  EXPECT_EQ(m.popGestureSwitches().back(), "false");

  // The bottom page removed: nothing to pop any more, so the host's swipe is on again.
  navigator.removeRoute(*navigator.history().front());
  m.tester.pumpAndSettle();
  EXPECT_TRUE(has("didRemove route: "));
  EXPECT_EQ(PageEventManager::stack().size(), 2u);
  ASSERT_EQ(m.popGestureSwitches().size(), switches + 2);
  EXPECT_EQ(m.popGestureSwitches().back(), "true");
  runtime::setDebugPrintSink(previous);
}

// The app's brightness listener goes with its state: a listener installed after it stays, and
// a copy called after the state is gone only calls the one it replaced.
TEST(Startup, TheBrightnessListenerLeavesALaterOneInPlace) {
  ModuleTester m;
  m.start(kHistory);
  m.tester.pumpAndSettle();
  auto& dispatcher = ui::PlatformDispatcher::instance();
  // A copy taken while the app is mounted, so it can still be called after the app's state has
  // gone.
  const std::function<void()> ours = dispatcher.onPlatformBrightnessChanged();
  int later = 0;
  dispatcher.setOnPlatformBrightnessChanged([&] { ++later; });
  m.tester.binding().detachRootWidget();
  m.tester.pump();
  // Had the app cleared the slot without looking, the later listener would be lost. The check also
  // guards the next line, because calling an empty std::function throws.
  ASSERT_TRUE(dispatcher.onPlatformBrightnessChanged());
  dispatcher.onPlatformBrightnessChanged()();
  EXPECT_EQ(later, 1);
  EXPECT_NO_THROW(ours());  // the state is disposed: nothing of it is read
  // The listener refers to the local counter and the dispatcher outlives this test, so the slot is
  // emptied before returning.
  dispatcher.setOnPlatformBrightnessChanged({});
}

// With only the fixture no app is mounted. The call itself must not throw: the error arrives
// through the future, and only once the flush has run its callbacks.
TEST(URLRouter, RoutingWithoutANavigatorFailsTheFuture) {
  testing::ModuleFixture m;
  std::string error;
  runtime::Future<bool> answer;
  ASSERT_NO_THROW(answer = URLRouter::routeURL(kHistory, true));
  answer.then([](bool) {}).catchError([&](std::exception_ptr e) { error = runtime::errorText(e); });
  m.flush();
  EXPECT_EQ(error, "Bad state: the module's navigator is not mounted");
}

// Passing true asks for a push inside the module. The host is asked when the flag is left out or
// the URL matches no module page. Closing follows the same split: it pops while there is something
// to pop, and otherwise becomes a host call.
TEST(URLRouter, PushesInsideTheModuleOrAsksTheHost) {
  ModuleTester m;
  m.start(kHistory);
  m.tester.pumpAndSettle();
  m.host.replyValue("URLRouter.routeURL", channels::Value(true));
  // The recycle picker asks for its first page: an empty reply changes nothing.
  m.host.replyValue("doRequest", channels::Value::map({}));

  const std::string recycle = "tavlin://" + H + "/mine/beans/recycle_gadget?x=1";
  bool answer = false;
  URLRouter::routeURL(recycle, true).then([&](bool v) { answer = v; });
  m.tester.pumpAndSettle();
  EXPECT_TRUE(answer);
  // The route has no isInitial argument, unlike one made at start-up, and its uri keeps the query.
  EXPECT_EQ(m.routes().back(), "/recycle_gadget_alert uri=" + recycle);
  EXPECT_TRUE(m.host.callsTo("URLRouter.routeURL").empty());

  // The shop needs the internal scheme: the host gets it.
  URLRouter::routeURL("tavlin://" + H + "/beanshop/12", true);
  // The module has this page, but without the flag the request still goes to the host, making two
  // host calls with the one above.
  URLRouter::routeURL(kHistory);
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.host.callsTo("URLRouter.routeURL").size(), 2u);

  URLRouter::closePage();  // pops the alert
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.routes().size(), 1u);
  // Only the first page is left, so both calls go to the host. With no argument the message is an
  // empty map, leaving the animation unstated; false is passed on as such.
  URLRouter::closePage();
  URLRouter::closePage(false);
  m.tester.pumpAndSettle();
  const auto closes = m.host.callsTo("URLRouter.closePage");
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].arguments.toString(), "{}");
  EXPECT_EQ(closes[1].arguments.toString(), "{animated: false}");
  // Start, alert pushed, alert popped. The two closes sent to the host change nothing in the
  // navigator and add no switch.
  EXPECT_EQ(m.popGestureSwitches(), (std::vector<std::string>{"true", "false", "true"}));

  std::string error;
  m.host.clearScripts();
  // The host now answers with an empty value where a bool is expected, which must fail the future
  // rather than count as false.
  m.host.replyValue("URLRouter.routeURL", channels::Value());
  URLRouter::routeURL(kHistory).then([](bool) {}).catchError([&](std::exception_ptr e) {
    error = runtime::describeError(e).typeName;
  });
  m.tester.pumpAndSettle();
  EXPECT_EQ(error, "TypeError");
}

// Known names decide, not the word "alert" in the text, and a route without a name is simply not
// an alert.
TEST(URLRouter, AlertNamesOnly) {
  EXPECT_TRUE(URLRouter::isNeedAlertRoute("/beans_shop_alert"));
  EXPECT_FALSE(URLRouter::isNeedAlertRoute("/alert"));
  EXPECT_FALSE(URLRouter::isNeedAlertRoute(std::nullopt));
}

}  // namespace
}  // namespace app
