/*
 * Covers the alert system from height arithmetic up to routes and host calls. Most tests open the
 * module on a page, show an alert from that page's context, settle, then tap and look at what is
 * left: the texts on screen, the number of routes and barriers, and whether the host was asked to
 * close its page. Settling before a tap matters, because the sheet slides in and its buttons move
 * until then. One test starts directly on an alert address, where no page lies underneath.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/alert/nmb_alert.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/alert/nmb_base_alert_content.hpp"
#include "module/widgets/alert/nmb_common_alert_content.hpp"
#include "module/widgets/alert/nmb_slide_transition.hpp"
#include "platform/ui/navigation/modal_route.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace alert_test {

namespace find = ui::testing::find;
using testing::ModuleTester;

// Has to stay above the two addresses: globals in one file are initialised from top to bottom, and
// both are built from it.
const std::string H(settings::kAppUrlHost);
const std::string kPage = "tavlin://" + H + "/mine/browser_history";
const std::string kAlertPage = "tavlin.internal://" + H + "/beanshop/12?source=x";

// A phone-sized view with the safe area of a notched phone: H 844, T 47, B 34.
void phoneView(ModuleTester& m) {
  m.tester.setLogicalSize(ui::Size(390, 844));
  m.tester.setViewPadding(ui::EdgeInsets::fromLTRB(0, 47, 0, 34));
}

// The module opened on an ordinary page, settled.
void startOnPage(ModuleTester& m) {
  // The size is set before the start, so the module's first layout already has the phone's
  // dimensions.
  phoneView(m);
  m.start(kPage);
  m.tester.pumpAndSettle();
  // Later checks on host calls then see only what the test itself caused.
  m.host.clearCalls();
}

// Looks the page up by its title at each call. This also works while alerts are open, because the
// page stays in the tree beneath them.
ui::BuildContext& pageContext(ModuleTester& m) { return m.tester.element(find::text("浏览历史")); }

// The callback needs no close of its own: pressing an enabled action closes the alert before the
// callback runs.
ui::WidgetPtr action(const std::string& title, std::function<void()> onPressed = {},
                     bool enabled = true) {
  return ui::make<NMBAlertConfirmAction>(
      {.title = title, .onPressed = std::move(onPressed), .enabled = enabled});
}

// The dimmed barriers (a page route's barrier has no colour).
std::size_t barrierCount() { return find::byType<ui::AnimatedModalBarrier>().count(); }

// The lower bound is the larger of the type's own minimum and contentMinHeight: auto_ starts from
// 34 + 200 = 234, fit from 34 + 56 = 90, halfScreen from 844 / 2 = 422. Content that needs more
// than the upper bound raises that too, so 900 gives {900, 900} and the minimum never passes the
// maximum.
TEST(AlertHeight, BoundsForEachHeightTypeAndContentMinimum) {
  struct Case {
    NMBAlertHeightType type;
    double contentMinHeight;
    // The minimum first, then the maximum.
    NMBAlertHeightBounds expected;
  };
  // H 844, T 47, B 34: the tallest sheet is 844 - (47 + 44) = 753.
  const std::vector<Case> cases = {
      {NMBAlertHeightType::auto_, 0, {234, 753}},
      {NMBAlertHeightType::auto_, 300, {300, 753}},
      {NMBAlertHeightType::auto_, 900, {900, 900}},
      {NMBAlertHeightType::fit, 0, {90, 753}},
      {NMBAlertHeightType::fit, 900, {900, 900}},
      {NMBAlertHeightType::halfScreen, 0, {422, 422}},
      {NMBAlertHeightType::halfScreen, 500, {500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.type) + " contentMinHeight " + std::to_string(c.contentMinHeight));
    EXPECT_EQ(NMBAlert::heightBounds(844, 47, 34, c.type, c.contentMinHeight), c.expected);
  }
}

TEST(AlertHeight, ASheetIsLaidOutWithinItsBounds) {
  struct Case {
    NMBAlertHeightType type;
    double childHeight;
    // Height of the whole sheet, with the action bar and the bottom inset counted in.
    double expected;
  };
  // fit follows its child: 10 + 34 + 56 = 100, just over its minimum of 90. halfScreen ignores the
  // child and stays at 422 for both 10 and 2000.
  const std::vector<Case> cases = {
      {NMBAlertHeightType::auto_, 10, 234},         // at least B + 200
      {NMBAlertHeightType::auto_, 2000, 753},       // at most H - (T + 44)
      {NMBAlertHeightType::fit, 10, 10 + 34 + 56},  // the child over the action bar
      {NMBAlertHeightType::halfScreen, 10, 422},   {NMBAlertHeightType::halfScreen, 2000, 422},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.type) + " child " + std::to_string(c.childHeight));
    // A fresh module for each case keeps one sheet on screen, so the lookup by type has a single
    // match.
    ModuleTester m;
    startOnPage(m);
    NMBAlertManager::showBaseAlert({action("确定")},
                                   ui::make<ui::SizedBox>({.height = c.childHeight}),
                                   pageContext(m), {.heightType = c.type});
    m.tester.pumpAndSettle();
    EXPECT_DOUBLE_EQ(m.tester.getSize(find::byType<NMBBaseAlertContent>()).height, c.expected);
    // The sheet stands on the bottom edge of the screen.
    EXPECT_DOUBLE_EQ(m.tester.getRect(find::byType<NMBBaseAlertContent>()).bottom, 844);
  }
}

// The same message argument gets two looks: alone it is drawn as a title, size 17 in neutral1;
// under a title it drops to size 13 in neutral4 and the title takes the 17.
TEST(Alert, CommonAlertTextsTakeTheTitleLookWithoutATitle) {
  ModuleTester m;
  startOnPage(m);
  NMBAlertManager::showCommonAlert({action("确定")}, pageContext(m), "确定清除全部浏览记录吗？");
  m.tester.pumpAndSettle();
  const auto& alone = m.tester.widget<ui::Text>(find::text("确定清除全部浏览记录吗？"));
  EXPECT_EQ(alone.style->fontSize, 17);
  EXPECT_EQ(alone.style->color, NMBColors::light().neutral1);
  // 24 above the message: 12 card margin + 12 list padding + 24.
  const ui::Rect card = m.tester.getRect(find::byType<NMBCommonAlertContent>());
  // Both rectangles are taken before the second alert opens, when there is still only one content
  // widget of this type to find.
  ui::Rect text = m.tester.getRect(find::text("确定清除全部浏览记录吗？"));
  EXPECT_DOUBLE_EQ(text.top - card.top, 12 + 12 + 24);

  // The first alert is still open and this one comes on top of it. The different texts keep the
  // lookups below from matching the first.
  NMBAlertManager::showCommonAlert({action("确定")}, pageContext(m), "删除后不可恢复",
                                   {.title = "删除记录"});
  m.tester.pumpAndSettle();
  const auto& message = m.tester.widget<ui::Text>(find::text("删除后不可恢复"));
  EXPECT_EQ(message.style->fontSize, 13);
  EXPECT_EQ(message.style->color, NMBColors::light().neutral4);
  const auto& title = m.tester.widget<ui::Text>(find::text("删除记录"));
  EXPECT_EQ(title.style->fontSize, 17);
  text = m.tester.getRect(find::text("删除后不可恢复"));
  const ui::Rect titleRect = m.tester.getRect(find::text("删除记录"));
  EXPECT_DOUBLE_EQ(text.top - titleRect.bottom, 12);
}

TEST(Alert, SeparatorsStandBetweenActionsOnly) {
  // A separator has no type of its own to search for, so it is recognised by its size. Both
  // numbers are exact in binary, which makes == reliable here.
  auto hairlines = [] {
    return find::byWidgetPredicate([](const ui::Widget& w) {
             auto* box = dynamic_cast<const ui::SizedBox*>(&w);
             return box && box->width == 0.5 && box->height == 12.0;
           })
        .count();
  };
  for (bool show : {true, false}) {
    SCOPED_TRACE(show ? "with separators" : "without separators");
    ModuleTester m;
    startOnPage(m);
    ui::WidgetList actions{action("一"), action("二"), action("三")};
    // The alert gets no actions of its own; the row under test is its content, built in a Builder
    // because actionsWidget needs a context. The list is captured by value, since the builder can
    // run again after this statement.
    NMBAlertManager::showBaseAlert({}, ui::make<ui::Builder>([actions, show](ui::BuildContext& c) {
                                     return NMBAlert::actionsWidget(c, actions, show);
                                   }),
                                   pageContext(m));
    m.tester.pumpAndSettle();
    // One separator fewer than there are actions: 3 give 2.
    EXPECT_EQ(hairlines(), show ? 2u : 0u);
    // Three equal cells across the screen.
    EXPECT_NEAR(m.tester.getSize(find::text("二")).width, 17, 1e-9);
    const double left = m.tester.getCenter(find::text("一")).dx;
    const double middle = m.tester.getCenter(find::text("二")).dx;
    const double right = m.tester.getCenter(find::text("三")).dx;
    // The tolerance leaves room for the 0.5 wide separators, which may shift the centres a little.
    EXPECT_NEAR(middle - left, right - middle, 1);
  }
}

TEST(Alert, AnEnabledActionClosesTheAlertThenRunsItsCallback) {
  ModuleTester m;
  startOnPage(m);
  // canPop tells the two states apart: with the alert active there is a route above the page and
  // it is true; once the alert is being popped only the page counts and it is false.
  std::vector<std::string> seen;
  NMBAlertManager::showCommonAlert({action("确定",
                                           [&] {
                                             // The alert is already on its way out.
                                             seen.push_back(navigatorKey()->currentState()->canPop()
                                                                ? "alert still active"
                                                                : "alert leaving");
                                           }),
                                    action(
                                        "不行", [&] { seen.push_back("disabled ran"); }, false)},
                                   pageContext(m), "要继续吗");
  m.tester.pumpAndSettle();
  // The disabled action goes first, while the alert is sure to be open: it must neither run its
  // callback nor close anything.
  m.tester.tap(find::text("不行"));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(find::text("要继续吗").exists());

  m.tester.tap(find::text("确定"));
  // Checked without a pump in between: the callback runs within the tap itself and does not wait
  // for the sheet to slide out.
  EXPECT_EQ(seen, (std::vector<std::string>{"alert leaving"}));
  m.tester.pumpAndSettle();
  EXPECT_FALSE(find::text("要继续吗").exists());
  EXPECT_EQ(m.routes().size(), 1u);
}

TEST(Alert, ADoubleTapOnAnActionClosesItOnce) {
  // Without a frame the second tap meets the same layout as the first; with one, the alert has
  // already begun to leave. Both must be ignored.
  for (bool frameBetween : {false, true}) {
    SCOPED_TRACE(frameBetween ? "a frame between the taps" : "no frame between the taps");
    ModuleTester m;
    startOnPage(m);
    int presses = 0;
    NMBAlertManager::showCommonAlert({action("确定", [&] { ++presses; })}, pageContext(m),
                                     "要继续吗");
    m.tester.pumpAndSettle();
    // The point is kept from before the first tap, so the second lands on the same spot whatever
    // has moved by then.
    const ui::Offset at = m.tester.getCenter(find::text("确定"));
    m.tester.tapAt(at);
    if (frameBetween) m.pump(runtime::milliseconds(16));
    m.tester.tapAt(at);
    m.tester.pumpAndSettle();
    // A second close would pop the page or, with no route left to pop, go to the host; the checks
    // below rule out both.
    EXPECT_EQ(presses, 1);
    // The page under the alert stays, and the host is not asked to close it.
    EXPECT_EQ(m.routes().size(), 1u);
    EXPECT_TRUE(find::text("浏览历史").exists());
    EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
  }
}

// The context passed to show decides what happens. One from inside an alert swaps that alert's
// content and keeps its route and barrier; one from the page adds a route. The route count
// therefore goes 2, 2, 2, 3.
TEST(Alert, ShowFromInsideAnAlertSwapsItsContentWithoutASecondRoute) {
  ModuleTester m;
  startOnPage(m);
  NMBAlertManager::showBaseAlert({action("关闭")}, ui::make<ui::Text>("第一页"), pageContext(m));
  m.tester.pumpAndSettle();
  ASSERT_EQ(m.routes().size(), 2u);
  ASSERT_EQ(barrierCount(), 1u);
  // Kept from before the swap as the resting position to compare both moving contents with.
  const ui::Rect first = m.tester.getRect(find::text("第一页"));

  auto next = std::make_shared<NMBAlert>(ui::make<NMBBaseAlertContent>(
      {.child = ui::make<ui::Text>("第二页"), .actions = {action("关闭")}}));
  NMBAlertManager::show(m.tester.element(find::text("第一页")), next);
  // This pump builds the swap and starts the slide; the next one moves it on by 100 ms.
  m.pump();
  m.pump(runtime::milliseconds(100));
  // Halfway: the new content comes in from the right, the old leaves to the left.
  EXPECT_GT(m.tester.getRect(find::text("第二页")).left, first.left + 100);
  // The old content is still in the tree during the slide, so it can be measured; it is gone only
  // after settling.
  EXPECT_LT(m.tester.getRect(find::text("第一页")).left, first.left - 100);
  m.tester.pumpAndSettle();
  EXPECT_FALSE(find::text("第一页").exists());
  EXPECT_TRUE(find::text("第二页").exists());
  EXPECT_EQ(m.routes().size(), 2u);
  EXPECT_EQ(barrierCount(), 1u);

  // Shown again from inside the swapped-in alert: still one route.
  NMBAlertManager::show(m.tester.element(find::text("第二页")),
                        std::make_shared<NMBAlert>(ui::make<ui::Text>("第三页")));
  m.tester.pumpAndSettle();
  EXPECT_TRUE(find::text("第三页").exists());
  EXPECT_EQ(m.routes().size(), 2u);
  EXPECT_EQ(barrierCount(), 1u);

  // From the page under it, a new alert route comes.
  NMBAlertManager::show(pageContext(m), std::make_shared<NMBAlert>(ui::make<ui::Text>("另一个")));
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.routes().size(), 3u);
}

TEST(Alert, TheSlideOffsetMirrorsOnTheWayOut) {
  using ui::AxisDirection;
  struct Case {
    AxisDirection direction;
    ui::Offset incomingAtStart;
    ui::Offset outgoingAtEnd;
  };
  const std::vector<Case> cases = {
      {AxisDirection::left, {1, 0}, {-1, 0}},
      {AxisDirection::right, {-1, 0}, {1, 0}},
      {AxisDirection::up, {0, 1}, {0, -1}},
      {AxisDirection::down, {0, -1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    EXPECT_EQ(NMBSlideTransition::offsetAt(c.direction, 0, false), c.incomingAtStart);
    // At 1 the content is at rest, whichever side it came from.
    EXPECT_EQ(NMBSlideTransition::offsetAt(c.direction, 1, false), ui::Offset(0, 0));
    // For leaving content the value runs down from 1, so 0 is the end of its way out. With
    // direction left it came in from {1, 0} and ends at {-1, 0}, the opposite side.
    EXPECT_EQ(NMBSlideTransition::offsetAt(c.direction, 0, true), c.outgoingAtEnd);
  }
}

TEST(AlertRoute, AnAlertThatIsTheFirstPageClosesTheHostPage200MsAfterItGoes) {
  ModuleTester m;
  phoneView(m);
  // The alert is itself the first route here, so closing it leaves nothing to show and the host's
  // page has to go too. That is why startOnPage, which opens an ordinary page, is not used.
  m.start(kAlertPage);
  m.pump(runtime::milliseconds(10));
  m.tester.pumpAndSettle();
  // Makes calls()[0] below the first call after the tap.
  m.host.clearCalls();
  m.tester.tapAt(ui::Offset(10, 10));  // the barrier, above the sheet
  // The page's tracking ends at once, before the host is asked anything else.
  ASSERT_FALSE(m.host.calls().empty());
  EXPECT_EQ(m.host.calls()[0].call.method, "brakkenLogger");
  EXPECT_EQ(m.host.calls()[0].call.arguments["event"].asString(), "stay_duration");
  // The delay is pinned from both sides: no call at 199 ms, exactly one at 200 ms.
  m.pump(runtime::milliseconds(199));
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
  m.pump(runtime::milliseconds(1));
  ASSERT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage")[0].arguments.toString(), "{animated: false}");
  m.tester.pumpAndSettle();
}

TEST(AlertRoute, AnAlertOverAPageLeavesTheHostPageOpen) {
  ModuleTester m;
  startOnPage(m);
  NMBAlertManager::showCommonAlert({action("确定")}, pageContext(m), "要继续吗");
  m.tester.pumpAndSettle();
  m.tester.tapAt(ui::Offset(10, 10));
  // Waits out the 200 ms after which the host would be asked to close, so the empty list at the
  // end means that no request came.
  m.pump(runtime::milliseconds(200));
  m.tester.pumpAndSettle();
  EXPECT_FALSE(find::text("要继续吗").exists());
  EXPECT_TRUE(find::text("浏览历史").exists());
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
}

}  // namespace alert_test
}  // namespace app
