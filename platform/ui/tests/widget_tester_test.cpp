/*
 * Tests the widget tester itself: finders, frame pumping, view overrides, error collection,
 * matchers and simulated taps. pumpWidget mounts a tree in the tester's own view, pump runs a
 * frame, and finders look up elements in what is mounted. Errors and screen problems gather in the
 * tester until a test takes them. Some tests have to see a failure without failing, so failuresOf
 * and EXPECT_NONFATAL_FAILURE intercept what GoogleTest would report. Expected positions rest on a
 * default view 800 wide and glyphs of 14 by 14.
 */
#include "platform/ui/testing/widget_tester.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

TEST(WidgetTester, FindersByTextKeyTypeAndRelation) {
  WidgetTester t;
  t.pumpWidget(make<Column>({.children = {
                                 make<Padding>({.key = valueKey("first"),
                                                .padding = EdgeInsets::all(1),
                                                .child = make<Text>("same")}),
                                 make<Padding>({.key = valueKey("second"),
                                                .padding = EdgeInsets::all(2),
                                                .child = make<Text>("same")}),
                                 make<Text>("other words here"),
                             }}));
  EXPECT_EQ(find::text("same").count(), 2u);
  EXPECT_EQ(find::textContaining("words").count(), 1u);
  EXPECT_EQ(find::byType<Padding>().count(), 2u);
  // Descriptions name types as the source does.
  EXPECT_EQ(find::byType<Padding>().description(), "type Padding");
  EXPECT_EQ(find::bySubtype<StatelessWidget>().description(), "subtype StatelessWidget");
  EXPECT_EQ(find::descendant(find::byKey(valueKey("second")), find::text("same")).count(), 1u);
  // last() is the "same" inside the second padding, so the one Padding above it has insets of 2.
  EXPECT_EQ(
      t.widget<Padding>(find::ancestor(find::text("same").last(), find::byType<Padding>())).padding,
      EdgeInsets::all(2));
  EXPECT_EQ(t.widget<Padding>(find::byType<Padding>().at(0)).padding, EdgeInsets::all(1));
  // An index past the two matches gives a finder that finds nothing; at itself does not throw.
  EXPECT_FALSE(find::byType<Padding>().at(5).exists());
  EXPECT_EQ(find::byWidgetPredicate([](const Widget& w) {
              auto* p = dynamic_cast<const Padding*>(&w);
              return p && p->padding.left > 1;
            }).count(),
            1u);
  // One element is asked for; two is a mistake in the test.
  EXPECT_THROW(t.element(find::text("same")), std::logic_error);
  // Centred in the column: (800 - 56) / 2, one pixel of padding down.
  EXPECT_EQ(t.getRect(find::text("same").first()), Rect::fromLTWH(372, 1, 56, 14));
}

// Keeps asking for frames for as long as it is mounted, through a controller that repeats every
// 100 ms. The state is its own ticker provider, so the controller is made in initState and belongs
// to it.
class Forever : public WidgetWith<StatefulWidget, KeyedSubtreeArgs> {
 public:
  using WidgetWith::WidgetWith;
  class S : public State<Forever>, public SingleTickerProviderStateMixin {
   public:
    std::unique_ptr<AnimationController> c;
    void initState() override {
      c = std::make_unique<AnimationController>(*this, runtime::milliseconds(100));
      c->repeat();
    }
    // Runs when the tree is replaced. A ticker left running would keep the next pumpAndSettle from
    // settling.
    void dispose() override { c->dispose(); }
    WidgetPtr build(BuildContext&) override { return make<Text>("spinning"); }
  };
  std::unique_ptr<StateBase> createState() const override { return std::make_unique<S>(); }
};

TEST(WidgetTester, PumpAndSettleGivesUpOnEndlessAnimations) {
  WidgetTester t;
  t.pumpWidget(make<Forever>(KeyedSubtreeArgs{}));
  EXPECT_THROW(t.pumpAndSettle(runtime::milliseconds(100), runtime::seconds(2)),
               runtime::StateError);
  t.pumpWidget(make<Text>("still"));
  // The result is the number of frames pumped, and a tree without animations needs one.
  EXPECT_EQ(t.pumpAndSettle(), 1);
}

TEST(WidgetTester, ViewOverridesAndBackButton) {
  WidgetTester t;
  t.setLogicalSize({390, 844});
  t.setDevicePixelRatio(2);
  auto key = makeGlobalKey<NavigatorState>();
  t.pumpWidget(make<MaterialApp>({.navigatorKey = key, .home = make<Text>("home")}));
  // The size is in logical pixels, so a ratio of 2 leaves it alone; in physical pixels it would be
  // 780 by 1688.
  EXPECT_EQ(t.binding().renderView().size(), (Size{390, 844}));
  key->currentState()->push(std::make_shared<MaterialPageRoute>(
      PageRouteArgs{.builder = [](BuildContext&) { return make<Text>("detail"); }}));
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("detail").exists());
  EXPECT_TRUE(t.pageBack());
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("home").exists());
  // On the first route the back action is left to the system.
  EXPECT_FALSE(t.pageBack());
}

TEST(WidgetTester, TakeExceptionHandsOverReportedErrors) {
  WidgetTester t;
  t.pumpWidget(
      make<Builder>([](BuildContext&) -> WidgetPtr { throw runtime::FormatException("bad"); }));
  // The throw in build does not come out of pumpWidget. The tester keeps it until takeException,
  // which also clears it, so the second call gives null.
  auto e = t.takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(runtime::errorText(e), "FormatException: bad");
  EXPECT_EQ(t.takeException(), nullptr);
  // The error box shown in its place is a screen problem, collected apart from the errors.
  const auto problems = t.takeScreenProblems();
  // One throw leaves two records, the error and the box drawn for the failed widget. Taking the
  // error does not take the other.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind(), ScreenProblemKind::errorBox);
}

// A widget whose state starts work and forgets to await its failure.
class Forgetful : public StatefulWidget {
 public:
  // Defined after ForgetfulState, because make_unique needs the complete type.
  std::unique_ptr<StateBase> createState() const override;
};
class ForgetfulState : public State<Forgetful> {
 public:
  void initState() override {
    State::initState();
    // The future is destroyed at the end of initState with its error unread, which is what makes
    // the failure unhandled. Nothing is thrown here, so mounting goes on as usual.
    auto forgotten = runtime::Future<int>::error(runtime::StateError("nobody awaited me"));
  }
  WidgetPtr build(BuildContext&) override { return make<SizedBox>(); }
};
std::unique_ptr<StateBase> Forgetful::createState() const {
  return std::make_unique<ForgetfulState>();
}

TEST(WidgetTester, AnUnawaitedFailureFailsTheTestUnlessTaken) {
  // The inner tester begins and ends within the statement, because an error nobody took is
  // reported when the tester goes away. The macro expects exactly one non-fatal failure with this
  // text in it.
  EXPECT_NONFATAL_FAILURE(
      {
        WidgetTester t;
        t.pumpWidget(make<Forgetful>());
      },
      "Bad state: nobody awaited me");

  WidgetTester t;
  t.pumpWidget(make<Forgetful>());
  EXPECT_EQ(runtime::errorText(t.takeException()), "Bad state: nobody awaited me");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The failures a statement reports, in one text, without failing this test.
std::string failuresOf(const std::function<void()>& statement) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // While the reporter lives, failures on this thread go into results. Its scope ends before
    // they are read, which puts the normal reporter back.
    statement();
  }
  std::string all;
  // Without a failure the text stays empty, and callers compare with "" to show that a step was
  // quiet.
  for (int i = 0; i < results.size(); ++i) all += results.GetTestPartResult(i).message();
  return all;
}

TEST(WidgetTester, FinderMatchersCountAndExplainWhatTheyFound) {
  using testing::findsNothing;
  using testing::findsNWidgets;
  using testing::findsOneWidget;
  using testing::findsWidgets;
  using ::testing::HasSubstr;
  WidgetTester t;
  t.pumpWidget(
      make<Column>({.children = {make<Text>("same"), make<Text>("same"), make<Text>("one")}}));
  EXPECT_THAT(find::text("one"), findsOneWidget());
  EXPECT_THAT(find::text("same"), findsNWidgets(2));
  EXPECT_THAT(find::text("same"), findsWidgets());
  EXPECT_THAT(find::text("none"), findsNothing());
  EXPECT_THAT(find::text("one"), ::testing::Not(findsNothing()));

  // One deliberate mismatch. expected is the matcher's sentence, description is the finder's, and
  // found explains the result; a failing test shows these three together.
  struct Case {
    testing::Finder finder;
    ::testing::Matcher<const testing::Finder&> matcher;
    std::string expected;
    std::string description;
    std::string found;
  };
  const Case cases[] = {
      {find::text("same"), findsOneWidget(), "finds exactly one widget", "text \"same\"",
       "which finds 2 widgets"},
      {find::text("none"), findsWidgets(), "finds at least one widget", "text \"none\"",
       "which finds nothing"},
      {find::text("one"), findsNWidgets(3), "finds exactly 3 widgets", "text \"one\"",
       "which finds one widget"},
      // Type names read as written in the code.
      {find::byType<Text>(), findsNothing(), "finds nothing", "type Text", "which finds 3 widgets"},
  };
  for (const Case& c : cases) {
    // Names the row when a check fails. GoogleTest adds the trace to the intercepted message too,
    // so the check for the matcher's sentence includes the prefix "Expected: ", which the trace
    // does not have.
    SCOPED_TRACE(c.expected);
    std::string failure = failuresOf([&] { EXPECT_THAT(c.finder, c.matcher); });
    EXPECT_THAT(failure, HasSubstr("Expected: " + c.expected));
    EXPECT_THAT(failure, HasSubstr("Actual: " + c.description));
    EXPECT_THAT(failure, HasSubstr(c.found));
  }
}

TEST(WidgetTester, TapFailsWhenTheHitDoesNotReachTheFoundWidget) {
  using ::testing::HasSubstr;
  WidgetTester t;
  int under = 0, cover = 0;
  // The cover fills the view above the text: a tap aimed at the text lands on the cover.
  t.pumpWidget(make<Stack>(
      {.children = {
           make<GestureDetector>({.onTap = [&] { ++under; }, .child = make<Text>("under")}),
           make<GestureDetector>({.onTap = [&] { ++cover; },
                                  .behavior = HitTestBehavior::opaque,
                                  .child = make<SizedBox>({.width = 800, .height = 600})}),
       }}));
  // Five glyphs of 14 make the text 70 by 14 in the top left corner, so its centre is (35, 7). The
  // miss is reported as a failure and not thrown, and the tap is still sent.
  std::string failure = failuresOf([&] { t.tap(find::text("under")); });
  EXPECT_THAT(failure, HasSubstr("tap on text \"under\" at (35, 7) does not reach the widget"));
  EXPECT_THAT(failure, HasSubstr("does not contain its render object RenderParagraph"));
  EXPECT_THAT(failure, HasSubstr("warnIfMissed = false"));
  t.pump();
  EXPECT_EQ(under, 0);
  EXPECT_EQ(cover, 1);  // the tap still happens where it lands

  // A test that means to tap there says so; a tap that reaches its widget is quiet.
  EXPECT_EQ(failuresOf([&] { t.tap(find::text("under"), /*warnIfMissed=*/false); }), "");
  // The last detector is the cover itself, so the hit reaches it and nothing is reported, even
  // with the warning on.
  EXPECT_EQ(failuresOf([&] { t.tap(find::byType<GestureDetector>().last()); }), "");
  t.pump();
  // One from the missed tap, one from the tap with the warning off and one aimed at the cover.
  EXPECT_EQ(cover, 3);
  EXPECT_THAT(failuresOf([&] { t.longPress(find::text("under")); }),
              HasSubstr("longPress on text \"under\""));
  EXPECT_EQ(under, 0);
}

// Each tester's tree lays out and paints in its own view, whichever binding was made last.
TEST(WidgetTester, TwoLiveTestersEachLayOutAndPaintTheirOwnTree) {
  using ::testing::ElementsAre;
  WidgetTester first;
  WidgetTester second;
  first.pumpWidget(make<Text>("first page"));
  second.pumpWidget(make<Text>("second page"));
  // Runs a frame of the first tree after the second was mounted; a view shared by both would show
  // the wrong text now.
  first.pump();
  for (WidgetTester* t : {&first, &second}) {
    RenderObject* root = t->binding().rootElement()->findRenderObject();
    EXPECT_EQ(root, &t->binding().renderView());
    // This has to be an ASSERT, since the next line dereferences the child.
    ASSERT_NE(t->binding().renderView().child(), nullptr);
    EXPECT_TRUE(t->binding().renderView().child()->hasSize());
  }
  EXPECT_THAT(first.paintedTexts(), ElementsAre("first page"));
  EXPECT_THAT(second.paintedTexts(), ElementsAre("second page"));
}

}  // namespace
}  // namespace ui
