/*
 * Checks which rects a damage tracker reports when a tree of layers changes between two frames.
 * The usual path is to build small layers from recorded pictures, let the tracker see them once
 * for a baseline, edit a layer or record the root again, and compare the next update with the
 * places expected. The tracker measures against the frame of its last update, so an extra update
 * inside a test moves the baseline. Later tests cover single draw calls, scrolls answered by a
 * pixel copy, nested layers and a widget tree with repaint boundaries.
 */
#include "platform/ui/painting/damage_tracker.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/repaint_boundary.hpp"

namespace ui::damage_tracker_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Leaves placed at x = 500 lie outside this width of 100, which the cases about leaving and
// entering the viewport rely on.
const Rect kViewport = Rect::fromLTWH(0, 0, 100, 80);

Paint fill(std::uint32_t argb) {
  Paint p;
  p.color = Color(argb);
  return p;
}

// A leaf layer: a square of `side` in `argb`, recorded at its own origin.
std::shared_ptr<OffsetLayer> leaf(std::uint32_t argb, double side = 10) {
  PictureRecorder recorder;
  recorder.drawRect(Rect::fromLTWH(0, 0, side, side), fill(argb));
  auto layer = std::make_shared<OffsetLayer>();
  layer->setPicture(recorder.finish(), {});
  return layer;
}

// Keeps the layer object and the 10 x 10 square of a default leaf, so the colour is the sole
// difference from the frame before.
void recolor(OffsetLayer& layer, std::uint32_t argb) {
  PictureRecorder recorder;
  recorder.drawRect(Rect::fromLTWH(0, 0, 10, 10), fill(argb));
  layer.setPicture(recorder.finish(), {});
}

struct Placement {
  std::shared_ptr<OffsetLayer> layer;
  Offset at;
};

// The root draws a page colour, then each leaf at its place, the last under a clip when given.
void recordRoot(OffsetLayer& root, const std::vector<Placement>& leaves,
                std::optional<Rect> clipLast = std::nullopt) {
  PictureRecorder recorder;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // The clip goes round the last leaf alone; save and restore keep it from the calls before and
    // after.
    const bool clipped = clipLast && i + 1 == leaves.size();
    if (clipped) {
      recorder.save();
      recorder.clipRect(*clipLast, ClipOp::intersect, false);
    }
    recorder.drawLayer(leaves[i].layer, leaves[i].at);
    if (clipped) recorder.restore();
  }
  root.setPicture(recorder.finish(), {});
}

// Where a leaf placed at `at` lies in the root.
Rect placed(const OffsetLayer& layer, Offset at) { return layer.picture()->bounds()->shift(at); }

// A root with two leaves that do not touch, already shown to the tracker once. The constructor's
// update is the full first frame, so the next update in a test reports just what the test changed.
// The leaves and their places come before the constructor body runs, which records them.
struct Tree {
  std::shared_ptr<OffsetLayer> root = std::make_shared<OffsetLayer>();
  std::shared_ptr<OffsetLayer> a = leaf(0xFF2040A0), b = leaf(0xFF20A040);
  Offset atA{5, 5}, atB{40, 30};
  DamageTracker tracker;
  Tree() {
    recordRoot(*root, {{a, atA}, {b, atB}});
    EXPECT_TRUE(tracker.update(root, kViewport).full);
  }
};

TEST(DamageTracker, ALeafThatChangesDamagesOnlyItsOwnBounds) {
  Tree t;
  // The root is not recorded again here, so the tracker has to find the change in the leaf's own
  // picture below it.
  recolor(*t.a, 0xFFFF0000);
  const auto damage = t.tracker.update(t.root, kViewport);
  EXPECT_FALSE(damage.full);
  EXPECT_THAT(damage.rects, ElementsAre(placed(*t.a, t.atA)));
  EXPECT_FALSE(damage.rects[0].overlaps(placed(*t.b, t.atB)));
}

TEST(DamageTracker, AMovedLayerDamagesWhereItWasAndWhereItIs) {
  Tree t;
  // The old square ends at x = 15 and the new one starts at 20, so the two places do not meet and
  // stay two rects.
  const Offset moved{20, 8};
  recordRoot(*t.root, {{t.a, moved}, {t.b, t.atB}});
  const auto damage = t.tracker.update(t.root, kViewport);
  EXPECT_FALSE(damage.full);
  EXPECT_THAT(damage.rects, UnorderedElementsAre(placed(*t.a, t.atA), placed(*t.a, moved)));
}

TEST(DamageTracker, LayersThatComeGoOrChangeOrderDamageTheirPlaces) {
  struct Case {
    const char* name;
    std::function<std::vector<Rect>(Tree&)> change;  // answers the rects expected
  };
  const Case cases[] = {
      {"nothing changes", [](Tree&) { return std::vector<Rect>{}; }},
      {"a root recorded again alike",
       [](Tree& t) {
         // This gives the root a new picture with the same calls. No damage is expected, so
         // pictures are compared by what they draw and not by which object they are.
         recordRoot(*t.root, {{t.a, t.atA}, {t.b, t.atB}});
         return std::vector<Rect>{};
       }},
      {"a layer goes away",
       [](Tree& t) {
         recordRoot(*t.root, {{t.a, t.atA}});
         return std::vector<Rect>{placed(*t.b, t.atB)};
       }},
      {"a layer comes",
       [](Tree& t) {
         auto c = leaf(0xFF000000);
         recordRoot(*t.root, {{t.a, t.atA}, {t.b, t.atB}, {c, {70, 5}}});
         return std::vector<Rect>{placed(*c, {70, 5})};
       }},
      {"two layers swap their order",
       [](Tree& t) {
         // Neither leaf moves, but both count as gone and come again, so each place is expected
         // twice. The unordered matcher pairs rects one to one, so a missing duplicate would fail.
         recordRoot(*t.root, {{t.b, t.atB}, {t.a, t.atA}});
         return std::vector<Rect>{placed(*t.a, t.atA), placed(*t.b, t.atB), placed(*t.a, t.atA),
                                  placed(*t.b, t.atB)};
       }},
      {"a clip narrows a layer",
       [](Tree& t) {
         // The clip leaves the left 4 pixels of b's square, from x = 40 to 44. The whole old place
         // is damaged, because the rest has to be cleared, and the clipped new place is listed
         // beside it.
         const Rect clip = Rect::fromLTWH(40, 30, 4, 10);
         recordRoot(*t.root, {{t.a, t.atA}, {t.b, t.atB}}, clip);
         return std::vector<Rect>{placed(*t.b, t.atB), placed(*t.b, t.atB).intersect(clip)};
       }},
      {"an opacity over a layer that stays",
       [](Tree& t) {
         PictureRecorder recorder;
         recorder.drawLayer(t.a, t.atA);
         // The layer b and its place stay the same, but the group round it now has alpha 0x80 and
         // changes how it shows. The leaf a, drawn outside the group, adds no damage.
         recorder.saveLayer(std::nullopt, fill(0x80000000));
         recorder.drawLayer(t.b, t.atB);
         recorder.restore();
         t.root->setPicture(recorder.finish(), {});
         return std::vector<Rect>{placed(*t.b, t.atB)};
       }},
      {"a layer moves out of the viewport",
       [](Tree& t) {
         // The new place is outside the viewport and adds no rect, so just the place that a left
         // has to be drawn.
         recordRoot(*t.root, {{t.a, {500, 5}}, {t.b, t.atB}});
         return std::vector<Rect>{placed(*t.a, t.atA)};
       }},
      {"a layer off the viewport changes and moves there",
       [](Tree& t) {
         recordRoot(*t.root, {{t.a, {500, 5}}, {t.b, t.atB}});
         // This update makes the frame with a at x = 500 the baseline. Without it, the next one
         // would compare with a at (5, 5) and report that place too.
         t.tracker.update(t.root, kViewport);
         // Both a new colour and a move from 500 to 520 happen out of sight, so nothing is
         // expected.
         recolor(*t.a, 0xFF00FF00);
         recordRoot(*t.root, {{t.a, {520, 5}}, {t.b, t.atB}});
         return std::vector<Rect>{};
       }},
      {"a layer comes back into the viewport",
       [](Tree& t) {
         recordRoot(*t.root, {{t.a, {500, 5}}, {t.b, t.atB}});
         t.tracker.update(t.root, kViewport);
         // The place left behind was out of sight, so the new one is the single rect expected.
         recordRoot(*t.root, {{t.a, {60, 40}}, {t.b, t.atB}});
         return std::vector<Rect>{placed(*t.a, {60, 40})};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    // The change runs before the update and works out its rects from the layers as they now are.
    // Some cases call update themselves first, so this must be the one that measures the last
    // edit.
    const std::vector<Rect> expected = c.change(t);
    const auto damage = t.tracker.update(t.root, kViewport);
    EXPECT_FALSE(damage.full);
    EXPECT_THAT(damage.rects, ::testing::UnorderedElementsAreArray(expected));
  }
}

// The root draws a page colour under the layers and a caption over them: a layer that moves,
// comes or goes among those calls damages its own places, not the page; one drawn on the other
// side of the caption may show over or under it.
TEST(DamageTracker, LayersThatMoveAmongAParentsOwnCallsDamageOnlyTheirPlaces) {
  const Rect caption = Rect::fromLTWH(0, 60, 100, 10);
  auto c = leaf(0xFF000000);
  const Offset atC{70, 5};
  // Leaves drawn before the caption, then those after it.
  auto record = [&](OffsetLayer& root, const std::vector<Placement>& under,
                    const std::vector<Placement>& over) {
    PictureRecorder recorder;
    recorder.drawRect(kViewport, fill(0xFFFFFFFF));
    for (const Placement& p : under) recorder.drawLayer(p.layer, p.at);
    recorder.drawRect(caption, fill(0xFF808080));
    for (const Placement& p : over) recorder.drawLayer(p.layer, p.at);
    root.setPicture(recorder.finish(), {});
  };
  struct Case {
    const char* name;
    std::function<std::vector<Rect>(Tree&)> change;  // answers the rects expected
  };
  const Case cases[] = {
      {"a layer moves",
       [&](Tree& t) {
         // The page colour drawn under the leaves is the same call as before, so the move must not
         // spread to the whole page.
         record(*t.root, {{t.a, {20, 8}}, {t.b, t.atB}}, {});
         return std::vector<Rect>{placed(*t.a, t.atA), placed(*t.a, {20, 8})};
       }},
      {"a layer comes",
       [&](Tree& t) {
         record(*t.root, {{t.a, t.atA}, {t.b, t.atB}, {c, atC}}, {});
         return std::vector<Rect>{placed(*c, atC)};
       }},
      {"a layer goes and another moves",
       [&](Tree& t) {
         // The old and new squares of b meet at y = 30, and they are still expected as separate
         // rects, next to the place a left.
         record(*t.root, {{t.b, {40, 20}}}, {});
         return std::vector<Rect>{placed(*t.a, t.atA), placed(*t.b, t.atB), placed(*t.b, {40, 20})};
       }},
      {"a layer goes over the caption",
       [&](Tree& t) {
         // b keeps its place but is now drawn after the caption instead of before it. The order
         // against the root's own calls has changed, so one rect over the whole viewport is
         // expected, while the frame is still not marked full.
         record(*t.root, {{t.a, t.atA}}, {{t.b, t.atB}});
         return std::vector<Rect>{kViewport};
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Tree t;
    // The tree's constructor recorded a root without page or caption, so this frame is recorded
    // and shown first to become the baseline.
    record(*t.root, {{t.a, t.atA}, {t.b, t.atB}}, {});
    t.tracker.update(t.root, kViewport);
    const std::vector<Rect> expected = k.change(t);
    const auto damage = t.tracker.update(t.root, kViewport);
    EXPECT_FALSE(damage.full);
    EXPECT_THAT(damage.rects, ::testing::UnorderedElementsAreArray(expected));
  }
}

// Two squares side by side, the second in `second`; with `third`, a third call after them.
std::shared_ptr<const Picture> pair(std::uint32_t second, bool third = false) {
  PictureRecorder recorder;
  recorder.drawRect(Rect::fromLTWH(0, 0, 10, 10), fill(0xFF000000));
  // A gap of 20 pixels between the squares lets a test tell the damage of one call from that of
  // the whole picture.
  recorder.drawRect(Rect::fromLTWH(30, 0, 10, 10), fill(second));
  if (third) recorder.drawRect(Rect::fromLTWH(0, 20, 10, 10), fill(0xFF000000));
  return recorder.finish();
}

TEST(DamageTracker, APictureWhoseCallsDrawOtherThingsDamagesWhatThoseCallsCover) {
  struct Case {
    const char* name;
    std::shared_ptr<const Picture> next;
    std::vector<Rect> expected;  // in the leaf's picture, which the root draws at (5, 5)
  };
  // With equal numbers of calls, the one that differs is damaged alone: the square at (30, 0) is
  // expected with 2 more pixels on each side, from 28 to 42 across and from -2 to 12 down. When a
  // call is added, the bounds of both pictures are expected instead.
  const Case cases[] = {
      {"one call's colour", pair(0xFFFF0000), {Rect::fromLTWH(28, -2, 14, 14)}},
      {"another call added: the old and the new bounds",
       pair(0xFF00FF00, true),
       {*pair(0xFF00FF00)->bounds(), *pair(0xFF00FF00, true)->bounds()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    // The leaf's single square is replaced by the first pair and shown to the tracker, so the next
    // picture is compared with a pair.
    t.a->setPicture(pair(0xFF00FF00), {});
    t.tracker.update(t.root, kViewport);
    t.a->setPicture(c.next, {});
    std::vector<Rect> expected;
    // Moves the rect from the leaf's picture into the root: (28, -2) becomes (33, 3). The part
    // outside the viewport is cut off, as damage is expected inside it.
    for (const Rect& r : c.expected) expected.push_back(r.shift(t.atA).intersect(kViewport));
    EXPECT_THAT(t.tracker.update(t.root, kViewport).rects,
                ::testing::UnorderedElementsAreArray(expected));
  }
}

// A page under a bar whose shadow reaches 4 pixels over the list below it: the list's page
// colour, then its rows scrolled up by `scroll` under the list's clip. The bar is drawn first,
// so the page colour hides its shadow, or last, over the rows.
struct BarOverList {
  std::shared_ptr<OffsetLayer> root = std::make_shared<OffsetLayer>();
  std::shared_ptr<OffsetLayer> bar = std::make_shared<OffsetLayer>();
  std::vector<std::shared_ptr<OffsetLayer>> rows;
  static constexpr Rect kList = Rect::fromLTRB(0, 20, 100, 80);
  static constexpr Rect kShadow = Rect::fromLTRB(0, 20, 100, 24);
  DamageTracker tracker;
  explicit BarOverList(bool barOnTop) : barOnTop_(barOnTop) {
    PictureRecorder recorder;
    recorder.drawRect(Rect::fromLTRB(0, 0, 100, 20), fill(0xFF2040A0));
    recorder.drawRect(kShadow, fill(0x40000000));
    bar->setPicture(recorder.finish(), {});
    // Rows are 18 high and placed 20 apart, and each has its own colour, so one row cannot pass
    // for another after a scroll.
    for (int i = 0; i < 5; ++i) {
      PictureRecorder row;
      row.drawRect(Rect::fromLTWH(0, 0, 100, 18), fill(0xFF20A040 + 0x10 * i));
      rows.push_back(std::make_shared<OffsetLayer>());
      rows.back()->setPicture(row.finish(), {});
    }
    scroll(0);
    EXPECT_TRUE(tracker.update(root, kViewport, 1).full);
  }
  // Records the root anew with the same row and bar layers, so between two scrolls just the rows'
  // offsets differ. Row 3 starts at 80, right below the list; with a scroll of 4 it starts at 76
  // and its top 4 pixels come in.
  void scroll(double by) {
    PictureRecorder recorder;
    if (!barOnTop_) recorder.drawLayer(bar, {});
    recorder.drawRect(kList, fill(0xFFF0F0F0));
    recorder.save();
    // After a scroll of 4 the first row starts at 16, and the clip keeps it off the bar, which
    // ends at 20.
    recorder.clipRect(kList, ClipOp::intersect, false);
    for (std::size_t i = 0; i < rows.size(); ++i)
      recorder.drawLayer(rows[i], {0, 20 + 20 * static_cast<double>(i) - by});
    recorder.restore();
    if (barOnTop_) recorder.drawLayer(bar, {});
    root->setPicture(recorder.finish(), {});
  }

 private:
  bool barOnTop_;
};

// A scroll moves the list's pixels and draws what came in; the shadow of a bar that stays is
// drawn again over the moved rows only where it shows over them.
TEST(DamageTracker, AScrollUnderABarRedrawsTheBarsShadowOnlyWhereItShows) {
  for (const bool barOnTop : {false, true}) {
    SCOPED_TRACE(barOnTop ? "the bar over the list" : "the bar under the list's page colour");
    BarOverList page(barOnTop);
    page.scroll(4);
    const auto damage = page.tracker.update(page.root, kViewport, 1);
    ASSERT_FALSE(damage.full);
    ASSERT_TRUE(damage.copy.has_value());
    // Scrolling by 4 moves the content up, so the pixels are copied by -4.
    EXPECT_EQ(damage.copy->by, Offset(0, -4));
    bool shadowDrawn = false;
    for (const Rect& r : damage.rects)
      shadowDrawn = shadowDrawn || r.overlaps(BarOverList::kShadow);
    // With the bar on top, the copied pixels carry the old shadow with them, so the strip from 20
    // to 24 must be drawn again. Under the page colour the shadow does not show, and drawing it
    // would be wasted work.
    EXPECT_EQ(shadowDrawn, barOnTop);
    // What came in at the bottom is drawn either way.
    bool bottomDrawn = false;
    // The point (50, 78) lies in the band from 76 to 80, which the copy cannot fill because its
    // content was below the list before.
    for (const Rect& r : damage.rects) bottomDrawn = bottomDrawn || r.contains({50, 78});
    EXPECT_TRUE(bottomDrawn);
  }
}

// One tracker goes through the reasons for a full frame in turn, so the order of calls matters. A
// repeat with the same root and viewport is not full, which shows that the new root, the shifted
// viewport and the reset are what cause it. The last call finds nothing to draw.
TEST(DamageTracker, AFirstFrameANewRootOrViewportOrAResetIsFull) {
  Tree t;
  auto other = std::make_shared<OffsetLayer>();
  recordRoot(*other, {{t.a, t.atA}});
  EXPECT_TRUE(t.tracker.update(other, kViewport).full);
  EXPECT_FALSE(t.tracker.update(other, kViewport).full);
  EXPECT_TRUE(t.tracker.update(other, kViewport.shift({0, 10})).full);
  t.tracker.reset();
  EXPECT_TRUE(t.tracker.update(other, kViewport.shift({0, 10})).full);
  EXPECT_THAT(t.tracker.update(other, kViewport.shift({0, 10})).rects, IsEmpty());
}

TEST(DamageTracker, ALayerInsideAMovedParentMovesWithIt) {
  Tree t;
  auto group = std::make_shared<OffsetLayer>();
  // The leaf sits at (2, 2) in the group, so its place in the root is the sum of both offsets:
  // (12, 12) with the group at (10, 10), then (32, 12). The group's own picture is not recorded
  // again.
  recordRoot(*group, {{t.a, {2, 2}}});
  recordRoot(*t.root, {{group, {10, 10}}});
  t.tracker.update(t.root, kViewport);
  recordRoot(*t.root, {{group, {30, 10}}});
  EXPECT_THAT(t.tracker.update(t.root, kViewport).rects,
              UnorderedElementsAre(placed(*t.a, {12, 12}), placed(*t.a, {32, 12})));
}

// A setState under a repaint boundary damages that boundary's area only.
TEST(DamageTracker, ASetStateInARepaintBoundaryDamagesOnlyThatBoundary) {
  testing::WidgetTester tester;
  Color color(0xFF0000FF);
  // The builder stores its setter here while it builds, so the test can change the state from
  // outside after the first pump.
  StateSetter setColor;
  auto swatch = [](Color c) {
    return make<ColoredBox>({.color = c, .child = make<SizedBox>({.width = 20.0, .height = 20.0})});
  };
  tester.pumpWidget(make<Align>(
      {.alignment = Alignment::topLeft(),
       .child = make<Column>(
           {.children = {
                make<RepaintBoundary>({.child = make<StatefulBuilder>(
                                           {.builder =
                                                [&](BuildContext&, const StateSetter& set) {
                                                  setColor = set;
                                                  return swatch(color);
                                                }})}),
                make<RepaintBoundary>({.child = swatch(Color(0xFF00FF00))})}})}));
  RenderView& view = tester.binding().renderView();
  const Rect viewport = Rect::fromOffsetSize({}, view.size());
  DamageTracker tracker;
  // A new tracker answers its first update in full; this one is there to give the baseline.
  EXPECT_TRUE(tracker.update(view.layer(), viewport).full);
  // The builder reads the colour by reference, and the pump builds and paints the frame in which
  // it shows, so it must come before the next update.
  setColor([&] { color = Color(0xFFFF0000); });
  tester.pump();
  const auto damage = tracker.update(view.layer(), viewport);
  ASSERT_FALSE(damage.full);
  ASSERT_EQ(damage.rects.size(), 1u);
  // The first swatch is the boundary's area (0,0)-(20,20); the second lies under it.
  EXPECT_TRUE(damage.rects[0].contains({10, 10}));
  // The limit of 23 leaves a few pixels of margin round the 20-pixel swatch, but fails if the
  // damage takes in the second swatch, which reaches down to 40.
  EXPECT_LE(damage.rects[0].bottom, 23);
  EXPECT_LE(damage.rects[0].right, 23);
}

}  // namespace
}  // namespace ui::damage_tracker_test
