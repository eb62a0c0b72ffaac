/*
 * Checks the order and the times at which the loop runs microtasks, timers and posted tasks, and
 * where their errors end up. Most tests create a FakeLoop first, schedule work through the static
 * calls, then drive it with flush or advance, so no real time passes. The last test runs a real
 * loop to show that it stops by itself. Errors that no zone handler takes collect in the FakeLoop
 * and must be taken before it is destroyed.
 */
#include "platform/runtime/event_loop.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/zone.hpp"

namespace runtime {
namespace {

using testing::FakeLoop;

TEST(EventLoop, MicrotasksRunBeforeTimersAndInOrder) {
  FakeLoop fake;
  std::vector<std::string> order;
  // Scheduled first but expected last: a timer due at once still waits until the microtasks are
  // drained, including micro3, which is added while they run.
  Timer::run(Duration(0), [&] { order.push_back("timer"); });
  scheduleMicrotask([&] {
    order.push_back("micro1");
    scheduleMicrotask([&] { order.push_back("micro3"); });
  });
  scheduleMicrotask([&] { order.push_back("micro2"); });
  fake.flush();
  EXPECT_EQ(order, (std::vector<std::string>{"micro1", "micro2", "micro3", "timer"}));
}

TEST(EventLoop, TimersFireAtTheirFakeTimes) {
  FakeLoop fake;
  const Instant start = fake.now();
  std::vector<std::pair<std::string, Duration>> fired;
  auto record = [&](std::string name) {
    // The name is copied because record's parameter is gone by the time the timer fires; fired,
    // fake and start live as long as the test.
    return [&, name] { fired.emplace_back(name, fake.now() - start); };
  };
  Timer::run(milliseconds(10), record("10ms"));
  // A plain Duration counts microseconds, so this is due long before the 10 ms timers created
  // around it.
  Timer::run(Duration(300), record("300us"));
  Timer::run(milliseconds(200), record("200ms"));
  Timer::run(milliseconds(10), record("10ms-second"));

  fake.advance(Duration(299));
  EXPECT_TRUE(fired.empty());
  fake.advance(Duration(1));
  ASSERT_EQ(fired.size(), 1u);
  // One advance passes several due times. Each callback must see its own due time as now, not the
  // end of the jump, and equal due times keep their order of creation.
  fake.advance(milliseconds(500));
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[0], std::make_pair(std::string("300us"), Duration(300)));
  EXPECT_EQ(fired[1], std::make_pair(std::string("10ms"), milliseconds(10)));
  EXPECT_EQ(fired[2], std::make_pair(std::string("10ms-second"), milliseconds(10)));
  EXPECT_EQ(fired[3], std::make_pair(std::string("200ms"), milliseconds(200)));
  // The clock ends where the advances add up to, 299 + 1 microseconds and 500 ms, not at the last
  // timer.
  EXPECT_EQ(fake.now() - start, milliseconds(500) + Duration(300));
}

TEST(EventLoop, CancelledAndPeriodicTimers) {
  FakeLoop fake;
  int oneShot = 0;
  Timer t = Timer::run(milliseconds(5), [&] { ++oneShot; });
  EXPECT_TRUE(t.isActive());
  t.cancel();
  EXPECT_FALSE(t.isActive());

  std::vector<std::int64_t> ticks;
  // The callback receives its own timer, so it can stop itself. The tick count is already 1 in the
  // first call; cancelling at 3 leaves three ticks although a second has room for ten.
  Timer::periodic(milliseconds(100), [&](Timer& self) {
    ticks.push_back(self.tick());
    if (self.tick() == 3) self.cancel();
  });
  fake.advance(seconds(1));
  EXPECT_EQ(oneShot, 0);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(fake.loop().pendingTimerCount(), 0u);
}

TEST(EventLoop, TimerHandlesOutliveTheirLoop) {
  Timer oneShot;
  Timer periodic;
  {
    EventLoop loop(std::make_shared<FakeClock>());
    EventLoop::Scope scope(loop);
    oneShot = Timer::run(milliseconds(5), [] {});
    periodic = Timer::periodic(milliseconds(5), [](Timer&) {});
    EXPECT_TRUE(oneShot.isActive());
  }
  // The loop and its tasks are gone: the handles read nothing freed.
  EXPECT_FALSE(oneShot.isActive());
  EXPECT_FALSE(periodic.isActive());
  oneShot.cancel();
  periodic.cancel();

  // A timer cancelled while its loop tears down (its owner dies with a pending task).
  {
    EventLoop loop(std::make_shared<FakeClock>());
    EventLoop::Scope scope(loop);
    // The second timer's closure owns a pointer whose deleter cancels the first timer; a
    // shared_ptr runs its deleter even for nullptr. Destroying the loop drops that closure, so
    // cancel is called in the middle of the teardown.
    auto held = std::make_shared<Timer>(Timer::run(seconds(1), [] {}));
    Timer::run(seconds(2), [cancelOnDrop = std::shared_ptr<void>(
                                nullptr, [held](void*) { held->cancel(); })] {});
  }
}

TEST(EventLoop, TimerCallbacksRunInTheirZoneAndErrorsGoToItsHandler) {
  FakeLoop fake;
  std::vector<std::string> caught;
  // The guarded call has returned long before the timer fires, so the timer itself must remember
  // the zone it was created in.
  runZonedGuarded([&] { Timer::run(milliseconds(1), [] { throw StateError("boom"); }); },
                  [&](std::exception_ptr e) { caught.push_back(errorText(e)); });
  fake.advance(milliseconds(1));
  EXPECT_EQ(caught, (std::vector<std::string>{"Bad state: boom"}));
  EXPECT_TRUE(fake.uncaughtErrors().empty());
}

// The failure is reported when the FakeLoop is destroyed, not by flush or advance. That is why
// each one lives inside the checked statement.
TEST(FakeLoop, AnErrorNobodyTookFailsTheTestThatLeftIt) {
  // A failed future nobody awaits, and a throw in a timer outside any guarded zone.
  EXPECT_NONFATAL_FAILURE(
      {
        FakeLoop fake;
        auto unawaited = Future<int>::error(StateError("left behind"));
        fake.flush();
      },
      "Bad state: left behind");
  EXPECT_NONFATAL_FAILURE(
      {
        FakeLoop fake;
        Timer::run(milliseconds(1), [] { throw FormatException("bad timer"); });
        fake.advance(milliseconds(1));
      },
      "bad timer");

  // Taken errors, one at a time or all at once, fail nothing.
  FakeLoop fake;
  auto first = Future<int>::error(StateError("one"));
  auto second = Future<int>::error(StateError("two"));
  fake.flush();
  // The single form takes the oldest error, the plural form takes the rest as texts, and with none
  // left the single form gives a null pointer.
  EXPECT_EQ(errorText(fake.takeUncaughtError()), "Bad state: one");
  EXPECT_EQ(fake.takeUncaughtErrors(), (std::vector<std::string>{"Bad state: two"}));
  EXPECT_EQ(fake.takeUncaughtError(), nullptr);
}

TEST(EventLoop, PostedTasksFromOtherThreadsRun) {
  FakeLoop fake;
  int ran = 0;
  // Only the posting happens on the worker. Joining first makes sure the task is queued before
  // flush runs it on this thread.
  std::thread worker([&] { fake.loop().post([&] { ++ran; }); });
  worker.join();
  fake.flush();
  EXPECT_EQ(ran, 1);
}

TEST(EventLoop, RealLoopRunsUntilIdle) {
  EventLoop loop;
  EventLoop::Scope scope(loop);
  int ran = 0;
  Timer::run(Duration(300), [&] { ++ran; });
  // Returns once the timer has fired and nothing is pending; a loop that missed this would hang
  // the test.
  loop.run();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace runtime
