/*
 * Drives a navigator, its routes and several animated widgets through a WidgetTester whose clock
 * moves by the durations passed to pump, so animation values can be checked at exact moments. Most
 * navigation tests mount the App fixture, reach the navigator through its global key and compare
 * what is on screen with the history or the observer's log. A push or pop changes the history at
 * once, while the transition needs frames. In the timed tests the first frame after a change
 * starts the clock at zero and later pumps advance it. pumpAndSettle is used where just the end
 * state matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/navigation/animated_switcher.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/navigation/bottom_sheet.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/navigation/route_observer.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/theme.hpp"

namespace ui {
namespace {

using testing::findsNothing;
using testing::findsOneWidget;
using testing::WidgetTester;
namespace find = testing::find;
using Log = std::vector<std::string>;
using runtime::milliseconds;

// Gives "-" for a null route as well as for one without a name, which is why the first push is
// logged as "push / over -".
std::string nameOf(const Route* r) { return r && r->settings().name ? *r->settings().name : "-"; }

// Turns navigator callbacks into text lines, so a test can compare their order and arguments in
// one go. It keeps a reference to the log, which has to outlive it.
class LoggingObserver : public NavigatorObserver {
 public:
  explicit LoggingObserver(Log& log) : log_(log) {}
  void didPush(Route& r, Route* p) override {
    // The suffix is worked out inside the callback, so it records what canPop answers at that
    // moment, not after the transition has ended.
    log_.push_back("push " + nameOf(&r) + " over " + nameOf(p) + canPopText());
  }
  void didPop(Route& r, Route* p) override {
    log_.push_back("pop " + nameOf(&r) + " to " + nameOf(p) + canPopText());
  }
  void didRemove(Route& r, Route* p) override {
    log_.push_back("remove " + nameOf(&r) + " above " + nameOf(p));
  }
  void didReplace(Route* n, Route* o) override {
    log_.push_back("replace " + nameOf(o) + " by " + nameOf(n));
  }
  void didStartUserGesture(Route& r, Route*) override { log_.push_back("gesture " + nameOf(&r)); }
  void didStopUserGesture() override { log_.push_back("gesture end"); }

 private:
  // navigator() is checked for null first, and in that case the suffix is empty.
  std::string canPopText() const {
    return navigator() && navigator()->canPop() ? " (can pop)" : "";
  }
  Log& log_;
};

WidgetPtr page(const std::string& text) {
  return make<ColoredBox>(
      {.color = Color(0xFFFFFFFF), .child = make<Center>({.child = make<Text>(text)})});
}

RoutePtr pageRoute(const std::string& name) {
  // The builder runs after this function has returned, so it captures the name by value.
  return std::make_shared<CupertinoPageRoute>(
      PageRouteArgs{.builder = [name](BuildContext&) { return page("page " + name); },
                    .settings = RouteSettings{.name = name}});
}

// Fixture with a navigator key, a log and an observer writing to it. The log is declared before
// the observer because members are initialised in that order and the observer's initialiser binds
// to it.
struct App {
  std::shared_ptr<GlobalKey<NavigatorState>> key = makeGlobalKey<NavigatorState>();
  Log log;
  std::shared_ptr<LoggingObserver> observer = std::make_shared<LoggingObserver>(log);
  // Builds a new widget on each call but reuses the same key and observer. Without an initial name
  // the app starts at "/".
  WidgetPtr widget(std::optional<std::string> initial = std::nullopt) {
    return make<MaterialApp>(
        {.navigatorKey = key,
         .initialRoute = initial,
         .onGenerateRoute = [](const RouteSettings& s) -> RoutePtr {
           // rfind with position 0 is a starts-with test: "/a" gives 0 and gets a page, while
           // "nowhere" gives npos and returns null, which passes the request to onUnknownRoute.
           if (!s.name || s.name->rfind("/", 0) != 0) return nullptr;
           return pageRoute(*s.name);
         },
         .onUnknownRoute = [](const RouteSettings& s) -> RoutePtr {
           return std::make_shared<CupertinoPageRoute>(
               PageRouteArgs{.builder = [](BuildContext&) { return page("route does not exist"); },
                             .settings = s});
         },
         .navigatorObservers = {observer}});
  }
  // Dereferences the key's current state, so the app must have been pumped first.
  NavigatorState& nav() { return *key->currentState(); }
};

TEST(Navigation, PushPopAndCanPopWithObserverCallbacksInOrder) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  EXPECT_THAT(find::text("page /"), findsOneWidget());
  EXPECT_FALSE(app.nav().canPop());

  std::any popResult;
  app.nav().pushNamed("/a").then([&](const std::any& r) { popResult = r; });
  // Pushed without a frame in between: both routes are in the history already, and canPop is true
  // before anything is drawn.
  app.nav().push(pageRoute("/b"));
  EXPECT_TRUE(app.nav().canPop());
  t.pumpAndSettle();
  EXPECT_THAT(find::text("page /b"), findsOneWidget());
  EXPECT_THAT(find::text("page /a"), findsNothing());  // covered and offstage
  // The covered page is still mounted, just offstage, so it is found once the finder stops
  // skipping such widgets.
  EXPECT_THAT(find::text("page /a", false, /*skipOffstage=*/false), findsOneWidget());

  app.nav().pop();
  t.pumpAndSettle();
  // The first pop took /b away without a result. This one closes /a, and its value reaches the
  // future that pushNamed returned.
  app.nav().pop(std::string("done"));
  t.pumpAndSettle();
  EXPECT_FALSE(app.nav().canPop());
  EXPECT_THAT(find::text("page /"), findsOneWidget());
  ASSERT_TRUE(popResult.has_value());
  EXPECT_EQ(std::any_cast<std::string>(popResult), "done");

  // The last line has no "(can pop)" because by then the first route stands alone.
  EXPECT_EQ(app.log, (Log{"push / over -", "push /a over / (can pop)", "push /b over /a (can pop)",
                          "pop /b to /a (can pop)", "pop /a to /"}));

  // The first route only bubbles a maybePop.
  bool popped = true;
  // popped starts as true, so reading false afterwards proves that the callback really ran.
  app.nav().maybePop().then([&](bool v) { popped = v; });
  t.pump();
  EXPECT_FALSE(popped);
}

TEST(Navigation, ReplaceRemoveAndUnknownRoutes) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget("nowhere"));
  // "nowhere" has no generator; the unknown-route page stands in.
  EXPECT_TRUE(find::text("route does not exist").exists());
  // Drops the push of the initial route, so the comparison below starts at /a.
  app.log.clear();

  app.nav().push(pageRoute("/a"));
  t.pumpAndSettle();
  app.nav().pushReplacement(pageRoute("/b"), std::string("replaced"));
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("page /b").exists());
  // The replacement takes over the place of /a, so the history is nowhere, /b and not three
  // routes.
  EXPECT_EQ(app.nav().history().size(), 2u);

  auto c = pageRoute("/c");
  app.nav().push(c);
  t.pumpAndSettle();
  // The history is nowhere, /b, /c here, so index 1 is the covered /b. Removing it leaves /c on
  // top and logs a remove, not a pop.
  app.nav().removeRoute(*app.nav().history()[1]);
  t.pumpAndSettle();
  EXPECT_EQ(app.nav().history().size(), 2u);
  EXPECT_EQ(app.log, (Log{"push /a over nowhere (can pop)", "replace /a by /b",
                          "push /c over /b (can pop)", "remove /b above nowhere"}));
}

// A dialog route that records what canPop says inside its didPop hook.
class HookedDialogRoute : public RawDialogRoute {
 public:
  HookedDialogRoute(RawDialogRouteArgs a, std::vector<bool>& seen)
      : RawDialogRoute(std::move(a)), seen_(seen) {}
  bool didPop(const std::any& result) override {
    // Recorded before the base class handles the pop, so the answer belongs to the time of the
    // hook itself.
    seen_.push_back(navigator()->canPop());
    return RawDialogRoute::didPop(result);
  }

 private:
  std::vector<bool>& seen_;
};

TEST(Navigation, AModalRouteBarrierTapPopsItAndItsTransitionFollowsTheFakeClock) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  std::vector<bool> canPopInHook;
  AnimationPtr animation;
  int behindTaps = 0;
  t.pumpWidget(app.widget());
  app.nav().push(std::make_shared<CupertinoPageRoute>(
      PageRouteArgs{.builder =
                        [&](BuildContext&) {
                          // Opaque hit testing makes the whole page count taps, not just its text,
                          // so any tap that gets past the barrier shows up in behindTaps.
                          return make<GestureDetector>({.onTap = [&] { ++behindTaps; },
                                                        .behavior = HitTestBehavior::opaque,
                                                        .child = page("under")});
                        },
                    .settings = RouteSettings{.name = "/under"}}));
  t.pumpAndSettle();
  auto route = std::make_shared<HookedDialogRoute>(
      RawDialogRouteArgs{
          .pageBuilder =
              [&](BuildContext&, const AnimationPtr& a, const AnimationPtr&) {
                // Keeps the route's own animation so that the test can read its value and status
                // frame by frame.
                animation = a;
                // The sheet sits at the bottom, which leaves the corner at (10, 10) to the
                // barrier.
                return make<Align>(
                    {.alignment = Alignment::bottomCenter(),
                     .child = make<SizedBox>(
                         {.width = 100.0, .height = 50.0, .child = make<Text>("sheet")})});
              },
          .barrierColor = Color(0x66000000),
          .transitionBuilder = [](BuildContext&, const AnimationPtr&, const AnimationPtr&,
                                  const WidgetPtr& child) { return child; },
          .settings = RouteSettings{.name = "alert"}},
      canPopInHook);
  app.nav().push(route);
  t.pump();
  ASSERT_TRUE(animation);
  // The first frame only starts the clock. The transition lasts 200 ms, so the two pumps of 100 ms
  // that follow give 0.5 and then 1.0.
  EXPECT_EQ(animation->value(), 0.0);
  t.pump(milliseconds(100));
  EXPECT_NEAR(animation->value(), 0.5, 1e-9);
  t.pump(milliseconds(100));
  EXPECT_EQ(animation->value(), 1.0);
  EXPECT_EQ(animation->status(), AnimationStatus::completed);
  t.pump();  // the frame that follows the status change
  // With the animation completed nothing may go on requesting frames.
  EXPECT_FALSE(t.scheduler().hasScheduledFrame());

  // The barrier covers the page below: a tap there hits the barrier, not the page.
  t.tapAt({10, 10});
  EXPECT_EQ(behindTaps, 0);
  // In the hook the leaving alert no longer counts: the two pages below remain.
  ASSERT_EQ(canPopInHook, (std::vector<bool>{true}));
  EXPECT_EQ(animation->status(), AnimationStatus::reverse);
  // While it animates out (its first frame starts the clock), input goes through to the page below.
  t.pump();
  t.pump(milliseconds(50));
  // 50 of 200 ms in reverse: 1 - 0.25 = 0.75.
  EXPECT_NEAR(animation->value(), 0.75, 1e-9);
  t.tapAt({10, 10});
  EXPECT_EQ(behindTaps, 1);
  t.pump(milliseconds(150));
  // 50 + 150 ms use up the 200 ms. One more frame is needed before the sheet is gone from the
  // tree.
  EXPECT_EQ(animation->status(), AnimationStatus::dismissed);
  t.pump();
  EXPECT_FALSE(find::text("sheet").exists());
  // The tap that went through reached the page but popped nothing: / and /under remain.
  EXPECT_EQ(app.nav().history().size(), 2u);
  EXPECT_EQ(app.log.back(), "pop alert to /under (can pop)");

  // Over the first route only, the hook already sees nothing left to pop.
  app.nav().pop();
  t.pumpAndSettle();
  // Forgets the first dialog's answer, so the list below holds just the new one.
  canPopInHook.clear();
  app.nav().push(std::make_shared<HookedDialogRoute>(
      RawDialogRouteArgs{.pageBuilder = [](BuildContext&, const AnimationPtr&,
                                           const AnimationPtr&) { return make<Text>("again"); }},
      canPopInHook));
  t.pumpAndSettle();
  app.nav().pop();
  // Checked without a pump in between, because pop calls the hook before it returns.
  EXPECT_EQ(canPopInHook, (std::vector<bool>{false}));
  t.pumpAndSettle();
}

TEST(Navigation, ANonDismissibleBarrierKeepsTheRoute) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  app.nav().push(std::make_shared<RawDialogRoute>(
      RawDialogRouteArgs{.pageBuilder =
                             [](BuildContext&, const AnimationPtr&, const AnimationPtr&) {
                               return make<Center>({.child = make<Text>("modal")});
                             },
                         .barrierDismissible = false}));
  t.pumpAndSettle();
  // The corner is well away from the centred text, so this tap lands on the barrier.
  t.tapAt({5, 5});
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("modal").exists());
}

TEST(Navigation, APopupRouteTakesNoInputOnceItStartsLeaving) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  app.nav().push(pageRoute("/under"));
  t.pumpAndSettle();
  int presses = 0;
  // Each round pushes a new route object. Its button pops whatever is on top, so a second tap that
  // got through would take /under away as well.
  auto dialog = [&] {
    return std::make_shared<RawDialogRoute>(RawDialogRouteArgs{
        .pageBuilder = [&](BuildContext&, const AnimationPtr&, const AnimationPtr&) {
          return make<Center>({.child = make<GestureDetector>({.onTap =
                                                                   [&] {
                                                                     ++presses;
                                                                     app.nav().pop();
                                                                   },
                                                               .child = make<Text>("close")})});
        }});
  };
  // A second tap before any frame, and one while it animates out: neither reaches the route,
  // so the page below is not popped with it.
  for (bool frameBetween : {false, true}) {
    SCOPED_TRACE(frameBetween ? "a frame between the taps" : "no frame between the taps");
    presses = 0;
    app.nav().push(dialog());
    t.pumpAndSettle();
    // Measured while the dialog is at rest. Both taps use this point, the second one when the
    // dialog is already leaving.
    const Offset at = t.getCenter(find::text("close"));
    t.tapAt(at);
    if (frameBetween) t.pump(milliseconds(50));
    t.tapAt(at);
    t.pumpAndSettle();
    EXPECT_EQ(presses, 1);
    // The history holds / and /under. A count of 1 would mean the second tap had popped the page.
    EXPECT_EQ(app.nav().history().size(), 2u);
    EXPECT_TRUE(find::text("page /under").exists());
  }
}

TEST(Navigation, ModalRouteOfFindsTheRouteAndRouteObserverTellsSubscribers) {
  WidgetTester t;
  App app;
  auto routeObserver = std::make_shared<RouteObserver<ModalRoute>>();
  Log aware;
  // Notes each callback by name. Its log pointer has no default and must be set before
  // subscribing.
  struct Aware : RouteAware {
    Log* log;
    void didPushNext() override { log->push_back("pushNext"); }
    void didPopNext() override { log->push_back("popNext"); }
    void didPop() override { log->push_back("pop"); }
    void didPush() override { log->push_back("push"); }
  } subscriber;
  subscriber.log = &aware;
  ModalRoute* found = nullptr;
  auto home =
      std::make_shared<CupertinoPageRoute>(PageRouteArgs{.builder =
                                                             [&](BuildContext& c) {
                                                               // Looks the route up from a context inside the page,
                                                               // which must give the very object that was pushed.
                                                               found = ModalRoute::of(c);
                                                               return page("home");
                                                             },
                                                         .settings = RouteSettings{.name = "/"}});
  t.pumpWidget(make<MaterialApp>(
      {.navigatorKey = app.key,
       .onGenerateInitialRoutes =
           [home](NavigatorState&, const std::string&) { return std::vector<RoutePtr>{home}; },
       .navigatorObservers = {routeObserver}}));
  ASSERT_EQ(found, home.get());
  routeObserver->subscribe(&subscriber, *home);
  app.nav().push(pageRoute("/next"));
  t.pumpAndSettle();
  app.nav().pop();
  t.pumpAndSettle();
  // The observer was given a plain pointer to a local object, so the subscription is ended before
  // that object goes out of scope.
  routeObserver->unsubscribe(&subscriber);
  // The home route was on the stack before subscribing, so "push" comes from the subscription
  // itself. The other two come from /next covering and uncovering it.
  EXPECT_EQ(aware, (Log{"push", "pushNext", "popNext"}));
  EXPECT_EQ(routeObserver->subscriberCount(*home), 0u);
}

TEST(Navigation, TheBackSwipeOfAPageRoutePopsIt) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  app.nav().push(pageRoute("/swipe"));
  t.pumpAndSettle();
  app.log.clear();

  // A drag that starts away from the left edge does nothing.
  t.dragFrom({300, 300}, {400, 0});
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("page /swipe").exists());

  // From the edge, more than half the width: popped.
  auto g = t.startGesture({5, 300});
  // The drag is split in two: a short move to begin it, then a long one. Together they cover 520
  // of the 800 pixels of width, which is past the half.
  g.moveBy({20, 0});
  g.moveBy({500, 0});
  t.pump();
  g.up();
  t.pumpAndSettle();
  EXPECT_FALSE(find::text("page /swipe").exists());
  EXPECT_FALSE(app.nav().canPop());
  // The pop is reported before the gesture ends, and without "(can pop)" because / is the last
  // route left.
  EXPECT_EQ(app.log, (Log{"gesture /swipe", "pop /swipe to /", "gesture end"}));
}

TEST(Navigation, PageRoutesSlideInFromTheSide) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  app.nav().push(pageRoute("/side"));
  // This frame starts the transition. After another 250 ms the page has to be strictly between the
  // right edge at 800 and its resting place.
  t.pump();
  t.pump(milliseconds(250));
  double midway = t.getRect(find::text("page /side")).left;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 800);
  t.pumpAndSettle();
  // The last ColoredBox is the background of the pushed page, which must end flush with the left
  // edge.
  EXPECT_EQ(t.getRect(find::byType<ColoredBox>().last()).left, 0);
}

TEST(Navigation, ModalBottomSheetSlidesUpAndClosesOnBarrierTap) {
  WidgetTester t;
  App app;
  t.pumpWidget(app.widget());
  bool closed = false;
  // Needs the context of a mounted navigator. The returned future completes when the sheet closes,
  // whatever closes it.
  showModalBottomSheet(*app.key->currentContext(), {.builder = [](BuildContext&) {
    return make<SizedBox>({.height = 200.0, .child = make<Text>("sheet body")});
  }}).then([&](const std::any&) { closed = true; });
  t.pumpAndSettle();
  Rect r = t.getRect(find::byType<SizedBox>().last());
  // The sheet is 200 high and rests on the bottom edge at 600, so it begins at y = 400 and the tap
  // at y = 100 hits the barrier.
  EXPECT_EQ(r.bottom, 600);
  EXPECT_EQ(r.height(), 200);
  t.tapAt({400, 100});
  t.pumpAndSettle();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(find::text("sheet body").exists());
}

TEST(Navigation, ThemeModeLightDarkAndSystemWithAnimation) {
  WidgetTester t;
  const ThemeData* seen = nullptr;
  Brightness seenBrightness = Brightness::light;
  auto appWith = [&](ThemeMode mode) {
    return make<MaterialApp>({.home = make<Builder>([&](BuildContext& c) {
                                // Points to the theme of the latest build, so each rebuild during
                                // the animation refreshes it.
                                seen = &Theme::of(c);
                                seenBrightness = seen->brightness;
                                return make<Text>("themed");
                              }),
                              .theme = ThemeData::light(),
                              .darkTheme = ThemeData::dark(),
                              .themeMode = mode});
  };
  t.pumpWidget(appWith(ThemeMode::dark));
  // The first mount shows the dark theme straight away, with no pump for an animation.
  EXPECT_EQ(seenBrightness, Brightness::dark);
  t.pumpWidget(appWith(ThemeMode::system));
  t.pumpAndSettle();
  // The platform brightness has not been changed yet, and the system mode resolves to light.
  EXPECT_EQ(seenBrightness, Brightness::light);
  // Following the platform: the theme animates over 200 ms.
  t.setPlatformBrightness(Brightness::dark);
  t.pump();
  t.pump(milliseconds(100));
  // Halfway through, at 100 of 200 ms, the colour must match neither end. A theme that jumped
  // would fail one of these two checks.
  EXPECT_NE(seen->scaffoldBackgroundColor, ThemeData::light().scaffoldBackgroundColor);
  EXPECT_NE(seen->scaffoldBackgroundColor, ThemeData::dark().scaffoldBackgroundColor);
  t.pump(milliseconds(100));
  EXPECT_EQ(seen->scaffoldBackgroundColor, ThemeData::dark().scaffoldBackgroundColor);
}

TEST(Navigation, MediaQueryFollowsTheViewAndCopiesRemovePadding) {
  WidgetTester t;
  MediaQueryData outer, inner;
  // Size and padding are set before the first pump, so the first build already sees them.
  t.setLogicalSize({375, 812});
  t.setPadding(EdgeInsets::fromLTRB(10, 44, 10, 34));
  t.setViewPadding(EdgeInsets::fromLTRB(10, 44, 10, 34));
  auto probe = [&] {
    return make<MaterialApp>({.home = make<Builder>([&](BuildContext& c) {
                                outer = MediaQuery::of(c);
                                return MediaQuery::removePadding(
                                    c, {.removeLeft = true,
                                        .removeRight = true,
                                        .child = make<Builder>([&](BuildContext& c2) {
                                          inner = MediaQuery::of(c2);
                                          return make<Text>("x");
                                        })});
                              })});
  };
  t.pumpWidget(probe());
  EXPECT_EQ(outer.size, (Size{375, 812}));
  EXPECT_EQ(outer.padding, EdgeInsets::fromLTRB(10, 44, 10, 34));
  // Just the left and right sides were removed, so (10, 44, 10, 34) becomes (0, 44, 0, 34). The
  // view padding is reduced in the same way.
  EXPECT_EQ(inner.padding, EdgeInsets::fromLTRB(0, 44, 0, 34));
  EXPECT_EQ(inner.viewPadding, EdgeInsets::fromLTRB(0, 44, 0, 34));
  t.setViewInsets(EdgeInsets::only({.bottom = 300}));
  // No new widget is pumped: the changed view alone has to rebuild whatever reads MediaQuery.
  t.pump();
  EXPECT_EQ(outer.viewInsets.bottom, 300);
}

TEST(Navigation, AnimatedSwitcherCrossFadesOnANewKey) {
  WidgetTester t;
  auto switcher = [](const std::string& label) {
    // The key is derived from the label, so a new label counts as a new child and the same label
    // as an update.
    return make<Center>(
        {.child = make<AnimatedSwitcher>({.child = make<Text>(label, {.key = valueKey(label)}),
                                          .duration = milliseconds(200)})});
  };
  t.pumpWidget(switcher("one"));
  // The first child appears at full opacity, without fading in.
  EXPECT_EQ(t.widget<Opacity>(find::ancestor(find::text("one"), find::byType<Opacity>())).opacity,
            1.0);
  t.pumpWidget(switcher("two"));
  t.pump(milliseconds(50));
  // After 50 of 200 ms both children are mounted: the old one has fallen to 1 - 0.25 = 0.75 and
  // the new one has risen to 0.25.
  EXPECT_NEAR(t.widget<Opacity>(find::ancestor(find::text("one"), find::byType<Opacity>())).opacity,
              0.75, 1e-9);
  EXPECT_NEAR(t.widget<Opacity>(find::ancestor(find::text("two"), find::byType<Opacity>())).opacity,
              0.25, 1e-9);
  t.pumpAndSettle();
  EXPECT_FALSE(find::text("one").exists());
  EXPECT_TRUE(find::text("two").exists());
  // The same key again: updated in place, no transition.
  t.pumpWidget(switcher("two"));
  EXPECT_FALSE(t.scheduler().hasScheduledFrame());
}

// A state that runs a 180 ms controller, like a pressed button.
class Pulse : public WidgetWith<StatefulWidget, KeyedSubtreeArgs> {
 public:
  using WidgetWith::WidgetWith;
  // The state is its own ticker provider, and its controller is public so that a test can reach it
  // through the global key.
  class PulseState : public State<Pulse>, public SingleTickerProviderStateMixin {
   public:
    std::shared_ptr<AnimationController> controller;
    void initState() override {
      controller = std::make_shared<AnimationController>(*this, milliseconds(180));
      controller->forward();
    }
    // Stops the ticker along with the state. The test below checks that no frame callback stays
    // registered.
    void dispose() override { controller->dispose(); }
    WidgetPtr build(BuildContext&) override {
      return make<ScaleTransition>(
          {.scale = Tween<double>(1.0, 0.9).animate(controller), .child = make<Text>("pulse")});
    }
  };
  std::unique_ptr<StateBase> createState() const override { return std::make_unique<PulseState>(); }
};

TEST(Navigation, AnAnimationControllerFollowsTheFakeClockAndStopsItsTickerWhenDisposed) {
  WidgetTester t;
  auto key = makeGlobalKey<Pulse::PulseState>();
  t.pumpWidget(make<Center>({.child = make<Pulse>(KeyedSubtreeArgs{.key = key})}));
  // This copy of the shared pointer keeps the controller alive after its state is gone, so it can
  // still be asked whether it was disposed.
  auto controller = key->currentState()->controller;
  EXPECT_EQ(controller->value(), 0.0);
  t.pump(milliseconds(90));
  EXPECT_NEAR(controller->value(), 0.5, 1e-9);
  // Five letters of 14 pixels each, scaled by the tween at its midpoint: 1.0 - 0.1 * 0.5 = 0.95,
  // which gives 66.5.
  EXPECT_NEAR(t.getSize(find::text("pulse")).width, 5 * 14 * 0.95, 1e-9);
  EXPECT_TRUE(controller->isAnimating());
  EXPECT_EQ(t.scheduler().transientCallbackCount(), 1);
  // A Center without a child takes the place of the old tree, which unmounts Pulse and disposes
  // its state.
  t.pumpWidget(make<Center>());
  EXPECT_TRUE(controller->isDisposed());
  EXPECT_FALSE(controller->isAnimating());
  EXPECT_EQ(t.scheduler().transientCallbackCount(), 0);
}

// Turns its text without end. As long as its ticker runs there is a next frame to ask for, so
// pumpAndSettle could not finish.
class Spinner : public WidgetWith<StatefulWidget, KeyedSubtreeArgs> {
 public:
  using WidgetWith::WidgetWith;
  class SpinnerState : public State<Spinner>, public SingleTickerProviderStateMixin {
   public:
    std::shared_ptr<AnimationController> controller;
    void initState() override {
      controller = std::make_shared<AnimationController>(*this, milliseconds(300));
      controller->repeat();
    }
    void dispose() override { controller->dispose(); }
    WidgetPtr build(BuildContext&) override {
      return make<RotationTransition>({.turns = controller, .child = make<Text>("spin")});
    }
  };
  std::unique_ptr<StateBase> createState() const override {
    return std::make_unique<SpinnerState>();
  }
};

TEST(Navigation, AnimationsOfACoveredPageStopAskingForFrames) {
  WidgetTester t;
  auto key = makeGlobalKey<NavigatorState>();
  auto spinner = makeGlobalKey<Spinner::SpinnerState>();
  t.pumpWidget(make<MaterialApp>(
      {.navigatorKey = key, .home = make<Spinner>(KeyedSubtreeArgs{.key = spinner})}));
  t.pump(milliseconds(100));
  EXPECT_TRUE(t.scheduler().hasScheduledFrame());
  key->currentState()->push(pageRoute("/cover"));
  // Once the opaque page has come in, the spinner below is muted and everything settles.
  EXPECT_NO_THROW(t.pumpAndSettle(milliseconds(100), runtime::seconds(5)));
  EXPECT_TRUE(
      spinner->currentState()->controller->isAnimating());  // still running, just not ticking
  key->currentState()->pop();
  t.pump();
  t.pump(milliseconds(600));
  // With the cover popped the spinner is visible again and goes back to requesting frames, without
  // being restarted by the test.
  EXPECT_TRUE(t.scheduler().hasScheduledFrame());
}

}  // namespace
}  // namespace ui
