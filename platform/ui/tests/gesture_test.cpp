/*
 * Checks which gesture callbacks run, in what order and with what positions, when a pointer
 * touches overlapping or competing targets. Apart from the drag test, the trees sit in the view's
 * top left corner, so the coordinates tapped are also positions within the tree, and callbacks
 * write to local logs or counters that are compared after the touch. Two steps decide the outcome:
 * hit testing picks the widgets under the pointer, then the recognizers that were hit compete for
 * the gesture. Some tests drive the pointer step by step to see what is reported while it is still
 * down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/stack.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;
using Log = std::vector<std::string>;

WidgetPtr sized(double w, double h, WidgetPtr child = nullptr) {
  return make<SizedBox>({.width = w, .height = h, .child = std::move(child)});
}
WidgetPtr topLeft(WidgetPtr child) {
  return make<Align>({.alignment = Alignment::topLeft(), .child = std::move(child)});
}

// The key and the log entry are both name, so a test can tap a target by name and see which one
// answered. log is captured by reference and must outlive the tree; name is copied because the
// callback runs after this function has returned. An unset behavior leaves the choice to
// GestureDetector.
WidgetPtr tapTarget(Log& log, const std::string& name, WidgetPtr child,
                    std::optional<HitTestBehavior> behavior = std::nullopt) {
  return make<GestureDetector>({.key = valueKey(name),
                                .onTap = [&log, name] { log.push_back(name); },
                                .behavior = behavior,
                                .child = std::move(child)});
}

TEST(Gestures, TheInnermostOfNestedTapTargetsWins) {
  WidgetTester t;
  Log log;
  t.pumpWidget(topLeft(tapTarget(
      log, "outer",
      make<Padding>(
          {.padding = EdgeInsets::all(20),
           .child = tapTarget(log, "inner",
                              sized(50, 50, make<ColoredBox>({.color = Color(0xFF0000FF)})))}))));
  t.tap(find::byKey(valueKey("inner")));
  EXPECT_EQ(log, (Log{"inner"}));
  // Outside the inner box but inside the outer one's padding: the padding is not hit, so the
  // outer (deferring to its child) is not either.
  t.tapAt({5, 5});
  EXPECT_EQ(log, (Log{"inner"}));
  // The same layout with an opaque outer target, which counts as hit anywhere within its bounds,
  // padding included. The log is not cleared, so the first "inner" is still in it.
  t.pumpWidget(topLeft(tapTarget(log, "outer",
                                 make<Padding>({.padding = EdgeInsets::all(20),
                                                .child = tapTarget(log, "inner", sized(50, 50))}),
                                 HitTestBehavior::opaque)));
  t.tapAt({5, 5});
  EXPECT_EQ(log, (Log{"inner", "outer"}));
}

TEST(Gestures, AbsorbPointerSwallowsTapsAndIgnorePointerLetsThemThrough) {
  WidgetTester t;
  Log log;
  // Both targets fill the same 100 x 100 area and front is the later child of the Stack, so it
  // lies on top and is tested first.
  auto layered = [&](WidgetPtr front) {
    return topLeft(sized(100, 100,
                         make<Stack>({.children = {tapTarget(log, "behind", sized(100, 100),
                                                             HitTestBehavior::opaque),
                                                   front}})));
  };
  t.pumpWidget(layered(make<AbsorbPointer>(
      {.child = tapTarget(log, "front", sized(100, 100), HitTestBehavior::opaque)})));
  t.tapAt({50, 50});
  EXPECT_TRUE(log.empty());

  t.pumpWidget(layered(make<IgnorePointer>(
      {.child = tapTarget(log, "front", sized(100, 100), HitTestBehavior::opaque)})));
  t.tapAt({50, 50});
  EXPECT_EQ(log, (Log{"behind"}));

  log.clear();
  t.pumpWidget(layered(make<AbsorbPointer>(
      {.absorbing = false,
       .child = tapTarget(log, "front", sized(100, 100), HitTestBehavior::opaque)})));
  t.tapAt({50, 50});
  EXPECT_EQ(log, (Log{"front"}));
}

TEST(Gestures, HitTestBehaviorDecidesWhatBehindIsHit) {
  WidgetTester t;
  struct Case {
    HitTestBehavior front;
    bool backSeesDown;
  };
  for (auto c : {Case{HitTestBehavior::opaque, false}, Case{HitTestBehavior::translucent, true},
                 Case{HitTestBehavior::deferToChild, true}}) {
    // The back is a Listener that counts raw pointer downs, not a second tap target: only one tap
    // recognizer could win, which would hide that both were hit.
    int downs = 0;
    Log log;
    t.pumpWidget(topLeft(sized(
        100, 100,
        make<Stack>({.children = {
                         make<Listener>({.onPointerDown = [&](const PointerEvent&) { ++downs; },
                                         .behavior = HitTestBehavior::opaque,
                                         .child = sized(100, 100)}),
                         // A childless front target: only its behaviour makes it hit.
                         make<GestureDetector>(
                             {.onTap = [&] { log.push_back("front"); }, .behavior = c.front}),
                     }}))));
    t.tapAt({50, 50});
    EXPECT_EQ(downs > 0, c.backSeesDown) << static_cast<int>(c.front);
    // deferToChild has no child to defer to, so that detector is missed and logs nothing. Opaque
    // and translucent ones are hit by themselves and log one tap.
    EXPECT_EQ(log.size(), c.front == HitTestBehavior::deferToChild ? 0u : 1u)
        << static_cast<int>(c.front);
  }
}

TEST(Gestures, TapDownUpAndCancel) {
  WidgetTester t;
  Log log;
  t.pumpWidget(topLeft(make<GestureDetector>(
      {.onTapDown =
           [&](const TapDownDetails& d) {
             // Measured from the detector's own corner, left padding included: a touch at x 30
             // gives 30, although it is 20 into the coloured box.
             log.push_back("down@" + std::to_string(int(d.localPosition.dx)));
           },
       .onTapUp = [&](const TapUpDetails&) { log.push_back("up"); },
       .onTap = [&] { log.push_back("tap"); },
       .onTapCancel = [&] { log.push_back("cancel"); },
       .child = make<Padding>(
           {.padding = EdgeInsets::only({.left = 10}),
            .child = sized(100, 40, make<ColoredBox>({.color = Color(0xFF000000)}))})})));
  // A lone recognizer wins at once, so down is reported without waiting.
  auto g = t.startGesture({30, 20});
  EXPECT_EQ(log, (Log{"down@30"}));
  g.up();
  EXPECT_EQ(log, (Log{"down@30", "up", "tap"}));

  log.clear();
  auto moved = t.startGesture({30, 20});
  moved.moveBy({40, 0});  // past the slop: no tap
  moved.up();
  // The cancel takes the place of both up and tap: a down that was reported still gets an ending.
  EXPECT_EQ(log, (Log{"down@30", "cancel"}));
}

TEST(Gestures, LongPressBeatsTapAfterTheTimeout) {
  WidgetTester t;
  Log log;
  t.pumpWidget(topLeft(make<GestureDetector>(
      {.onTap = [&] { log.push_back("tap"); },
       .onLongPress = [&] { log.push_back("long"); },
       .onLongPressEnd = [&](const LongPressEndDetails&) { log.push_back("end"); },
       .child = sized(50, 50, make<ColoredBox>({.color = Color(0xFF000000)}))})));
  auto g = t.startGesture({10, 10});
  // 499 + 1 puts the pointer at exactly 500 ms, the timeout: nothing may be logged just before it,
  // since tap and long press are still competing.
  t.pump(runtime::milliseconds(499));
  EXPECT_TRUE(log.empty());
  t.pump(runtime::milliseconds(1));
  EXPECT_EQ(log, (Log{"long"}));
  g.up();
  EXPECT_EQ(log, (Log{"long", "end"}));

  log.clear();
  t.tapAt({10, 10});
  EXPECT_EQ(log, (Log{"tap"}));
}

TEST(Gestures, DragsReportLocalAndGlobalPositions) {
  WidgetTester t;
  Log log;
  double totalDx = 0, totalDy = 0;
  Offset startLocal, startGlobal;
  DragEndDetails end;
  // The padding moves the detector's corner to (100, 50), which makes local and global positions
  // differ.
  t.pumpWidget(make<Padding>(
      {.padding = EdgeInsets::only({.left = 100, .top = 50}),
       .child = topLeft(make<GestureDetector>(
           {.onVerticalDragStart = [&](const DragStartDetails&) { log.push_back("vstart"); },
            .onHorizontalDragStart =
                [&](const DragStartDetails& d) {
                  log.push_back("hstart");
                  startLocal = d.localPosition;
                  startGlobal = d.globalPosition;
                },
            .onHorizontalDragUpdate =
                [&](const DragUpdateDetails& d) {
                  totalDx += *d.primaryDelta;
                  totalDy += d.delta.dy;
                },
            .onHorizontalDragEnd =
                [&](const DragEndDetails& d) {
                  log.push_back("hend");
                  end = d;
                },
            .child = sized(300, 200, make<ColoredBox>({.color = Color(0xFF000000)}))}))}));
  t.dragFrom({150, 100}, {120, 10});
  EXPECT_EQ(log, (Log{"hstart", "hend"}));
  // The start is where the drag was recognised (after the 20 px slop move), in both coordinate
  // systems.
  EXPECT_EQ(startGlobal, (Offset{170, 100 + 10.0 * 20.0 / 120.0}));
  // With numbers: the drag is recognised after 20 of its 120 pixels across, so it starts at x 150
  // + 20 = 170 and y 100 + 1.67; locally that is (70, 51.67). The remaining 120 - 20 = 100 pixels
  // arrive as updates.
  EXPECT_EQ(startLocal, (startGlobal - Offset{100, 50}));
  EXPECT_DOUBLE_EQ(totalDx, 100);
  EXPECT_DOUBLE_EQ(totalDy, 0);  // a horizontal drag reports no vertical movement

  log.clear();
  t.dragFrom({150, 100}, {5, -80});
  EXPECT_EQ(log, (Log{"vstart"}));
}

TEST(Gestures, ATapOnATextSpanCallsItsHandler) {
  WidgetTester t;
  Log log;
  auto span =
      textSpan({.text = "read ",
                .style = TextStyle{.fontSize = 10},
                .children = {textSpan({.text = "more", .onTap = [&] { log.push_back("more"); }})}});
  t.pumpWidget(topLeft(Text::rich(span, {.key = valueKey("t")})));
  Rect r = t.getRect(find::byKey(valueKey("t")));
  t.tapAt({r.left + 2, r.top + 5});  // on "read"
  EXPECT_TRUE(log.empty());
  t.tapAt({r.left + 62, r.top + 5});  // on "more"
  EXPECT_EQ(log, (Log{"more"}));
}

TEST(Gestures, ErrorsInGestureCallbacksGoToTheHook) {
  WidgetTester t;
  int after = 0;
  t.pumpWidget(topLeft(make<GestureDetector>(
      {.onTapDown = [](const TapDownDetails&) { throw std::runtime_error("bad handler"); },
       .onTap = [&] { ++after; },
       .child = sized(50, 50, make<ColoredBox>({.color = Color(0xFF000000)}))})));
  t.tapAt({10, 10});
  // The throw in onTapDown is caught around that one callback, so the same gesture still completes
  // with its tap.
  EXPECT_EQ(after, 1);
  auto errors = t.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].library, "gesture library");
}

}  // namespace
}  // namespace ui
