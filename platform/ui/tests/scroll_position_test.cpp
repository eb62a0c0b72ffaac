/*
 * Drives scroll positions directly, with no widget tree, on a clock that the tests move by hand. A
 * test first reports viewport and content sizes to a position, as layout would, then jumps,
 * animates, drags or holds it, and steps frames to let motion run. Frames and queued callbacks are
 * separate: running a frame moves the offset, and flushing the fake loop lets future callbacks
 * run. The fixture's context records what the position tells its host.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/bouncing_scroll_physics.hpp"
#include "platform/ui/scrolling/clamping_scroll_physics.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"

namespace {

using runtime::milliseconds;

// A Scrollable stand-in: tickers on the test's binding, no element tree.
class FakeScrollContext : public ui::ScrollContext, public ui::TickerProvider {
 public:
  ui::Element* notificationContext() override { return nullptr; }
  ui::TickerProvider& vsync() override { return *this; }
  ui::AxisDirection axisDirection() const override { return ui::AxisDirection::down; }
  void setIgnorePointer(bool v) override { ignoring = v; }
  void setCanDrag(bool v) override { canDrag = v; }
  std::unique_ptr<ui::Ticker> createTicker(ui::TickerCallback onTick) override {
    return std::make_unique<ui::Ticker>(std::move(onTick));
  }
  bool ignoring = false;
  bool canDrag = false;
};

class ScrollPositionTest : public ::testing::Test {
 protected:
  ScrollPositionTest() { binding.setFramePolicy(ui::FramePolicy::manual); }

  // What a viewport does in layout: 600 tall, content 1600 (max extent 1000).
  void layout(ui::ScrollPosition& p, double max = 1000) {
    // The offset range is 0 to `max`. applyContentDimensions answers false when it had to correct
    // the offset, so it is repeated with the same numbers until accepted, as a viewport would lay
    // out again.
    p.applyViewportDimension(600);
    while (!p.applyContentDimensions(0, max)) {
    }
  }
  // Frames every 16 ms until nothing is scheduled (at most 10 s); answers the frames run.
  int settle() {
    int frames = 0;
    // The 600-frame limit stops a simulation that never ends from hanging the test: 600 frames of
    // 16 ms are 9.6 s. Time goes on from `now`, so after frame(1300) the first frame here is at
    // 1316.
    while (binding.hasScheduledFrame() && frames < 600) {
      now += 16;
      binding.runFrame(milliseconds(now));
      loop.flush();
      ++frames;
    }
    return frames;
  }
  void frame(int ms) {
    now = ms;
    binding.runFrame(milliseconds(ms));
    loop.flush();
  }

  // Declared before the binding, so it is constructed first and destroyed last. Positions are
  // locals of the test bodies and are gone before any of these members.
  runtime::testing::FakeLoop loop;
  ui::SchedulerBinding binding;
  FakeScrollContext context;
  int now = 0;
};

TEST_F(ScrollPositionTest, LayoutReportsGiveTheRangeAndLetTheUserDrag) {
  ui::ScrollPosition p(nullptr, context);
  EXPECT_FALSE(p.haveDimensions());
  layout(p);
  EXPECT_TRUE(p.haveDimensions());
  EXPECT_EQ(p.maxScrollExtent(), 1000);
  EXPECT_EQ(p.viewportDimension(), 600);
  // The context starts with canDrag false, so only the layout reports can have turned it on.
  EXPECT_TRUE(context.canDrag);
  EXPECT_EQ(p.extentAfter(), 1000);
  EXPECT_NE(p.toString().find("BouncingScrollPhysics"), std::string::npos);
}

TEST_F(ScrollPositionTest, JumpToMovesAtOnceAndTellsTheController) {
  ui::ScrollController controller(0, true, "list");
  auto p = controller.createScrollPosition(nullptr, context, nullptr);
  controller.attach(*p);
  layout(*p);
  int heard = 0;
  // Added after layout, so the count covers the jump alone.
  controller.addListener([&] { ++heard; });
  controller.jumpTo(250);
  EXPECT_EQ(controller.offset(), 250);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(p->isScrolling());
  // With no client left, both reading the position and jumping are state errors, not silent
  // no-ops.
  controller.detach(*p);
  EXPECT_THROW(controller.position(), runtime::StateError);
  EXPECT_THROW(controller.jumpTo(1), runtime::StateError);
}

TEST_F(ScrollPositionTest, PositionInsistsOnExactlyOneClient) {
  ui::ScrollController controller;
  ui::ScrollPosition a(nullptr, context), b(nullptr, context);
  controller.attach(a);
  controller.attach(b);
  // With two clients there is no single position to answer with, yet jumpTo below still works
  // because it goes to each client.
  EXPECT_THROW(controller.position(), runtime::StateError);
  layout(a);
  layout(b);
  controller.jumpTo(40);  // every client moves
  EXPECT_EQ(a.pixels(), 40);
  EXPECT_EQ(b.pixels(), 40);
  controller.detach(a);
  EXPECT_EQ(&controller.position(), &b);
  controller.detach(b);
}

TEST_F(ScrollPositionTest, AnimateToReachesItsTargetOnTheFakeClock) {
  ui::ScrollPosition p(nullptr, context);
  layout(p);
  bool done = false;
  p.animateTo(800, milliseconds(300), ui::Curves::easeInOut).then([&] { done = true; });
  EXPECT_TRUE(p.isScrolling());
  EXPECT_TRUE(context.ignoring);
  // The first frame sets the animation's start time, so the offset is still 0 here. The 300 ms run
  // from 1000 to 1300, which puts the frame at 1150 halfway.
  frame(1000);
  EXPECT_EQ(p.pixels(), 0);
  frame(1150);
  EXPECT_GT(p.pixels(), 0);
  EXPECT_LT(p.pixels(), 800);
  frame(1300);
  EXPECT_EQ(p.pixels(), 800);
  settle();
  EXPECT_TRUE(done);
  EXPECT_FALSE(p.isScrolling());
  EXPECT_EQ(p.pixels(), 800);
}

TEST_F(ScrollPositionTest, AnInterruptedAnimationCompletesItsFutureWhereItStopped) {
  ui::ScrollPosition p(nullptr, context);
  layout(p);
  bool done = false;
  p.animateTo(800, milliseconds(300)).then([&] { done = true; });
  frame(1000);
  frame(1100);
  double reached = p.pixels();
  // The target equals the current offset, so this jump can't move anything; it only ends the
  // animation. The flush then lets the future's callback run.
  p.jumpTo(reached);
  loop.flush();
  EXPECT_TRUE(done);
  EXPECT_EQ(p.pixels(), reached);
}

TEST_F(ScrollPositionTest, OverscrollPastTheEndBouncesBack) {
  ui::ScrollPosition p(nullptr, context);
  layout(p);
  p.jumpTo(1000);
  // A drag upwards past the end: resisted, but it goes past.
  auto drag = p.drag({{0, 300}, {0, 300}, milliseconds(0)}, nullptr);
  for (int i = 1; i <= 10; ++i)
    drag->update({{0, -20}, -20.0, {0, 300.0 - 20 * i}, {0, 300.0 - 20 * i}, milliseconds(i * 16)});
  // Ten updates of 20 add up to 200, so an unresisted drag would stand at 1200.
  EXPECT_GT(p.pixels(), 1000);
  EXPECT_LT(p.pixels(), 1200);
  EXPECT_TRUE(p.outOfRange());
  drag->end({});
  EXPECT_TRUE(p.isScrolling());
  settle();
  EXPECT_EQ(p.pixels(), 1000);
  EXPECT_FALSE(p.isScrolling());
}

TEST_F(ScrollPositionTest, ClampingPhysicsStopAtTheEnd) {
  ui::ScrollPosition p(std::make_shared<ui::ClampingScrollPhysics>(), context);
  layout(p);
  p.jumpTo(990);
  auto drag = p.drag({{0, 300}, {0, 300}, milliseconds(0)}, nullptr);
  // Moving 50 on from 990 would give 1040; the physics stop it at 1000.
  drag->update({{0, -50}, -50.0, {0, 250}, {0, 250}, milliseconds(16)});
  EXPECT_EQ(p.pixels(), 1000);
  drag->end({});
  settle();
  EXPECT_EQ(p.pixels(), 1000);
}

TEST_F(ScrollPositionTest, AFlingGoesOnAfterTheFingerLiftsAndAHoldStopsIt) {
  ui::ScrollPosition p(nullptr, context);
  // The long range keeps the fling from meeting the end, which would stop it for another reason
  // than the hold.
  layout(p, 10000);
  auto drag = p.drag({{0, 300}, {0, 300}, milliseconds(0)}, nullptr);
  drag->update({{0, -40}, -40.0, {0, 260}, {0, 260}, milliseconds(16)});
  double released = p.pixels();
  drag->end({ui::Velocity{{0, -2000}}, -2000.0});
  frame(1000);
  frame(1100);
  EXPECT_GT(p.pixels(), released);
  bool canceled = false;
  auto hold = p.hold([&] { canceled = true; });
  double held = p.pixels();
  // A fling still running would move the offset in this frame.
  frame(1200);
  EXPECT_EQ(p.pixels(), held);
  hold->cancel();
  EXPECT_TRUE(canceled);
}

TEST_F(ScrollPositionTest, ShrinkingContentPullsARestingPositionBackInRange) {
  ui::ScrollPosition p(nullptr, context);
  layout(p);
  p.jumpTo(900);
  p.applyViewportDimension(600);
  // Called directly, not through layout(), whose loop would swallow the false. The offset 900 lies
  // beyond the new maximum of 300 and is pulled to it, so the same report then passes.
  EXPECT_FALSE(p.applyContentDimensions(0, 300));  // asks for another layout
  EXPECT_EQ(p.pixels(), 300);
  EXPECT_TRUE(p.applyContentDimensions(0, 300));
}

TEST_F(ScrollPositionTest, ANewPositionTakesOverTheOldOnesOffset) {
  ui::ScrollPosition old(nullptr, context);
  layout(old);
  old.jumpTo(321);
  ui::ScrollPosition replacement(std::make_shared<ui::ClampingScrollPhysics>(), context, 0.0, true,
                                 &old);
  // The old position's 321 wins over the initial 0.0 passed in, and the extent comes across
  // without a layout. The replacement must keep working once the old one is disposed.
  EXPECT_EQ(replacement.pixels(), 321);
  EXPECT_EQ(replacement.maxScrollExtent(), 1000);
  old.dispose();
  replacement.jumpTo(10);
  EXPECT_EQ(replacement.pixels(), 10);
}

TEST_F(ScrollPositionTest, BadOffsetsAreRefused) {
  ui::ScrollPosition p(nullptr, context);
  layout(p);
  EXPECT_THROW(p.jumpTo(std::nan("")), runtime::ArgumentError);
  // The error is thrown by the call itself, not delivered through the future, and the offset stays
  // untouched.
  EXPECT_THROW(p.animateTo(INFINITY, milliseconds(10), ui::Curves::linear), runtime::ArgumentError);
  EXPECT_EQ(p.pixels(), 0);
}

}  // namespace
