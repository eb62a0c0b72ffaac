/*
 * Drives scroll views through a fake screen and checks which rows get built and where they end up.
 * The tests pump a list, grid or sliver tree, move it by a controller, a drag or an animation,
 * pump again so that the new offset is laid out, and then compare rectangles with positions worked
 * out from fixed row extents. The numbers rest on a view 600 high, 250 pixels of cache on either
 * side of it and text lines of 14. Scrolled content is shown at a whole device pixel, so tests at
 * fractional offsets compare with the rounded offset rather than the controller's own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_grid.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_persistent_header.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using runtime::milliseconds;
using testing::WidgetTester;
namespace find = testing::find;

// A builder of 50-pixel rows that records which indexes it was asked for.
struct RowLog {
  // In order of the calls and with repeats, so its size tells how many builds took place and not
  // just how many rows.
  std::vector<int> built;
  // The returned closure writes through this, so the log must neither move nor go away while a
  // list may still call it.
  IndexedWidgetBuilder builder(double extent = 50) {
    return [this, extent](BuildContext&, int i) -> WidgetPtr {
      built.push_back(i);
      return make<SizedBox>({.height = extent, .child = make<Text>("row " + std::to_string(i))});
    };
  }
  int maxBuilt() const {
    // -1 stands for nothing built yet, since 0 is a real row.
    int m = -1;
    for (int i : built) m = std::max(m, i);
    return m;
  }
};

std::vector<int> builtIndexes() {
  // Asks the element of the first SliverList in the tree for the rows it holds now, whereas RowLog
  // also remembers rows dropped since. The at(0) throws if there is no such list; an element of
  // another type gives an empty result.
  auto* e =
      dynamic_cast<SliverMultiBoxAdaptorElement*>(find::byType<SliverList>().evaluate().at(0));
  return e ? e->builtIndexes() : std::vector<int>{};
}

TEST(ScrollList, ALongBuilderListBuildsOnlyTheRowsNearTheViewAndReachesItsEnd) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  RowLog log;
  // The cache ends at 600 + 250 = 850, and 850 / 50 = 17 rows.
  t.pumpWidget(ListView::builder(
      {.controller = controller, .itemBuilder = log.builder(), .itemCount = 10000}));
  // 600 pixels of view and 250 of cache below it: rows 0..16.
  EXPECT_EQ(log.maxBuilt(), 16);
  // 17 calls for 17 rows: none was built twice.
  EXPECT_EQ(log.built.size(), 17u);
  EXPECT_EQ(builtIndexes().size(), 17u);
  EXPECT_EQ(t.getRect(find::text("row 3")).top, 150);
  // 500000 of rows less the 600 in view leaves 499400 to scroll.
  EXPECT_EQ(controller->position().maxScrollExtent(), 10000 * 50.0 - 600);

  // Cleared so that what follows counts just the builds caused by the jump.
  log.built.clear();
  controller->jumpTo(controller->position().maxScrollExtent());
  t.pump();
  EXPECT_TRUE(find::text("row 9999").exists());
  EXPECT_FALSE(find::text("row 16").exists());
  // Only the rows around the end were built: nothing in between.
  EXPECT_LE(log.built.size(), 20u);
  // The cache starts at 499400 - 250 = 499150, inside row 9983, so about 17 rows are due; 9980 and
  // the limit of 20 leave a little slack.
  for (int i : log.built) EXPECT_GE(i, 9980);
  EXPECT_EQ(t.getRect(find::text("row 9999")).bottom, 600);
  // The rows in view sit where their index says.
  EXPECT_EQ(t.getRect(find::text("row 9990")).top, 9990 * 50.0 - controller->offset());
}

// The offset a list at `offset` is shown at: the one of the device pixel nearest it.
double shownAt(double offset, double ratio = 3) {
  // Rounds as the content moves, which is by the negated offset, so an offset halfway between two
  // pixels goes to the smaller one. At ratio 3, 10.5 is 31.5 device pixels: floor(-31.5 + 0.5) =
  // -31, shown at 31 / 3 = 10.33. Rounding the positive offset would give 32.
  return -std::floor(-offset * ratio + 0.5) / ratio;
}

TEST(ScrollList, ScrollingBuildsRowsAheadAndDropsThoseLeftBehind) {
  WidgetTester t;
  RowLog log;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(ListView::builder(
      {.controller = controller, .itemBuilder = log.builder(), .itemCount = 100}));
  // The offset is read back afterwards, not assumed to be 300, as the drag and what follows it
  // decide where the list rests.
  t.drag(find::text("row 5"), {0, -300});
  t.pumpAndSettle();
  double offset = controller->offset();
  // Past 250 the cache no longer reaches back to the very start, so the sum for the first row
  // below stays positive.
  EXPECT_GT(offset, 250);
  auto built = builtIndexes();
  // Rows 250 above and below the view are built; the others are gone.
  EXPECT_EQ(built.front(), static_cast<int>((offset - 250) / 50));
  // At an offset of 310, say, the first row would be 60 / 50 = 1 and the last 1160 / 50 = 23, the
  // cast dropping the fraction.
  EXPECT_EQ(built.back(), static_cast<int>((offset + 600 + 250) / 50));
  // The size matches the span from first to last, so there are no holes between them.
  EXPECT_EQ(built.size(), static_cast<std::size_t>(built.back() - built.front() + 1));
  // Row 8 starts at 8 x 50 = 400 in the content. The settled offset may lie between device pixels,
  // hence the rounding.
  EXPECT_NEAR(t.getRect(find::text("row 8")).top, 400 - shownAt(offset), 1e-9);
}

TEST(ScrollList, SeparatorsAreNeverBuiltForAnEmptyList) {
  WidgetTester t;
  int items = 0, separators = 0;
  // Both builders count into the same two variables, which are not reset between the two pumps;
  // the zeros after the first are what let the second be read as exact counts.
  auto list = [&](int count) {
    return ListView::separated({.itemBuilder = [&](BuildContext&, int i) -> WidgetPtr {
                                  ++items;
                                  return make<Text>("item " + std::to_string(i));
                                },
                                .separatorBuilder = [&](BuildContext&, int) -> WidgetPtr {
                                  ++separators;
                                  return make<SizedBox>({.height = 1});
                                },
                                .itemCount = count});
  };
  t.pumpWidget(list(0));
  EXPECT_EQ(items, 0);
  EXPECT_EQ(separators, 0);
  t.pumpWidget(list(3));
  EXPECT_EQ(items, 3);
  // Separators go between items, one fewer than the items: 3 items have 2.
  EXPECT_EQ(separators, 2);
  EXPECT_EQ(t.getRect(find::text("item 1")).top, 15);  // 14 of text, 1 of separator
}

TEST(ScrollList, GridCellsFillTheirColumnsWithSpacingAndAspectRatio) {
  struct Case {
    double width;
    int columns;
    double spacing;
    double ratio;
  };
  // The first case gives cells of (800 - 10) / 2 = 395 square, with the second row at 405. The
  // third gives (390 - 3 x 8) / 4 = 91.5 wide and 91.5 / 0.75 = 122 high, with the second row at
  // 130.
  for (Case c :
       {Case{800, 2, 10, 1.0}, Case{800, 3, 0, 2.0}, Case{390, 4, 8, 0.75}, Case{375, 1, 0, 1.5}}) {
    WidgetTester t;
    t.setLogicalSize({c.width, 600});
    WidgetList cells;
    // The key is the cell's index, by which its rectangle is looked up below.
    for (int i = 0; i < 7; ++i) cells.push_back(make<SizedBox>({.key = valueKey(i)}));
    t.pumpWidget(GridView::count({.crossAxisCount = c.columns,
                                  .mainAxisSpacing = c.spacing,
                                  .crossAxisSpacing = c.spacing,
                                  .childAspectRatio = c.ratio,
                                  .children = cells}));
    double cellWidth = (c.width - c.spacing * (c.columns - 1)) / c.columns;
    double cellHeight = cellWidth / c.ratio;
    for (int i = 0; i < 7; ++i) {
      // Whole-number division gives the row and the remainder the column: cell 5 of 3 columns is
      // in row 1, column 2.
      double top = (i / c.columns) * (cellHeight + c.spacing);
      // Looking up a cell that was not built would fail. With one column of 375 and a ratio of 1.5
      // the cells are 250 high, so cell 3 at 750 is checked and cell 4 at 1000 is skipped.
      if (top >= 600 + 250) continue;  // beyond the cache region: not built
      Rect expected =
          Rect::fromLTWH((i % c.columns) * (cellWidth + c.spacing), top, cellWidth, cellHeight);
      Rect got = t.getRect(find::byKey(valueKey(i)));
      EXPECT_NEAR(got.left, expected.left, 1e-9) << c.width << "/" << c.columns << " cell " << i;
      EXPECT_NEAR(got.top, expected.top, 1e-9) << c.width << "/" << c.columns << " cell " << i;
      EXPECT_NEAR(got.width(), expected.width(), 1e-9)
          << c.width << "/" << c.columns << " cell " << i;
      EXPECT_NEAR(got.height(), expected.height(), 1e-9)
          << c.width << "/" << c.columns << " cell " << i;
    }
  }
}

// A header with the same least and greatest extent, so scrolling can move it but not shrink it.
// That keeps the positions of the rows after it a plain sum.
class FixedHeader : public SliverPersistentHeaderDelegate {
 public:
  explicit FixedHeader(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
  WidgetPtr build(BuildContext&, double, bool) const override {
    return make<GestureDetector>(
        {.onTap = onTap_, .child = make<SizedBox>({.height = 52, .child = make<Text>("header")})});
  }
  double minExtent() const override { return 52; }
  double maxExtent() const override { return 52; }
  // A new delegate carries a new tap callback, which could not be compared with the old one, so it
  // asks for a rebuild each time.
  bool shouldRebuild(const SliverPersistentHeaderDelegate&) const override { return true; }

 private:
  // May be empty: a test with no interest in taps passes nullptr.
  std::function<void()> onTap_;
};

TEST(ScrollList, APinnedHeaderStaysAtTheTopWhileTheRowsScrollUnderIt) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  RowLog log;
  int headerTaps = 0, rowTaps = 0;
  // The intro of 100 and the header of 52 put row 0 at 152.
  t.pumpWidget(make<CustomScrollView>(
      {.controller = controller,
       .slivers = {
           make<SliverToBoxAdapter>(make<SizedBox>({.height = 100, .child = make<Text>("intro")})),
           make<SliverPersistentHeader>(
               {.delegate = std::make_shared<FixedHeader>([&] { ++headerTaps; }), .pinned = true}),
           SliverList::builder(
               [&](BuildContext&, int i) -> WidgetPtr {
                 return make<GestureDetector>(
                     {.onTap = [&] { ++rowTaps; },
                      .child = make<SizedBox>(
                          {.height = 50, .child = make<Text>("row " + std::to_string(i))})});
               },
               100)}}));
  EXPECT_EQ(t.getRect(find::text("header")).top, 100);
  // The offsets cover a header still on its way up (50), one just reaching the top (100) and two
  // with it long pinned.
  for (double offset : {50.0, 100.0, 420.0, 2000.0}) {
    controller->jumpTo(offset);
    t.pump();
    // Moves up with the intro until it meets the top, then stays at 0.
    double headerTop = std::max(0.0, 100 - offset);
    EXPECT_EQ(t.getRect(find::text("header")).top, headerTop) << offset;
    // Rows keep scrolling: row k starts 152 + 50k - offset.
    int k = static_cast<int>(offset / 50) + 2;
    // Adding 2 picks a row clear of the header and well inside the view: at 420 it is row 10, at
    // 152 + 500 - 420 = 232.
    EXPECT_EQ(t.getRect(find::text("row " + std::to_string(k))).top, 152 + 50.0 * k - offset)
        << offset;
  }
  // A tap at the top lands on the header, not on the row under it.
  t.tapAt({10, 20});
  EXPECT_EQ(headerTaps, 1);
  EXPECT_EQ(rowTaps, 0);
  // The offset is still 2000, where row 42 spans 252 to 302 and so takes this tap, which shows
  // that rows outside the header can still be tapped.
  t.tapAt({10, 300});
  EXPECT_EQ(rowTaps, 1);
}

// Between device pixels, a scrolled list lies at the device pixel nearest its offset (so a
// frame of a fling moves what is on screen by whole device pixels); a pinned header stays where
// it is pinned, and the end of the content (here between device pixels) still meets the end of
// the view.
TEST(ScrollList, BetweenDevicePixelsTheContentLiesAtTheNearestOneAndAPinnedHeaderStays) {
  struct Case {
    double ratio, offset;
  };
  // At 3 device pixels, 420.1 goes down to 420 and 420.2 up to 420.33. The cases 420.5 at 3,
  // 420.25 at 2 and 433.5 at 1 lie exactly halfway and go to the smaller offset, while 2.625 tries
  // a ratio that is no whole number.
  for (const Case& c : {Case{3, 420.1}, Case{3, 420.2}, Case{3, 420.5}, Case{2, 420.25},
                        Case{2.625, 700.3}, Case{1, 433.5}, Case{3, 4450}}) {
    SCOPED_TRACE("ratio " + std::to_string(c.ratio) + " at " + std::to_string(c.offset));
    WidgetTester t;
    // Set before the first pump, so that the first layout already uses this ratio.
    t.setDevicePixelRatio(c.ratio);
    auto controller = std::make_shared<ScrollController>();
    t.pumpWidget(make<CustomScrollView>(
        {.controller = controller,
         .slivers = {make<SliverToBoxAdapter>(
                         make<SizedBox>({.height = 100.1, .child = make<Text>("intro")})),
                     make<SliverPersistentHeader>(
                         {.delegate = std::make_shared<FixedHeader>([] {}), .pinned = true}),
                     SliverList::builder(
                         [](BuildContext&, int i) -> WidgetPtr {
                           return make<SizedBox>(
                               {.height = 50, .child = make<Text>("row " + std::to_string(i))});
                         },
                         100)}}));
    const double end = controller->position().maxScrollExtent();
    // Keeps the jump inside the range, so that no overscroll comes into the positions.
    controller->jumpTo(std::min(c.offset, end));
    t.pump();
    // Compared exactly: the rounding of the content must not shift the pinned header by even a
    // fraction.
    EXPECT_EQ(t.getRect(find::text("header")).top, 0);
    const double offset = controller->position().pixels();
    const double shown = offset == end ? end : shownAt(offset, c.ratio);
    const int k = static_cast<int>(offset / 50) + 2;
    // The intro is 100.1 high here, so row 0 starts at 152.1. At 420.5 and ratio 3 the shown
    // offset is 1261 / 3 = 420.33, and row 10 lies at 652.1 - 420.33 = 231.77.
    EXPECT_NEAR(t.getRect(find::text("row " + std::to_string(k))).top, 152.1 + 50.0 * k - shown,
                1e-9);
    if (offset == end) {
      EXPECT_NEAR(t.getRect(find::text("row 99")).bottom, t.binding().renderView().size().height,
                  1e-9);
    }
  }
}

// A single scrolled box lies at the device pixel nearest its offset too.
TEST(ScrollList, ASingleScrolledBoxLiesAtTheNearestDevicePixel) {
  // In device pixels these are 0.3, 0.6, 31.5 and 370.35, shown at 0, 1, 31 and 370: down, up, a
  // tie and down again.
  for (const double offset : {0.1, 0.2, 10.5, 123.45}) {
    SCOPED_TRACE(offset);
    WidgetTester t;
    t.setDevicePixelRatio(3);
    auto controller = std::make_shared<ScrollController>();
    t.pumpWidget(make<SingleChildScrollView>(
        {.controller = controller,
         .child = make<SizedBox>({.height = 3000, .child = make<Text>("content")})}));
    controller->jumpTo(offset);
    t.pump();
    EXPECT_NEAR(t.getRect(find::text("content")).top, -shownAt(offset), 1e-9);
  }
}

TEST(ScrollList, AnimateToReachesItsTargetOnTheFakeClock) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  RowLog log;
  t.pumpWidget(ListView::builder(
      {.controller = controller, .itemBuilder = log.builder(), .itemCount = 200}));
  bool done = false;
  // The callback sets a flag that is checked only after settling, as reaching the target and
  // reporting it done are separate events.
  controller->animateTo(1000, milliseconds(300), Curves::easeOut).then([&] { done = true; });
  // A frame with no time added comes first to get the animation going; the two steps of 150 then
  // make up its full 300 milliseconds.
  t.pump();
  t.pump(milliseconds(150));
  EXPECT_GT(controller->offset(), 0);
  // Halfway through the time the curve must be under way but not yet there, which rules out a
  // plain jump.
  EXPECT_LT(controller->offset(), 1000);
  t.pump(milliseconds(150));
  EXPECT_EQ(controller->offset(), 1000);
  t.pumpAndSettle();
  EXPECT_TRUE(done);
  // Row 20 starts at 20 x 50 = 1000, exactly the target.
  EXPECT_EQ(t.getRect(find::text("row 20")).top, 0);
}

TEST(ScrollList, OverscrollBeyondTheEndBouncesBack) {
  WidgetTester t;
  auto controller = std::make_shared<ScrollController>();
  RowLog log;
  std::vector<double> overscrolled;
  t.pumpWidget(make<NotificationListener<ScrollUpdateNotification>>(
      {.onNotification =
           [&](const ScrollUpdateNotification& n) {
             // Keeps just the updates that lie past the end, so a list that is not empty proves
             // the listeners were told of the overscroll.
             if (n.metrics.pixels > n.metrics.maxScrollExtent)
               overscrolled.push_back(n.metrics.pixels);
             return false;
           },
       .child = ListView::builder(
           {.controller = controller, .itemBuilder = log.builder(), .itemCount = 20})}));
  double max = controller->position().maxScrollExtent();
  // 20 rows of 50 make 1000, less the view of 600.
  EXPECT_EQ(max, 400);
  // Starting from the very end means the whole upward drag goes into the overscroll.
  controller->jumpTo(max);
  t.pump();
  t.dragFrom({400, 500}, {0, -200});
  t.pump();
  // Checked before settling, while the list is still out of range; pumpAndSettle below lets it
  // spring back.
  EXPECT_GT(controller->offset(), max);
  EXPECT_FALSE(overscrolled.empty());
  // The last row moved up with the content.
  EXPECT_LT(t.getRect(find::text("row 19")).bottom, 600);
  t.pumpAndSettle();
  // An exact comparison: the bounce must finish on the end itself and not merely close to it.
  EXPECT_EQ(controller->offset(), max);
  EXPECT_EQ(t.getRect(find::text("row 19")).bottom, 600);
}

TEST(ScrollList, AVerticalListWithoutAControllerUsesThePrimaryOne) {
  WidgetTester t;
  auto primary = std::make_shared<ScrollController>();
  RowLog log;
  t.pumpWidget(make<PrimaryScrollController>(
      {.controller = primary,
       .child = ListView::builder({.itemBuilder = log.builder(), .itemCount = 50})}));
  // An assertion, because the jump below needs a list attached to the controller.
  ASSERT_TRUE(primary->hasClients());
  primary->jumpTo(100);
  t.pump();
  EXPECT_EQ(t.getRect(find::text("row 2")).top, 0);
  // A horizontal one does not take it.
  t.pumpWidget(make<PrimaryScrollController>(
      {.controller = primary,
       .child = ListView::builder(
           {.scrollDirection = Axis::horizontal, .itemBuilder = log.builder(), .itemCount = 50})}));
  // Swapping in the horizontal list must also detach the vertical one, or the controller would
  // still have a client.
  EXPECT_FALSE(primary->hasClients());
}

TEST(ScrollList, AFillerTakesTheRoomLeftUnderAPinnedHeader) {
  WidgetTester t;
  // The filler gets 600 - 52 = 548, and a line of 14 centred in it starts at 52 + 267 = 319.
  t.pumpWidget(make<CustomScrollView>(
      {.slivers = {
           make<SliverPersistentHeader>(
               {.delegate = std::make_shared<FixedHeader>(nullptr), .pinned = true}),
           make<SliverFillRemaining>(
               {.hasScrollBody = false, .child = make<Center>(make<Text>("nothing more"))})}}));
  // 600 - 52 of filler, the text centred in it.
  EXPECT_EQ(t.getRect(find::text("nothing more")).top, 52 + (548 - 14) / 2.0);
}

TEST(ScrollList, RebuildingTheListRebuildsTheRowsItAlreadyBuilt) {
  // A selection list switched into selection mode: every row shown is built again.
  WidgetTester t;
  bool selecting = false;
  StateSetter rebuild;
  t.pumpWidget(
      make<StatefulBuilder>({.builder = [&](BuildContext&, const StateSetter& set) -> WidgetPtr {
        // Keeps the setter so that the test can rebuild from outside the tree.
        rebuild = set;
        // Copied into the row builder below. Rows made by the old closure go on showing the old
        // mode, so the texts change only if the list builds them again with the new one.
        bool mode = selecting;
        return make<CustomScrollView>(
            {.slivers = {SliverList::builder(
                 [mode](BuildContext&, int i) -> WidgetPtr {
                   return make<SizedBox>(
                       {.height = 50,
                        .child = make<Text>((mode ? "[ ] row " : "row ") + std::to_string(i))});
                 },
                 100)}});
      }}));
  EXPECT_TRUE(find::text("row 3").exists());
  rebuild([&] { selecting = true; });
  t.pump();
  EXPECT_FALSE(find::text("row 3").exists());
  EXPECT_TRUE(find::text("[ ] row 3").exists());
  // Row 16 starts at 800, below the view of 600 but inside the cache, so rows that are built but
  // out of sight are renewed too.
  EXPECT_TRUE(find::text("[ ] row 16").exists());
}

TEST(ScrollList, AHorizontalSeparatedListLaysItsCellsOutSideBySide) {
  WidgetTester t;
  // The cells give only a width; their height of 60 comes from the box around the list, which the
  // Align keeps from being stretched to the view.
  t.pumpWidget(make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<SizedBox>({.height = 60,
                                .child = ListView::separated(
                                    {.scrollDirection = Axis::horizontal,
                                     .padding = EdgeInsets::symmetric(16, 0),
                                     .itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                                       return make<SizedBox>({.key = valueKey(i), .width = 60});
                                     },
                                     .separatorBuilder = [](BuildContext&, int) -> WidgetPtr {
                                       return make<SizedBox>({.width = 10});
                                     },
                                     .itemCount = 30})})}));
  EXPECT_EQ(t.getRect(find::byKey(valueKey(0))), Rect::fromLTWH(16, 0, 60, 60));
  // Two cells of 60 and two separators of 10 make 140, after the padding of 16.
  EXPECT_EQ(t.getRect(find::byKey(valueKey(2))), Rect::fromLTWH(16 + 140, 0, 60, 60));
}

}  // namespace
}  // namespace ui
