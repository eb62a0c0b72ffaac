/*
 * Checks tab selection in two parts: first the controller alone, on frames stepped by hand, then
 * the bar and the pages in a widget tester. In the widget part a DefaultTabController above both
 * is the shared state: a tap on the bar or a swipe of the pages changes its index, and the other
 * side follows its animation. The index changes as soon as a selection is made, while the
 * animation value catches up over later frames. Tests therefore pump until settled before they
 * look at positions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/keep_alive.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/tabs/default_tab_controller.hpp"
#include "platform/ui/tabs/tab.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/tabs/tab_bar_view.hpp"
#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/tests/test_vsync.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace {

using runtime::milliseconds;

using ui::testing::TestVSync;

class TabControllerTest : public ::testing::Test {
 protected:
  TabControllerTest() { binding.setFramePolicy(ui::FramePolicy::manual); }
  // Takes an absolute time, so calls within a test must go forwards. The flush lets callbacks
  // queued by the frame run before the test looks.
  void frame(int ms) {
    binding.runFrame(milliseconds(ms));
    loop.flush();
  }
  runtime::testing::FakeLoop loop;
  ui::SchedulerBinding binding;
  TestVSync vsync;
};

TEST_F(TabControllerTest, SetIndexSelectsAtOnceAndTellsListenersOnce) {
  ui::TabController c(3, vsync, 2);
  EXPECT_EQ(c.index(), 2);
  EXPECT_EQ(c.animation().value(), 2.0);
  std::vector<int> heard;
  c.addListener([&] { heard.push_back(c.index()); });
  c.setIndex(2);  // the same tab: nothing
  EXPECT_TRUE(heard.empty());
  c.setIndex(0);
  // One entry means that a change without animation is announced once, with the new index already
  // in place, and has no second call for an end.
  EXPECT_EQ(heard, std::vector<int>{0});
  EXPECT_EQ(c.previousIndex(), 2);
  EXPECT_FALSE(c.indexIsChanging());
  EXPECT_EQ(c.animation().value(), 0.0);
}

TEST_F(TabControllerTest, AnimateToIsChangingUntilTheAnimationEnds) {
  ui::TabController c(3, vsync);
  std::vector<bool> changing;
  c.addListener([&] { changing.push_back(c.indexIsChanging()); });
  c.animateTo(2);
  // The index is the target from the start; only the animation value is still on its way from 0 to
  // 2.
  EXPECT_EQ(c.index(), 2);
  EXPECT_TRUE(c.indexIsChanging());
  // The first frame only sets the start time. With no duration passed, the default has to be over
  // within the 300 ms up to the last frame.
  frame(1000);
  frame(1150);
  EXPECT_GT(c.animation().value(), 0.0);
  EXPECT_LT(c.animation().value(), 2.0);
  frame(1300);
  EXPECT_EQ(c.animation().value(), 2.0);
  EXPECT_FALSE(c.indexIsChanging());
  // Listeners hear the start and the end. The frames between them move the animation value without
  // calling these listeners.
  EXPECT_EQ(changing, (std::vector<bool>{true, false}));
}

TEST_F(TabControllerTest, ANewChangeInterruptsARunningOne) {
  ui::TabController c(4, vsync);
  c.animateTo(3);
  frame(1000);
  frame(1100);
  c.setIndex(1);
  EXPECT_FALSE(c.indexIsChanging());
  EXPECT_EQ(c.animation().value(), 1.0);
  // This frame is past the time the first animation would have ended. If that one were still
  // alive, it would pull the value away from 1 towards 3.
  frame(1400);
  EXPECT_EQ(c.animation().value(), 1.0);
  EXPECT_FALSE(c.indexIsChanging());
}

TEST_F(TabControllerTest, OffsetFollowsADragOfThePages) {
  ui::TabController c(3, vsync, 1);
  c.setOffset(0.25);
  // The offset is a distance from the selected index, so 1 + 0.25 gives 1.25 while the index
  // itself stays at 1.
  EXPECT_DOUBLE_EQ(c.animation().value(), 1.25);
  EXPECT_DOUBLE_EQ(c.offset(), 0.25);
  EXPECT_THROW(c.setOffset(1.5), runtime::ArgumentError);
}

TEST_F(TabControllerTest, BadLengthsAndIndexesAreArgumentErrors) {
  EXPECT_THROW(ui::TabController(-1, vsync), runtime::ArgumentError);
  // Two tabs allow the indexes 0 and 1, so 2 is one too many.
  EXPECT_THROW(ui::TabController(2, vsync, 2), runtime::ArgumentError);
  ui::TabController none(0, vsync);
  // A length of 0 is allowed, and its index is 0 although no tab has that number.
  EXPECT_EQ(none.index(), 0);
  ui::TabController c(2, vsync);
  EXPECT_THROW(c.setIndex(-1), runtime::ArgumentError);
  EXPECT_THROW(c.animateTo(5), runtime::ArgumentError);
  c.dispose();
  // Index 1 is valid for two tabs, so the error can only come from the disposal, and it is a
  // different type from the range errors above.
  EXPECT_THROW(c.setIndex(1), runtime::StateError);
}

}  // namespace

// ---- widgets ----

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// A page with a counter and a list; it asks to be kept alive when `keep` is set.
struct CounterPageArgs {
  KeyPtr key = {};
  std::string name = {};
  bool keep = true;
  // May be left null, in which case dispose() counts nothing.
  std::shared_ptr<int> disposed = {};
};
class CounterPage : public WidgetWith<StatefulWidget, CounterPageArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

// Holds the two things a test can see survive or vanish: the tap count and the list's scroll
// controller. Both live in the state object, so they last exactly as long as it does; a page that
// is disposed comes back with zero taps and a new controller.
class CounterPageState : public State<CounterPage>, public AutomaticKeepAliveClientMixin {
 public:
  int taps = 0;
  std::shared_ptr<ScrollController> list = std::make_shared<ScrollController>();
  bool wantKeepAlive() const override { return widget().keep; }
  void deactivate() override { releaseKeepAlive(); }
  void dispose() override {
    // deactivate() has released the claim already when an element is taken out and then disposed,
    // so the release must bear being called twice.
    releaseKeepAlive();
    if (widget().disposed) ++*widget().disposed;
  }
  WidgetPtr build(BuildContext& context) override {
    // Makes or renews the page's request according to wantKeepAlive(), so it belongs in each
    // build.
    buildKeepAlive(context);
    // A copy that the item builder captures by value. The list calls that builder later, when rows
    // scroll in, long after this function has returned.
    std::string name = widget().name;
    return make<Column>(
        {.children = {
             make<GestureDetector>({.onTap = [this] { setState([this] { ++taps; }); },
                                    .child = make<Text>(name + " taps " + std::to_string(taps))}),
             make<Expanded>(ListView::builder(
                 {.controller = list,
                  .itemBuilder = [name](BuildContext&, int i) -> WidgetPtr {
                    return make<SizedBox>(
                        {.height = 40, .child = make<Text>(name + " row " + std::to_string(i))});
                  },
                  .itemCount = 100}))}});
  }
};

// Defined after the state class because make_unique needs the complete type, while the state class
// in turn needs CounterPage declared first.
std::unique_ptr<StateBase> CounterPage::createState() const {
  return std::make_unique<CounterPageState>();
}

// Builds pages A and B as kept and C as not kept, with the disposal counter on C alone. `bar` is
// taken by value and its tabs are overwritten, so callers set just the other options.
WidgetPtr tabsApp(std::shared_ptr<int> disposedC, TabBarArgs bar = {}) {
  bar.tabs = {make<Tab>("A"), make<Tab>("B"), make<Tab>("C")};
  return make<DefaultTabController>(
      {.length = 3,
       .child = make<Column>(
           {.children = {
                make<TabBar>(bar),
                make<Expanded>(make<TabBarView>(
                    {.children = {make<CounterPage>({.name = "a"}),
                                  make<CounterPage>({.name = "b"}),
                                  make<CounterPage>(
                                      {.name = "c", .keep = false, .disposed = disposedC})}}))}})});
}

TEST(TabBarView, KeptAlivePagesKeepTheirStateAndScrollOffset) {
  WidgetTester t;
  auto disposedC = std::make_shared<int>(0);
  t.pumpWidget(tabsApp(disposedC));
  t.tap(find::text("a taps 0"));
  t.pump();
  auto& a = t.state<CounterPageState>(find::byType<CounterPage>().first());
  a.list->jumpTo(300);
  t.pump();
  EXPECT_EQ(t.getRect(find::text("a row 10")).top, 46 + 2 + 14 + 400 - 300);

  t.tap(find::text("C"));
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("c taps 0").exists());
  // Brings C to one tap, so that finding "c taps 0" at the end proves a new state and not the old
  // one.
  t.tap(find::text("c taps 0"));
  t.pump();
  // Away from A (through B): A is set aside, not disposed.
  auto found = find::byType<CounterPage>(false).evaluate();
  bool aAlive = false;
  for (Element* e : found)
    if (e->stateOrNull() == &a) aAlive = true;
  EXPECT_TRUE(aAlive);

  t.tap(find::text("A"));
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("a taps 1").exists());
  // The same object, not an equal one: A's element was put back with its state, so the taps and
  // the offset did not have to be restored.
  EXPECT_EQ(&t.state<CounterPageState>(find::byType<CounterPage>().first()), &a);
  EXPECT_EQ(a.list->offset(), 300);
  EXPECT_EQ(t.getRect(find::text("a row 10")).top, 46 + 2 + 14 + 400 - 300);
  // C did not ask to be kept: it went when it left the view, and comes back fresh.
  EXPECT_EQ(*disposedC, 1);
  t.tap(find::text("C"));
  t.pumpAndSettle();
  EXPECT_TRUE(find::text("c taps 0").exists());
}

TEST(TabBarView, ASwipeSelectsTheNextTabAndATapAnimatesThePages) {
  WidgetTester t;
  std::vector<int> taps;
  t.pumpWidget(tabsApp(std::make_shared<int>(0), {.onTap = [&](int i) { taps.push_back(i); }}));
  auto controller = DefaultTabController::of(t.element(find::byType<TabBar>()));
  t.fling(find::text("a taps 0"), {-300, 0}, 1500);
  t.pumpAndSettle();
  EXPECT_EQ(controller->index(), 1);
  EXPECT_TRUE(find::text("b taps 0").exists());
  // The label has 8 characters of 14, so 112 in all, and half of that is 56. Being centred on 400
  // shows that the page came to rest exactly in place.
  EXPECT_EQ(t.getRect(find::text("b taps 0")).left, 400 - 56);
  t.tap(find::text("C"));
  // Checked before any frame is pumped: the tap itself starts the change.
  EXPECT_TRUE(controller->indexIsChanging());
  t.pumpAndSettle();
  EXPECT_FALSE(controller->indexIsChanging());
  EXPECT_EQ(controller->index(), 2);
  // Only the tap on C is reported. The swipe changed the index as well, but it does not call
  // onTap.
  EXPECT_EQ(taps, std::vector<int>{2});
  EXPECT_EQ(t.getRect(find::text("c taps 0")).left, 400 - 56);
}

TEST(TabBar, TheUnderlineSitsUnderTheSelectedTabAndFollowsTheAnimation) {
  WidgetTester t;
  t.pumpWidget(tabsApp(std::make_shared<int>(0), {.indicatorColor = Color(0xFFFF0000)}));
  // Picks the underline out of the frame by its colour, which the tests' pages don't otherwise
  // use, and maps both ends to view coordinates. When no such line was drawn it answers (-1, -1),
  // which fails the checks.
  auto underline = [&] {
    for (auto* c : t.lastFrame().drawCommands())
      if (c->op == RecordingCanvas::Op::drawLine && c->paint.color == Color(0xFFFF0000))
        return std::make_pair(c->ctm.transformPoint(c->p1), c->ctm.transformPoint(c->p2));
    return std::make_pair(Offset{-1, -1}, Offset{-1, -1});
  };
  // Three tabs share 800: the first spans 0..266.7, the line 1 in from each end, 1 above the
  // bottom.
  auto [from, to] = underline();
  EXPECT_NEAR(from.dx, 1, 1e-9);
  EXPECT_NEAR(to.dx, 800.0 / 3 - 1, 1e-9);
  EXPECT_NEAR(from.dy, 47, 1e-9);
  auto controller = DefaultTabController::of(t.element(find::byType<TabBar>()));
  controller->animateTo(2, runtime::milliseconds(300), Curves::linear);
  // Starts the animation's clock, so that the next pump lands at 150 of 300 ms.
  t.pump();
  t.pump(runtime::milliseconds(150));
  auto [midFrom, midTo] = underline();
  // Halfway from tab 0 to tab 2 on a linear curve is the place of tab 1, whose left edge is at
  // 266.7, so the line starts near 267.7.
  EXPECT_NEAR(midFrom.dx, 800.0 / 3 + 1, 1.0);
  t.pumpAndSettle();
  auto [endFrom, endTo] = underline();
  EXPECT_NEAR(endFrom.dx, 1600.0 / 3 + 1, 1e-9);
  EXPECT_NEAR(endTo.dx, 799, 1e-9);
}

// Records where the bar asks it to paint.
class RecordingIndicator final : public Decoration {
 public:
  // Shared with the painters made below, so the test can read the rectangles through the
  // decoration however many painters the bar creates. The last entry is the latest paint.
  std::shared_ptr<std::vector<Rect>> rects = std::make_shared<std::vector<Rect>>();
  std::unique_ptr<BoxPainter> createBoxPainter(std::function<void()>) const override {
    class P final : public BoxPainter {
     public:
      explicit P(std::shared_ptr<std::vector<Rect>> r) : rects_(std::move(r)) {}
      void paint(Canvas&, Offset o, const ImageConfiguration& c) override {
        // A configuration without a size is recorded as an empty rectangle at the offset.
        rects_->push_back(Rect::fromOffsetSize(o, c.size.value_or(Size{})));
      }

     private:
      std::shared_ptr<std::vector<Rect>> rects_;
    };
    return std::make_unique<P>(rects);
  }
};

TEST(TabBar, AScrollableBarStartsAtTheLeadingEdgeWithItsLabelPaddingAndACustomIndicator) {
  WidgetTester t;
  auto indicator = std::make_shared<RecordingIndicator>();
  WidgetList tabs;
  for (int i = 0; i < 6; ++i)
    tabs.push_back(make<Tab>(TabArgs{.text = "tab number " + std::to_string(i), .height = 28}));
  t.pumpWidget(make<DefaultTabController>(
      {.length = 6,
       .child =
           make<Align>({.alignment = Alignment::topLeft(),
                        .child = make<TabBar>({.tabs = tabs,
                                               .isScrollable = true,
                                               .indicatorWeight = 0,
                                               .indicator = indicator,
                                               .labelColor = Color(0xFF111111),
                                               .unselectedLabelColor = Color(0xFF999999),
                                               .labelPadding = EdgeInsets::symmetric(8, 0)})})}));
  // "tab number 0" is 12 wide in 14-point text: 168 + 16 of padding per tab.
  EXPECT_EQ(t.getRect(find::text("tab number 0")).left, 8);
  // A tab is 168 + 16 = 184 wide, so the second starts at 184 and its label 8 further in, at 192.
  EXPECT_EQ(t.getRect(find::text("tab number 1")).left, 184 + 8);
  ASSERT_FALSE(indicator->rects->empty());
  // The indicator covers the tab with its padding, from 0 to 184. With an indicator weight of 0
  // nothing is added to the tab's height of 28.
  EXPECT_EQ(indicator->rects->back(), Rect::fromLTWH(0, 0, 184, 28));
  // Selected and unselected labels in their colours.
  EXPECT_EQ(DefaultTextStyle::of(t.element(find::text("tab number 0"))).style.color,
            Color(0xFF111111));
  EXPECT_EQ(DefaultTextStyle::of(t.element(find::text("tab number 1"))).style.color,
            Color(0xFF999999));
  // Selecting a tab off screen scrolls it into view.
  t.tap(find::text("tab number 3"));
  t.pumpAndSettle();
  auto c = DefaultTabController::of(t.element(find::byType<TabBar>()));
  EXPECT_EQ(c->index(), 3);
  // The six tabs need 1104, more than the 800 there are. Unscrolled, the middle of tab 5 would be
  // at 1012, outside the view, so this tap relies on the bar having scrolled when tab 3 was
  // selected.
  t.tap(find::text("tab number 5"));
  t.pumpAndSettle();
  Rect five = t.getRect(find::text("tab number 5"));
  EXPECT_LE(five.right, 800);
  EXPECT_EQ(indicator->rects->back().width(), 184);
}

}  // namespace
}  // namespace ui
