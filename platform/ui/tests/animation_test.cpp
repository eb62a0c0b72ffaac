/*
 * Drives animation controllers, and the animations derived from them, through frames at chosen
 * time stamps and compares values, statuses and callbacks with figures worked out by hand. In the
 * fixture a running controller advances when a test calls frame, and the first frame after a start
 * is that run's time zero, whatever its stamp. Callbacks on a run's future are checked after the
 * fake loop has been flushed. One later test leaves frames to the scheduler and moves the fake
 * clock instead. The curves are checked on their own at the end, partly against a separate Bézier
 * solver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/animation/always_stopped_animation.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/animation/curved_animation.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/animation/reverse_animation.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/tests/test_vsync.hpp"

namespace {

using runtime::milliseconds;
using ui::AnimationController;
using ui::AnimationStatus;
namespace Curves = ui::Curves;

using ui::testing::TestVSync;

// Frames are run by hand at exact time stamps, as the widget tester does.
class AnimationTest : public ::testing::Test {
 protected:
  // With the manual policy no frame comes from the loop's clock, so a test knows exactly which
  // stamps a controller has seen.
  AnimationTest() { binding.setFramePolicy(ui::FramePolicy::manual); }
  void frame(int ms) { binding.runFrame(milliseconds(ms)); }
  std::shared_ptr<AnimationController> controller(int ms) {
    return std::make_shared<AnimationController>(vsync, milliseconds(ms));
  }

  // Members are built in this order and destroyed in reverse, so the loop is there before the
  // binding and outlives it. The free-standing fake clock test declares its locals in the same
  // order.
  runtime::testing::FakeLoop loop;
  ui::SchedulerBinding binding;
  TestVSync vsync;
};

// The listener keeps a reference to the vector, so the vector must live for as long as the
// animation can still change status.
void recordStatuses(ui::Animation<double>& a, std::vector<AnimationStatus>& out) {
  a.addStatusListener([&out](AnimationStatus s) { out.push_back(s); });
}

TEST_F(AnimationTest, ForwardGivesLinearValuesAtFrameTimesAndCompletes) {
  auto c = controller(200);
  std::vector<AnimationStatus> statuses;
  recordStatuses(*c, statuses);
  int notified = 0;
  c->addListener([&] { ++notified; });
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);

  bool done = false;
  c->forward().then([&] { done = true; });
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  EXPECT_TRUE(c->isAnimating());
  struct Step {
    int ms;
    double value;
  };
  // The run starts at the first stamp, 1000, and not at 0: the frame at 1050 is 50 ms into 200 ms,
  // which gives 0.25.
  for (Step s : {Step{1000, 0.0}, Step{1050, 0.25}, Step{1100, 0.5}, Step{1150, 0.75}}) {
    frame(s.ms);
    EXPECT_DOUBLE_EQ(c->value(), s.value) << s.ms;
    EXPECT_EQ(c->status(), AnimationStatus::forward);
  }
  frame(1200);
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  EXPECT_FALSE(c->isAnimating());
  // A finished run must not leave a frame callback registered, or frames would go on being asked
  // for with nothing moving.
  EXPECT_EQ(binding.transientCallbackCount(), 0);
  loop.flush();
  EXPECT_TRUE(done);
  // Five frames give five notifications. The one at 1000 counts too, although the value is still
  // 0.0 there.
  EXPECT_EQ(notified, 5);
  EXPECT_EQ(statuses,
            (std::vector<AnimationStatus>{AnimationStatus::forward, AnimationStatus::completed}));
}

TEST_F(AnimationTest, ReverseUsesTheReverseDurationAndAnimateToTheRemainingFraction) {
  // The arguments are the forward duration, the reverse duration, the lower and upper bounds and
  // the start value. Starting at the upper bound makes the status completed before anything has
  // run.
  AnimationController c(vsync, milliseconds(200), milliseconds(100), 0.0, 1.0, 1.0);
  EXPECT_EQ(c.status(), AnimationStatus::completed);
  std::vector<AnimationStatus> statuses;
  recordStatuses(c, statuses);
  c.reverse().ignore();
  frame(0);
  frame(50);
  // The reverse run uses its own 100 ms: 50 ms in, the value is 1 - 50/100 = 0.5. With the forward
  // duration it would be 0.75.
  EXPECT_DOUBLE_EQ(c.value(), 0.5);
  EXPECT_EQ(c.status(), AnimationStatus::reverse);
  frame(100);
  EXPECT_EQ(c.status(), AnimationStatus::dismissed);
  EXPECT_EQ(statuses,
            (std::vector<AnimationStatus>{AnimationStatus::reverse, AnimationStatus::dismissed}));

  // Half the range takes half the duration.
  c.animateTo(0.5).ignore();
  // Going from 0 to 0.5 is half the range, so the run lasts 100 of the forward 200 ms. It starts
  // at 200, is halfway at 250 with 0.25, and ends at 300.
  frame(200);
  frame(250);
  EXPECT_DOUBLE_EQ(c.value(), 0.25);
  frame(300);
  EXPECT_DOUBLE_EQ(c.value(), 0.5);
  EXPECT_EQ(c.status(),
            AnimationStatus::completed);  // a run forward ends "completed" wherever it stops

  // From a given value, and with an explicit duration and curve.
  c.forward(0.0).ignore();
  // The start value given to forward is applied at once, before any frame.
  EXPECT_EQ(c.value(), 0.0);
  // This replaces the forward run that was just started. The explicit 100 ms applies, so the frame
  // at 450 is halfway and the value is the curve at 0.5.
  c.animateTo(1.0, milliseconds(100), Curves::easeIn).ignore();
  frame(400);
  frame(450);
  EXPECT_DOUBLE_EQ(c.value(), Curves::easeIn.transform(0.5));
}

TEST_F(AnimationTest, CurvedAnimationsAndTweensFollowTheController) {
  auto c = controller(100);
  auto curved = std::make_shared<ui::CurvedAnimation>(c, Curves::easeInOut, Curves::decelerate);
  // The offset's vertical part runs from 1 to 0, so at 0.3 it is 0.7, and the reversed animation
  // shows the same number.
  auto offset = ui::Tween<ui::Offset>({0, 1}, {0, 0}).animate(c);
  // In a chain the curve is applied first and the outer tween maps its result: 10 + 10 *
  // ease(0.3).
  auto chained = ui::Tween<double>(10, 20).chain(ui::CurveTween(Curves::ease))->animate(c);
  // The colour is driven by the curved animation and not by the controller, so the expected colour
  // is mixed at the curved value.
  auto color = ui::ColorTween(ui::Color(0xFF000000), ui::Color(0xFFFFFFFF)).animate(curved);
  auto reversed = std::make_shared<ui::ReverseAnimation>(c);

  c->forward().ignore();
  frame(0);
  frame(30);
  EXPECT_DOUBLE_EQ(curved->value(), Curves::easeInOut.transform(0.3));
  EXPECT_DOUBLE_EQ(offset->value().dy, 0.7);
  EXPECT_DOUBLE_EQ(chained->value(), 10 + 10 * Curves::ease.transform(0.3));
  EXPECT_EQ(color->value(),
            ui::Color::lerp(ui::Color(0xFF000000), ui::Color(0xFFFFFFFF), curved->value()));
  EXPECT_DOUBLE_EQ(reversed->value(), 0.7);
  EXPECT_EQ(reversed->status(), AnimationStatus::reverse);
  EXPECT_EQ(offset->status(), AnimationStatus::forward);

  // The reverse curve is used for a run that starts in reverse, and only then.
  frame(100);
  EXPECT_EQ(reversed->status(), AnimationStatus::dismissed);
  c->reverse().ignore();
  frame(200);
  // The reverse run began at 200 from 1.0, so 40 ms later the controller is at 0.6, and the
  // decelerate curve is applied to that.
  frame(240);
  EXPECT_DOUBLE_EQ(curved->value(), Curves::decelerate.transform(0.6));
  c->forward().ignore();  // turning around mid-run keeps the reverse curve until the run ends
  frame(250);
  // The new forward run has its time zero at 250 and starts from 0.6, so 10 ms later it is at 0.7.
  // The sum need not be exactly the double 0.7, hence the small tolerance. The remaining 0.4 takes
  // 40 ms, so the frame at 300 is past the end.
  frame(260);
  EXPECT_NEAR(curved->value(), Curves::decelerate.transform(0.7), 1e-12);
  frame(300);
  EXPECT_EQ(curved->value(), 1.0);
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  // No frame runs between these two calls, so the value is still 1.0 when forward is asked for.
  c->reverse().ignore();
  c->forward().ignore();
  frame(400);
  frame(400 + 10);
  EXPECT_DOUBLE_EQ(c->value(), 1.0);  // already at the end: forward completes at once

  // Listeners through derived animations land on the controller; their handles stay valid
  // after the derived animation is gone.
  int calls = 0;
  ui::ListenerHandle handle = curved->listen([&] { ++calls; });
  std::vector<AnimationStatus> mirrored;
  ui::ListenerHandle statusHandle =
      reversed->listenStatus([&](AnimationStatus s) { mirrored.push_back(s); });
  curved.reset();
  color.reset();
  reversed.reset();
  c->setValue(0.5);
  c->setValue(0.0);
  EXPECT_EQ(calls, 2);
  // The controller went forward, then dismissed; mirrored, that is reverse, then completed.
  EXPECT_EQ(mirrored,
            (std::vector<AnimationStatus>{AnimationStatus::reverse, AnimationStatus::completed}));
  // Resetting the handles is what removes the listeners. The next value change must leave both
  // counts as they were.
  handle.reset();
  statusHandle.reset();
  c->setValue(1.0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(mirrored.size(), 2u);
}

TEST_F(AnimationTest, RepeatRunsForeverAndCanBeStoppedAtOnce) {
  auto c = controller(100);
  std::vector<AnimationStatus> statuses;
  recordStatuses(*c, statuses);
  bool done = false;
  // With true the run goes back and forth, 100 ms each way. At 150 it is halfway down, at 0.5. At
  // 225 it is 25 ms into the third leg, at 0.25 and going forward again.
  c->repeat(true).then([&] { done = true; });
  frame(0);
  frame(50);
  EXPECT_DOUBLE_EQ(c->value(), 0.5);
  frame(150);
  EXPECT_DOUBLE_EQ(c->value(), 0.5);
  EXPECT_EQ(c->status(), AnimationStatus::reverse);
  frame(225);
  EXPECT_DOUBLE_EQ(c->value(), 0.25);
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  EXPECT_TRUE(c->isAnimating());
  c->stop();
  loop.flush();
  // Stopping does not complete the future, even after a flush, so code that waits on a repeat is
  // not told that it ended.
  EXPECT_FALSE(done);
  EXPECT_FALSE(c->isAnimating());
  EXPECT_EQ(statuses,
            (std::vector<AnimationStatus>{AnimationStatus::forward, AnimationStatus::reverse,
                                          AnimationStatus::forward}));

  // Repeating, then stopping at once, leaves a fresh controller where it was.
  auto press = controller(180);
  press->repeat().ignore();
  press->stop();
  EXPECT_EQ(press->value(), 0.0);
  EXPECT_FALSE(press->isAnimating());
  // The stop comes before any frame has run, so it must also withdraw the frame callback that
  // repeat registered.
  EXPECT_EQ(binding.transientCallbackCount(), 0);
  press->forward().ignore();
  frame(1000);
  // 90 of 180 ms gives 0.5: the earlier repeat leaves no time or offset behind in the new run.
  frame(1090);
  EXPECT_DOUBLE_EQ(press->value(), 0.5);
}

TEST_F(AnimationTest, StoppingOrReplacingARunLeavesItsFutureUncompleted) {
  auto c = controller(100);
  std::vector<std::string> ended;
  // Three runs end in three ways: the first is stopped, the second is replaced before it gets a
  // frame, and the third runs to its end. Only the third may report.
  c->forward().then([&] { ended.push_back("first"); });
  frame(0);
  frame(40);
  c->stop();
  EXPECT_DOUBLE_EQ(c->value(), 0.4);
  // Stopping midway keeps the status of the run's direction, so isAnimating, and not the status,
  // tells whether the controller is moving.
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  c->forward().then([&] { ended.push_back("second"); });
  c->reverse().then([&] { ended.push_back("third"); });
  frame(100);
  // The reverse run starts from 0.4, so it needs only 40 of the 100 ms and is over at 140.
  frame(140);
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);
  loop.flush();
  EXPECT_EQ(ended, (std::vector<std::string>{"third"}));

  // No duration: the value jumps and the future is already complete.
  auto zero = controller(0);
  auto f = zero->forward();
  EXPECT_TRUE(f.isCompleted());
  EXPECT_EQ(zero->status(), AnimationStatus::completed);
}

TEST_F(AnimationTest, DisposeStopsTheTickerAndLaterUseIsAStateError) {
  auto c = controller(100);
  int calls = 0;
  c->addListener([&] { ++calls; });
  c->forward().ignore();
  frame(0);
  frame(50);
  EXPECT_EQ(binding.transientCallbackCount(), 1);
  c->dispose();
  EXPECT_FALSE(c->isAnimating());
  EXPECT_EQ(binding.transientCallbackCount(), 0);
  frame(100);
  // The frames at 0 and 50 each notified once. The frame at 100 comes after dispose and must not
  // reach the listener.
  EXPECT_EQ(calls, 2);
  EXPECT_DOUBLE_EQ(c->value(), 0.5);  // still readable

  std::vector<std::function<void()>> uses = {
      [&] { c->forward().ignore(); },
      [&] { c->reverse().ignore(); },
      [&] { c->animateTo(1).ignore(); },
      [&] { c->repeat().ignore(); },
      [&] { c->stop(); },
      [&] { c->reset(); },
      [&] { c->setValue(0.1); },
      [&] { c->addListener([] {}); },
      [&] { c->dispose(); },
  };
  // Each entry must throw, including the second dispose, so an owner has to dispose exactly once.
  for (std::size_t i = 0; i < uses.size(); ++i) EXPECT_THROW(uses[i](), runtime::StateError) << i;
}

TEST_F(AnimationTest, ListenersMayDisposeOrDestroyTheControllerMidFrame) {
  auto c = controller(100);
  // The controller is disposed from inside its own status notification, while the frame's tick is
  // still on the stack. The tick must cope with that when the listener returns.
  c->addStatusListener([&](AnimationStatus s) {
    if (s == AnimationStatus::completed) c->dispose();
  });
  c->forward().ignore();
  frame(0);
  frame(100);
  EXPECT_TRUE(c->isDisposed());

  // A unique pointer makes the reset in the listener destroy the controller for real, with no
  // other owner to keep it alive.
  auto owned = std::make_unique<AnimationController>(vsync, milliseconds(100));
  owned->addListener([&] {
    // At 200 the value is 0 and nothing happens. At 260 it is 0.6, and the controller is destroyed
    // while it is notifying. The listener touches nothing of it afterwards.
    if (owned->value() >= 0.5) owned.reset();
  });
  owned->forward().ignore();
  frame(200);
  frame(260);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(binding.transientCallbackCount(), 0);
}

TEST_F(AnimationTest, ListenerErrorsAreReportedAndTheAnimationGoesOn) {
  std::vector<std::string> libraries;
  auto previous =
      ui::setErrorHook([&](const ui::ErrorDetails& d) { libraries.push_back(d.library); });
  auto c = controller(100);
  c->addListener([] { throw runtime::StateError("bad listener"); });
  c->addStatusListener([](AnimationStatus) { throw runtime::StateError("bad status listener"); });
  c->forward().ignore();
  frame(0);
  frame(100);
  // The hook is shared state and holds a reference to the local vector, so the earlier hook goes
  // back before the vector is destroyed.
  ui::setErrorHook(std::move(previous));
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  EXPECT_EQ(libraries.size(), 4u);  // 2 ticks + 2 status changes
  EXPECT_EQ(libraries.front(), "animation library");
}

TEST_F(AnimationTest, BadArgumentsAreClearErrors) {
  // Bounds or ranges the wrong way round, negative or zero times, numbers that are not finite and
  // a null parent are all rejected. NaN needs a check of its own, because every ordered comparison
  // with it is false and a plain range test would let it through.
  std::vector<std::function<void()>> cases = {
      [&] { AnimationController(vsync, milliseconds(100), std::nullopt, 1.0, 0.0); },
      [&] { AnimationController(vsync, milliseconds(-1)); },
      [&] { AnimationController(vsync, milliseconds(100), std::nullopt, 0.0, 1.0, NAN); },
      [&] { controller(100)->setValue(NAN); },
      [&] { controller(100)->animateTo(INFINITY).ignore(); },
      [&] { controller(100)->repeat(false, milliseconds(0)).ignore(); },
      [&] { controller(100)->repeat(false, std::nullopt, 0.5, 0.2).ignore(); },
      [&] { ui::CurvedAnimation(nullptr, Curves::ease); },
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_THROW(cases[i](), runtime::ArgumentError) << i;
  // No duration anywhere.
  AnimationController noDuration(vsync);
  // A missing duration is an error of the controller's state and not of an argument. It is thrown
  // by the call itself and not passed through the future.
  EXPECT_THROW(noDuration.forward().ignore(), runtime::StateError);
  EXPECT_THROW(noDuration.repeat().ignore(), runtime::StateError);
}

TEST_F(AnimationTest, UnboundedControllersGoPastOne) {
  // No upper bound stops the value at 1: going from 0 to 300 in 300 ms moves one unit per
  // millisecond.
  auto c = AnimationController::unbounded(vsync, 0.0);
  c->animateTo(300, milliseconds(300)).ignore();
  frame(0);
  frame(100);
  EXPECT_DOUBLE_EQ(c->value(), 100.0);
  frame(300);
  EXPECT_DOUBLE_EQ(c->value(), 300.0);
  c->setValue(-1e6);
  EXPECT_EQ(c->value(), -1e6);
  ui::AlwaysStoppedAnimation<double> stopped(0.5);
  EXPECT_EQ(stopped.value(), 0.5);
  // The value can't change, so there is nothing to listen to, and the handle that comes back is
  // empty.
  EXPECT_FALSE(stopped.listen([] {}));
}

TEST(AnimationAutomaticFramesTest, AControllerRunsOnTheFakeClock) {
  runtime::testing::FakeLoop loop;
  ui::SchedulerBinding binding;
  TestVSync vsync;
  AnimationController c(vsync, milliseconds(200));
  c.forward().ignore();
  // Frames come every 16 ms here. The next 96 ms hold six of them, and 96/200 is 0.48.
  loop.advance(milliseconds(16));  // first frame: the run's time zero
  EXPECT_EQ(c.value(), 0.0);
  loop.advance(milliseconds(96));  // six frames later
  EXPECT_DOUBLE_EQ(c.value(), 0.48);
  loop.advance(milliseconds(200));
  EXPECT_EQ(c.status(), AnimationStatus::completed);
  // Once the run is over, neither a frame nor a timer may remain, or an idle program would keep
  // waking up.
  EXPECT_FALSE(binding.hasScheduledFrame());
  EXPECT_EQ(loop.loop().pendingTimerCount(), 0u);
}

// An independent Bézier evaluation (Newton on x, then y) to check the toolkit's curves.
double bezierReference(double a, double b, double c, double d, double x) {
  // One coordinate of a cubic Bézier whose ends are fixed at 0 and 1, so the term of the first end
  // point drops out. It serves for x and for y.
  auto bez = [](double p1, double p2, double s) {
    return 3 * p1 * (1 - s) * (1 - s) * s + 3 * p2 * (1 - s) * s * s + s * s * s;
  };
  double s = x;
  for (int i = 0; i < 50; ++i) {
    double dx = 3 * a * (1 - s) * (1 - s) + 6 * (c - a) * (1 - s) * s + 3 * (1 - c) * s * s;
    // Where x hardly changes with s, the division below would throw the estimate far off, so the
    // search stops there.
    if (std::fabs(dx) < 1e-12) break;
    s -= (bez(a, c, s) - x) / dx;
  }
  return bez(b, d, s);
}

TEST(CurvesTest, KnownPoints) {
  struct Case {
    const char* name;
    const ui::Curve& curve;
    double t;
    double expected;
    double tolerance;
  };
  // Bézier curves are allowed 2e-3, while the others must match to 1e-12 or better. Values may
  // pass 1: elasticOut at 0.2 expects 0.25 * sin(pi/2) + 1 = 1.25.
  const Case cases[] = {
      {"linear", Curves::linear, 0.3, 0.3, 0},
      {"decelerate", Curves::decelerate, 0.25, 1 - 0.75 * 0.75, 1e-15},
      {"decelerate", Curves::decelerate, 0.5, 0.75, 1e-15},
      {"ease", Curves::ease, 0.5, 0.8024033877399112, 2e-3},
      {"easeIn", Curves::easeIn, 0.5, bezierReference(0.42, 0, 1, 1, 0.5), 2e-3},
      {"easeOut", Curves::easeOut, 0.5, bezierReference(0, 0, 0.58, 1, 0.5), 2e-3},
      {"easeInOut", Curves::easeInOut, 0.5, 0.5, 2e-3},
      {"fastOutSlowIn", Curves::fastOutSlowIn, 0.3, bezierReference(0.4, 0, 0.2, 1, 0.3), 2e-3},
      {"easeOutCubic", Curves::easeOutCubic, 0.2, bezierReference(0.215, 0.61, 0.355, 1, 0.2),
       2e-3},
      {"easeInOutCubic", Curves::easeInOutCubic, 0.7, bezierReference(0.645, 0.045, 0.355, 1, 0.7),
       2e-3},
      {"bounceOut", Curves::bounceOut, 0.5, 0.765625, 1e-12},
      {"elasticOut", Curves::elasticOut, 0.5, 1.0, 1e-12},
      {"elasticOut", Curves::elasticOut, 0.1, 1.0, 1e-12},
      {"elasticOut", Curves::elasticOut, 0.2,
       std::pow(2.0, -2.0) * std::sin(0.1 * 2 * std::numbers::pi / 0.4) + 1, 1e-12},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.curve.transform(c.t), c.expected, c.tolerance) << c.name << " at " << c.t;
    // The ends must be exact for every curve, whatever its tolerance, so that a finished animation
    // lands on its target.
    EXPECT_EQ(c.curve.transform(0.0), 0.0) << c.name;
    EXPECT_EQ(c.curve.transform(1.0), 1.0) << c.name;
  }

  ui::Interval interval(0.25, 0.75, Curves::decelerate);
  EXPECT_EQ(interval.transform(0.1), 0.0);
  // 0.5 is halfway between 0.25 and 0.75, so the inner curve gets 0.5 and gives 0.75.
  EXPECT_DOUBLE_EQ(interval.transform(0.5), 0.75);
  EXPECT_EQ(interval.transform(0.9), 1.0);
  // An interval of no length becomes a step, with the point itself on the upper side. Scaling by
  // its length would divide by zero.
  ui::Interval step(0.5, 0.5);
  EXPECT_EQ(step.transform(0.4), 0.0);
  EXPECT_EQ(step.transform(0.5), 1.0);
  EXPECT_DOUBLE_EQ(Curves::decelerate.flipped()->transform(0.25),
                   1 - Curves::decelerate.transform(0.75));
  EXPECT_EQ(ui::Threshold(0.5).transform(0.49), 0.0);
  ui::Cubic custom(0.3, 0.0, 0.7, 1.0);
  // The control points mirror each other, so the curve passes through its centre: at s = 0.5 both
  // x and y are 0.5.
  EXPECT_NEAR(custom.transform(0.5), 0.5, 2e-3);

  // Input outside 0 to 1 is an error and is not clamped, and intervals check their bounds when
  // they are built.
  EXPECT_THROW(Curves::ease.transform(1.5), runtime::ArgumentError);
  EXPECT_THROW(Curves::ease.transform(NAN), runtime::ArgumentError);
  EXPECT_THROW(ui::Interval(0.6, 0.4), runtime::ArgumentError);
  EXPECT_THROW(ui::Interval(-0.1, 0.4), runtime::ArgumentError);
}

}  // namespace
