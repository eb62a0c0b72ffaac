/*
 * Drives the frame scheduler and its tickers with a fake loop, so that time moves only when a test
 * says so. The fixture uses the manual policy and runs each frame itself with a chosen time stamp;
 * the automatic tests advance the loop's clock and watch when frames come. Within a frame,
 * transient callbacks run first, then persistent ones, then post-frame ones, and tickers tick in
 * the transient phase. Tickers use the current binding, so a binding has to exist before a ticker
 * starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scheduler/ticker.hpp"

namespace {

using runtime::Duration;
using runtime::milliseconds;
using ui::FramePolicy;
using ui::SchedulerBinding;
using ui::SchedulerPhase;
using ui::Ticker;

class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() { binding.setFramePolicy(FramePolicy::manual); }
  void frame(int ms) { binding.runFrame(milliseconds(ms)); }

  // Declared before the binding, so the loop is there when the binding is built and outlives it.
  runtime::testing::FakeLoop loop;
  SchedulerBinding binding;
};

TEST_F(SchedulerTest, TickerElapsedFollowsFrameTimeStamps) {
  std::vector<Duration> ticks;
  Ticker ticker([&](Duration elapsed) { ticks.push_back(elapsed); });
  EXPECT_FALSE(binding.hasScheduledFrame());
  auto done = ticker.start();
  EXPECT_TRUE(ticker.isActive());
  EXPECT_TRUE(binding.hasScheduledFrame());
  frame(100);
  frame(116);
  frame(150);
  // Elapsed time counts from the first frame after the start, not from start() itself: 100 - 100 =
  // 0, 116 - 100 = 16, 150 - 100 = 50.
  EXPECT_EQ(ticks, (std::vector<Duration>{milliseconds(0), milliseconds(16), milliseconds(50)}));
  // An active ticker asks for another frame after each tick, which is what keeps an animation
  // going.
  EXPECT_TRUE(binding.hasScheduledFrame());

  bool completed = false;
  done.then([&] { completed = true; });
  ticker.stop();
  // The completion is looked for only after the loop has run its pending work, so do not expect it
  // straight after stop().
  loop.flush();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(ticker.isActive());
  EXPECT_EQ(binding.transientCallbackCount(), 0);
  frame(200);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(SchedulerTest, TickerRules) {
  int ticks = 0;
  Ticker ticker([&](Duration) { ++ticks; });
  auto first = ticker.start();
  // Starting a ticker that is already active is an error, not a restart.
  EXPECT_THROW(ticker.start(), runtime::StateError);

  // A canceled stop leaves the future uncompleted.
  bool completed = false;
  first.then([&] { completed = true; });
  ticker.stop(true);
  loop.flush();
  EXPECT_FALSE(completed);

  // Muted: still active, not called, and its time keeps running.
  std::vector<Duration> elapsed;
  Ticker timed([&](Duration e) { elapsed.push_back(e); });
  timed.start().ignore();
  frame(0);
  timed.setMuted(true);
  EXPECT_TRUE(timed.isActive());
  EXPECT_FALSE(timed.isTicking());
  frame(16);
  timed.setMuted(false);
  frame(48);
  // The frame at 16 falls in the muted stretch and gives no tick. The next value is 48 - 0 = 48; a
  // clock that paused while muted would show less.
  EXPECT_EQ(elapsed, (std::vector<Duration>{milliseconds(0), milliseconds(48)}));

  timed.dispose();
  EXPECT_FALSE(timed.isActive());
  // Disposal is final, unlike stop(): the ticker cannot be started again.
  EXPECT_THROW(timed.start(), runtime::StateError);
  EXPECT_EQ(binding.transientCallbackCount(), 0);
}

TEST_F(SchedulerTest, DestroyingAScheduledTickerCancelsItsCallback) {
  int ticks = 0;
  auto ticker = std::make_unique<Ticker>([&](Duration) { ++ticks; });
  ticker->start().ignore();
  EXPECT_EQ(binding.transientCallbackCount(), 1);
  ticker.reset();
  EXPECT_EQ(binding.transientCallbackCount(), 0);
  frame(16);
  EXPECT_EQ(ticks, 0);

  // A ticker whose callback destroys it.
  std::unique_ptr<Ticker> selfDestroying;
  // The ticker is destroyed while its own callback is still running, so the code that ticks must
  // not touch the object once the callback returns, nor schedule the next tick.
  selfDestroying = std::make_unique<Ticker>([&](Duration) { selfDestroying.reset(); });
  selfDestroying->start().ignore();
  frame(32);
  EXPECT_EQ(selfDestroying, nullptr);
  EXPECT_EQ(binding.transientCallbackCount(), 0);
}

TEST_F(SchedulerTest, ATickerStartedDuringAFrameCountsThatFrameAsItsStart) {
  std::vector<Duration> elapsed;
  Ticker ticker([&](Duration e) { elapsed.push_back(e); });
  // Persistent callbacks run after the transient ones, so a ticker started here is too late to
  // tick in the same frame. That frame still counts as its start, and the first value is 116 - 100
  // = 16 rather than 0.
  binding.addPersistentFrameCallback([&](Duration) {
    if (!ticker.isActive()) ticker.start().ignore();
  });
  frame(100);
  frame(116);
  EXPECT_EQ(elapsed, (std::vector<Duration>{milliseconds(16)}));
}

TEST_F(SchedulerTest, FramePhasesRunInOrderAndPostFrameCallbacksOnce) {
  std::vector<std::string> calls;
  binding.scheduleFrameCallback([&](Duration) {
    calls.push_back("transient");
    EXPECT_EQ(binding.schedulerPhase(), SchedulerPhase::transientCallbacks);
  });
  int persistent = binding.addPersistentFrameCallback([&](Duration ts) {
    // Durations count microseconds, so dividing by 1000 gives the frame's time in milliseconds, as
    // in "persistent 16".
    calls.push_back("persistent " + std::to_string(ts.count() / 1000));
    EXPECT_EQ(binding.schedulerPhase(), SchedulerPhase::persistentCallbacks);
  });
  binding.addPostFrameCallback([&](Duration) {
    calls.push_back("post");
    EXPECT_EQ(binding.schedulerPhase(), SchedulerPhase::postFrameCallbacks);
    // Added while post-frame callbacks run: waits for the next frame.
    binding.addPostFrameCallback([&](Duration) { calls.push_back("post 2"); });
  });
  frame(16);
  frame(32);
  // Persistent callbacks stay until removed; with this one gone the frame at 48 adds no call, yet
  // still moves the current time stamp.
  binding.removePersistentFrameCallback(persistent);
  frame(48);
  EXPECT_EQ(calls, (std::vector<std::string>{"transient", "persistent 16", "post", "persistent 32",
                                             "post 2"}));
  EXPECT_EQ(binding.schedulerPhase(), SchedulerPhase::idle);
  EXPECT_EQ(binding.currentFrameTimeStamp(), milliseconds(48));
}

TEST_F(SchedulerTest, CancelledCallbacksDoNotRunEvenWithinTheirFrame) {
  std::vector<std::string> calls;
  // Declared ahead and captured by reference, because the first callback has to be scheduled
  // before the second one's id exists.
  int second = 0;
  int first = binding.scheduleFrameCallback([&](Duration) {
    calls.push_back("first");
    binding.cancelFrameCallbackWithId(second);
  });
  second = binding.scheduleFrameCallback([&](Duration) { calls.push_back("second"); });
  int third = binding.scheduleFrameCallback([&](Duration) { calls.push_back("third"); });
  // Cancelled before the frame begins, whereas the second is cancelled from inside it, when the
  // run of callbacks is already under way.
  binding.cancelFrameCallbackWithId(third);
  EXPECT_NE(first, second);
  frame(16);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_EQ(binding.transientCallbackCount(), 0);
}

TEST_F(SchedulerTest, CallbackErrorsAreReportedAndTheFrameGoesOn) {
  std::vector<ui::ErrorDetails> errors;
  auto previous = ui::setErrorHook([&](const ui::ErrorDetails& d) { errors.push_back(d); });
  int ran = 0;
  binding.scheduleFrameCallback([](Duration) { throw std::runtime_error("tick failed"); });
  binding.scheduleFrameCallback([&](Duration) { ++ran; });
  binding.addPostFrameCallback([](Duration) { throw runtime::StateError("post failed"); });
  binding.addPostFrameCallback([&](Duration) { ++ran; });
  frame(16);
  // Put back before the checks: a failing ASSERT leaves the test at once, and the hook would then
  // refer to a destroyed local vector.
  ui::setErrorHook(std::move(previous));
  // One transient and one post-frame callback, each added after one that throws.
  EXPECT_EQ(ran, 2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].library, "scheduler library");
  // Errors arrive in the order of the phases, so the post-frame one is second.
  EXPECT_EQ(runtime::errorText(errors[1].exception), "Bad state: post failed");
  EXPECT_EQ(binding.schedulerPhase(), SchedulerPhase::idle);
}

TEST(SchedulerAutomaticTest, FramesRunOnTheSixteenMillisecondGridOfTheClock) {
  runtime::testing::FakeLoop loop;
  SchedulerBinding binding;
  EXPECT_EQ(&SchedulerBinding::instance(), &binding);
  std::vector<Duration> frames;
  binding.addPersistentFrameCallback([&](Duration ts) { frames.push_back(ts); });

  loop.advance(milliseconds(5));
  binding.scheduleFrame();
  binding.scheduleFrame();  // one request is enough
  EXPECT_TRUE(binding.hasScheduledFrame());
  loop.advance(milliseconds(10));
  // The clock stands at 5 + 10 = 15, one short of the slot at 16. The frame waits for the grid and
  // does not run 16 ms after the request, which would be at 21.
  EXPECT_TRUE(frames.empty());
  loop.advance(milliseconds(1));
  EXPECT_EQ(frames, (std::vector<Duration>{milliseconds(16)}));
  EXPECT_FALSE(binding.hasScheduledFrame());

  // Nothing requested: no frame.
  loop.advance(milliseconds(100));
  EXPECT_EQ(frames.size(), 1u);

  // Manual policy: a request only marks the frame as wanted.
  binding.setFramePolicy(FramePolicy::manual);
  binding.scheduleFrame();
  loop.advance(milliseconds(100));
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_TRUE(binding.hasScheduledFrame());
  // Back to automatic: the pending request runs at the next slot (t = 216 ms -> 224 ms).
  binding.setFramePolicy(FramePolicy::automatic);
  // From 216 the next multiple of 16 is 14 * 16 = 224, so 8 ms are just enough.
  loop.advance(milliseconds(8));
  EXPECT_EQ(frames, (std::vector<Duration>{milliseconds(16), milliseconds(224)}));
}

TEST(SchedulerAutomaticTest, BindingsNestAndTickersSurviveTheirBinding) {
  runtime::testing::FakeLoop loop;
  SchedulerBinding outer;
  auto ticker = std::make_unique<Ticker>([](Duration) {});
  {
    // The newest binding becomes the current one, and destroying it brings back the one before.
    SchedulerBinding inner;
    EXPECT_EQ(&SchedulerBinding::instance(), &inner);
    ticker->start().ignore();
    // The ticker was made under the outer binding but registers with the one that is current when
    // it starts.
    EXPECT_EQ(inner.transientCallbackCount(), 1);
  }
  EXPECT_EQ(&SchedulerBinding::instance(), &outer);
  // The ticker's binding is gone; stopping and destroying it must not touch it.
  ticker->stop();
  ticker.reset();
  loop.advance(milliseconds(50));
  EXPECT_EQ(outer.transientCallbackCount(), 0);
}

}  // namespace
