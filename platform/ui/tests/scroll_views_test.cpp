/*
 * Runs whole scroll views in a widget tester with an 800 by 600 view and checks what ends up on
 * screen. A test pumps a tree, moves it through a controller, a drag or ensureVisible, and pumps
 * again, because rectangles and paint commands reflect the last frame and not the latest request.
 * Expected values are sums over fixed row heights. Some tests also look at the notifications sent
 * on the way, the current scroll activity, or whether an element's state object survived.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scrolling/clamping_scroll_physics.hpp"
#include "platform/ui/scrolling/keep_alive.hpp"
#include "platform/ui/scrolling/page_view.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/scrolling/scrollbar.hpp"
#include "platform/ui/scrolling/sliver_grid.hpp"
#include "platform/ui/scrolling/sliver_grid_delegate.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using runtime::milliseconds;
using testing::WidgetTester;
namespace find = testing::find;

// At the default height row i starts at 50 * i in the content, which the expected offsets below
// rely on.
WidgetPtr row(int i, double height = 50) {
  return make<SizedBox>({.height = height, .child = make<Text>("row " + std::to_string(i))});
}

WidgetList rows(int n) {
  WidgetList out;
  for (int i = 0; i < n; ++i) out.push_back(row(i));
  return out;
}

TEST(ScrollViews, ASingleChildScrollViewScrollsItsChildAndClipsIt) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(
      make<SingleChildScrollView>({.controller = controller, .child = make<Column>(rows(20))}));
  EXPECT_EQ(controller->position().maxScrollExtent(), 1000 - 600);
  controller->jumpTo(120);
  t.pump();
  // Row 3 starts at 150, so after the jump its top is at 30. Row 19 ends at 880, below the 600
  // view, and still has a rectangle because the column lays out its children whether or not they
  // show.
  EXPECT_EQ(t.getRect(find::text("row 3")).top, 150 - 120);
  // A tap lands on the row that is painted there.
  EXPECT_EQ(t.getRect(find::text("row 19")).bottom, 1000 - 120);
  bool clipped = false;
  // The clip is matched by its exact rectangle, the full view, so a clip of another size does not
  // count.
  for (auto& c : t.lastFrame().commands())
    if (c.op == RecordingCanvas::Op::clipRect && c.rect == Rect::fromLTWH(0, 0, 800, 600))
      clipped = true;
  EXPECT_TRUE(clipped);
}

TEST(ScrollViews, NotificationsReportStartUpdatesAndEndOfADrag) {
  WidgetTester t;
  std::vector<std::string> seen;
  t.pumpWidget(make<NotificationListener<ScrollNotification>>(
      {.onNotification =
           [&](const ScrollNotification& n) {
             std::string d = n.description();
             // Metrics reports are dropped before the depth check, as they are not part of the
             // start, update and end sequence.
             if (d == "ScrollMetricsNotification") return false;
             // Runs of the same notification are folded into one entry, so a drag with many
             // updates does not fill the list.
             if (seen.empty() || seen.back() != d) seen.push_back(d);
             // Depth 0 means no other scrollable lies between the one that sent the notification
             // and this listener.
             EXPECT_EQ(n.depth(), 0);
             return false;
           },
       .child = ListView::builder({.physics = std::make_shared<ClampingScrollPhysics>(),
                                   .itemBuilder = [](BuildContext&, int i) { return row(i); },
                                   .itemCount = 100})}));
  t.dragFrom({400, 400}, {0, -100});
  t.pumpAndSettle();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), "ScrollStartNotification");
  // Only the start has a fixed place. The others need just be present, since their order and
  // repeats depend on how the drag is split into moves.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "UserScrollNotification"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "ScrollUpdateNotification"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "ScrollEndNotification"), seen.end());
}

TEST(ScrollViews, AnAnimationTakesOverFromTheSpringBackAtTheEnd) {
  // What a list page does after a load: stop the overscroll bounce with a 1 ms animation.
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(ListView::builder({.controller = controller,
                                  .itemBuilder = [](BuildContext&, int i) { return row(i); },
                                  .itemCount = 20}));
  // Twenty rows of 50 in a 600 view give a maximum of 400.
  double max = controller->position().maxScrollExtent();
  controller->jumpTo(max);
  t.pump();
  t.dragFrom({400, 500}, {0, -400});
  t.pump(milliseconds(16));
  ScrollPosition& p = controller->position();
  // The case is only worth testing while the list is still well past its end, so the test stops
  // here if the bounce has already brought it back.
  ASSERT_GT(p.pixels() - 50, max);
  // The target lies 1 further out of range, so the animation itself can't bring the list home.
  // When it ends, the position must start a new return to the maximum.
  p.animateTo(p.pixels() + 1, milliseconds(1), Curves::decelerate).ignore();
  EXPECT_EQ(p.activity()->name(), "DrivenScrollActivity");
  t.pumpAndSettle();
  EXPECT_EQ(p.pixels(), max);
}

TEST(ScrollViews, APageViewSettlesOnPagesAndReportsThem) {
  WidgetTester t;
  auto controller = std::make_shared<PageController>(1);
  std::vector<int> pages;
  WidgetList children;
  for (int i = 0; i < 4; ++i)
    children.push_back(make<Center>(make<Text>("page " + std::to_string(i))));
  t.pumpWidget(make<PageView>({.controller = controller,
                               .onPageChanged = [&](int p) { pages.push_back(p); },
                               .children = children}));
  EXPECT_EQ(controller->page(), 1.0);
  EXPECT_TRUE(find::text("page 1").exists());
  EXPECT_FALSE(find::text("page 0").exists());
  // 500 of an 800-wide page is more than half, so the view goes on to page 2 instead of falling
  // back to page 1.
  t.dragFrom({400, 300}, {-500, 0});
  t.pumpAndSettle();
  EXPECT_EQ(controller->page(), 2.0);
  EXPECT_EQ(pages.back(), 2);
  controller->animateToPage(0, milliseconds(300));
  t.pumpAndSettle();
  EXPECT_EQ(controller->page(), 0.0);
  // A new width keeps the page.
  controller->jumpToPage(3);
  t.pump();
  t.setLogicalSize({400, 600});
  t.pump();
  EXPECT_EQ(controller->page(), 3.0);
  // Page 3 sat at 3 * 800 = 2400 before the resize and belongs at 3 * 400 = 1200 after it. Keeping
  // the old pixels would mean page 6, beyond the four there are.
  EXPECT_EQ(controller->offset(), 1200);
}

TEST(ScrollViews, TheScrollbarShowsWhileScrollingAndFadesAfterwards) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(
      make<Scrollbar>(ListView::builder({.controller = controller,
                                         .itemBuilder = [](BuildContext&, int i) { return row(i); },
                                         .itemCount = 48})));
  // Finds the first rounded rectangle of the last frame that is not fully transparent and maps it
  // to view coordinates. A thumb that is faded out or not drawn gives nullopt.
  auto thumb = [&]() -> std::optional<Rect> {
    for (auto* c : t.lastFrame().drawCommands())
      if (c->op == RecordingCanvas::Op::drawRRect && c->paint.color.alpha() > 0)
        return c->ctm.transformRect(c->rrect.rect);
    return std::nullopt;
  };
  EXPECT_FALSE(thumb());
  t.dragFrom({400, 300}, {0, -200});
  t.pump();
  t.pump(milliseconds(300));
  auto shown = thumb();
  ASSERT_TRUE(shown);
  // 600 of 2400: a quarter of the 594 track, at the offset's share of the rest.
  EXPECT_NEAR(shown->height(), 594.0 / 4, 1e-6);
  EXPECT_EQ(shown->right, 800 - 3);
  // The 594 track is 600 less 3 at both ends, and the thumb is 148.5 high, leaving 445.5 to travel
  // over 1800 of scrolling. At an offset of 200 the top would be 3 + 49.5 = 52.5. The real offset
  // is read back because the drag need not move the list by its full length.
  EXPECT_NEAR(shown->top, 3 + (594 - 594.0 / 4) * controller->offset() / 1800, 1e-6);
  t.pumpAndSettle();
  // Settling ends once no frame is wanted, which can be before the fade begins. This step lets the
  // waiting time pass, and the next settle runs the fade itself.
  t.pump(milliseconds(1300));
  t.pumpAndSettle();
  EXPECT_FALSE(thumb());
}

// A row that keeps its state out of view when asked to.
struct KeptRowArgs {
  KeyPtr key = {};
  int index = 0;
  // One counter shared by the rows of a test. dispose() writes through it unchecked, so a KeptRow
  // has to be given one.
  std::shared_ptr<int> disposed = {};
};
// Row 0 asks to be kept and the others don't, so one list shows both outcomes. The state's address
// is what the test compares, and the counter tells how many states were disposed.
class KeptRow : public WidgetWith<StatefulWidget, KeptRowArgs> {
 public:
  using WidgetWith::WidgetWith;
  class S : public State<KeptRow>, public AutomaticKeepAliveClientMixin {
   public:
    bool wantKeepAlive() const override { return widget().index == 0; }
    // Gives up the claim when the element leaves the tree, so the list does not go on holding a
    // row that has gone.
    void deactivate() override { releaseKeepAlive(); }
    void dispose() override { ++*widget().disposed; }
    WidgetPtr build(BuildContext& c) override {
      // The request to be kept is made while building, so this call has to stay in build().
      buildKeepAlive(c);
      return row(widget().index);
    }
  };
  std::unique_ptr<StateBase> createState() const override { return std::make_unique<S>(); }
};

TEST(ScrollViews, AKeptAliveRowSurvivesScrollingAwayWhileOthersGo) {
  WidgetTester t;
  auto disposed = std::make_shared<int>(0);
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(ListView::builder({.controller = controller,
                                  .itemBuilder = [disposed](BuildContext&, int i) -> WidgetPtr {
                                    return make<KeptRow>({.index = i, .disposed = disposed});
                                  },
                                  .itemCount = 200}));
  // Kept as an address for comparison. It is not dereferenced after the jump, so the checks hold
  // up even if the state was destroyed.
  auto* first = &t.state<KeptRow::S>(find::byType<KeptRow>().first());
  controller->jumpTo(5000);
  t.pump();
  EXPECT_FALSE(find::text("row 0").exists() && t.getRect(find::text("row 0")).bottom > 0);
  // At least 600 / 50 = 12 rows were built at first. Without row 0 that leaves 11 or more to be
  // disposed.
  EXPECT_GT(*disposed, 10);
  bool alive = false;
  // Passing false widens the search to elements that are not on stage, where a kept row sits while
  // scrolled away.
  for (Element* e : find::byType<KeptRow>(false).evaluate())
    if (e->stateOrNull() == first) alive = true;
  EXPECT_TRUE(alive);
  controller->jumpTo(0);
  t.pump();
  EXPECT_EQ(&t.state<KeptRow::S>(find::byType<KeptRow>().first()), first);
  EXPECT_EQ(t.getRect(find::text("row 0")).top, 0);
}

TEST(ScrollViews, EnsureVisibleScrollsATargetIntoView) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  auto key = makeGlobalKey<>("target");
  WidgetList list = rows(40);
  // Row 14 is built (in the cache region below the view) but not shown.
  list[14] = make<SizedBox>({.key = key, .height = 50, .child = make<Text>("target")});
  t.pumpWidget(make<ListView>({.controller = controller, .children = list}));
  ASSERT_NE(key->currentContext(), nullptr);
  Scrollable::ensureVisible(*key->currentContext(), 0.5, milliseconds(200));
  t.pumpAndSettle();
  // The target starts at 700 and half of the spare 550 goes above it, giving 425. That is below
  // the maximum of 1400, so the range does not alter the result.
  EXPECT_EQ(controller->offset(), 700 - (600 - 50) * 0.5);
  EXPECT_EQ(t.getRect(find::text("target")).top, 275);
}

// A header of one fixed height: equal minimum and maximum extents mean it does not shrink as the
// list scrolls, so it covers the same strip at the top.
class PinnedBar final : public SliverPersistentHeaderDelegate {
 public:
  explicit PinnedBar(double extent) : extent_(extent) {}
  WidgetPtr build(BuildContext&, double, bool) const override {
    return make<SizedBox>({.height = extent_, .child = make<Text>("header")});
  }
  double minExtent() const override { return extent_; }
  double maxExtent() const override { return extent_; }
  bool shouldRebuild(const SliverPersistentHeaderDelegate&) const override { return false; }

 private:
  double extent_;
};

// A cell inside a padded grid or list lands where asked, below the pinned header, whatever the
// scroll offset it starts from.
TEST(ScrollViews, EnsureVisibleRevealsACellInsidePaddingBelowPinnedHeaders) {
  struct Case {
    const char* name;
    bool grid;
    double startAt;
    double alignment;
    double expectedTop;  // of the target in the view
  };
  // Header 40, padding 100, rows 50: the target row starts 640 into the content.
  const Case cases[] = {
      {"grid, leading edge", true, 300, 0.0, 40},
      {"grid, trailing edge", true, 300, 1.0, 600 - 50},
      {"grid, centre of what the header leaves", true, 0, 0.5, 40 + (560 - 50) / 2.0},
      {"list, leading edge", false, 300, 0.0, 40},
      {"list, trailing edge from below", false, 800, 1.0, 600 - 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tester and controller per case keep one case's offset and built rows out of the
    // next.
    WidgetTester t;
    auto controller = std::make_shared<ScrollController>();
    auto key = makeGlobalKey<>("target");
    // Grid: two columns, cell 21 is on row 10. List: row 10.
    const int target = c.grid ? 21 : 10;
    IndexedWidgetBuilder cell = [key, target](BuildContext&, int i) -> WidgetPtr {
      if (i == target)
        return make<SizedBox>({.height = 50, .child = make<Text>("target", {.key = key})});
      return make<SizedBox>({.height = 50, .child = make<Text>("cell " + std::to_string(i))});
    };
    // 60 cells in two columns make 30 rows, as many as the list has, so the same sums serve both.
    // The casts give the two branches one type, which the conditional needs.
    WidgetPtr body = c.grid ? WidgetPtr(SliverGrid::builder(
                                  std::make_shared<SliverGridDelegateWithFixedCrossAxisCount>(
                                      SliverGridDelegateWithFixedCrossAxisCount::Args{
                                          .crossAxisCount = 2, .mainAxisExtent = 50.0}),
                                  cell, 60))
                            : WidgetPtr(SliverList::builder(cell, 30));
    t.pumpWidget(make<CustomScrollView>(
        {.controller = controller,
         .slivers = {make<SliverPersistentHeader>(
                         {.delegate = std::make_shared<PinnedBar>(40), .pinned = true}),
                     make<SliverPadding>({.padding = EdgeInsets::only({.top = 100, .bottom = 20}),
                                          .sliver = body})}}));
    controller->jumpTo(c.startAt);
    t.pump();
    // The target must already be built at the starting offset. From 0 it lies at 640, just below
    // the view; from 300 at 340, inside it; from 800 at -160, above it.
    ASSERT_NE(key->currentContext(), nullptr);
    Scrollable::ensureVisible(*key->currentContext(), c.alignment).ignore();
    t.pumpAndSettle();
    // The offsets behind these tops are 640 - 40 = 600 for the leading edge, 690 - 600 = 90 for
    // the trailing edge and 640 - 295 = 345 for the centre. The leading edge stops at 40 and not
    // 0, or the header would cover the target.
    EXPECT_DOUBLE_EQ(t.getRect(find::text("target")).top, c.expectedTop);
    // The pinned header is in view wherever the list is: revealing it moves nothing.
    const double at = controller->offset();
    Scrollable::ensureVisible(t.element(find::text("header")), 0.5).ignore();
    t.pumpAndSettle();
    EXPECT_EQ(controller->offset(), at);
  }
}

// A single-child scroll view (a long form) reveals what lies below its first screen.
TEST(ScrollViews, EnsureVisibleScrollsASingleChildScrollView) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  auto key = makeGlobalKey<>("target");
  WidgetList list = rows(40);
  list[25] = make<SizedBox>({.key = key, .height = 50, .child = make<Text>("target")});
  t.pumpWidget(make<SingleChildScrollView>(
      {.controller = controller, .child = make<Column>({.children = list})}));
  // Row 25 starts at 1250, more than a screen below the view, but a column builds all its
  // children, so the key has a context without scrolling first.
  Scrollable::ensureVisible(*key->currentContext(), 0.0, milliseconds(200)).ignore();
  t.pumpAndSettle();
  EXPECT_EQ(controller->offset(), 25 * 50);
  EXPECT_EQ(t.getRect(find::text("target")).top, 0);
  // Now the bottom edges are to meet, which takes the offset back from 1250 to 1300 - 600 = 700.
  Scrollable::ensureVisible(*key->currentContext(), 1.0).ignore();
  t.pumpAndSettle();
  EXPECT_EQ(t.getRect(find::text("target")).bottom, 600);
}

}  // namespace
}  // namespace ui
