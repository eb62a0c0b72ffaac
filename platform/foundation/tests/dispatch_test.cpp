/*
 * Tests the dispatch queues, groups and semaphores, with the main queue on a fake-clock loop and
 * the global queue on real threads. Where work comes back from another thread, a keep-alive holds
 * main.run() open until the last task releases it. The waits of ten seconds are only upper bounds
 * for a failing run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/dispatch_group.hpp"
#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/tests/test_support.hpp"
#include "platform/runtime/errors.hpp"

namespace foundation {
namespace {

using testing::MainLoop;

TEST(DispatchQueueTest, MainQueueRunsOnTheBoundLoopInOrderAlsoWhenSentFromAnotherThread) {
  MainLoop main;
  std::vector<int> order;
  const auto loopThread = std::this_thread::get_id();
  bool onLoopThread = true;
  // Taken before the thread starts; otherwise run() could find nothing to do and return before the
  // first task is sent.
  auto keep = DispatchQueue::main().keepAlive();
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) {
      DispatchQueue::main().async([&, i] {
        onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
        order.push_back(i);
      });
    }
    // Sent last, so in a queue that keeps its order the loop is released only after the three
    // numbers are in.
    DispatchQueue::main().async([&] { keep.reset(); });
  });
  main.run();
  other.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(onLoopThread);
}

// The fake clock puts both sides of the deadline under test: not yet at 499 ms, fired at 500.
TEST(DispatchQueueTest, AsyncAfterOnMainFollowsTheLoopClock) {
  MainLoop main;
  bool fired = false;
  DispatchQueue::main().asyncAfter(runtime::milliseconds(500), [&] { fired = true; });
  main.fake().flush();
  main.fake().advance(runtime::milliseconds(499));
  EXPECT_FALSE(fired);
  main.fake().advance(runtime::milliseconds(1));
  EXPECT_TRUE(fired);
}

TEST(DispatchQueueTest, WithoutABindingOnlyTheFirstThreadReachesItsLoop) {
  runtime::testing::FakeLoop loop;
  bool fromMainThread = false;
  bool fromOtherThread = false;
  DispatchQueue::main().async([&] { fromMainThread = true; });
  std::thread other([&] { DispatchQueue::main().async([&] { fromOtherThread = true; }); });
  // Joined before the flush, so a task that had wrongly been queued would run and be noticed.
  other.join();
  loop.flush();
  EXPECT_TRUE(fromMainThread);
  EXPECT_FALSE(fromOtherThread) << "dropped: no loop is bound as main";
}

// The second task can signal only if the queue outlives the exception of the first.
TEST(DispatchQueueTest, AThrowingTaskDoesNotStopTheQueue) {
  DispatchSemaphore done(0);
  DispatchQueue::global().async([] { throw runtime::StateError("boom"); });
  DispatchQueue::global().async([&] { done.signal(); });
  EXPECT_TRUE(done.wait(std::chrono::seconds(10)));
}

TEST(DispatchGroupTest, NotifyRunsOnceWhenEveryTaskHasLeft) {
  MainLoop main;
  DispatchGroup group;
  std::atomic<int> finished{0};
  int notified = 0;
  // Held through a shared pointer, so copies of the callback share one keep-alive and a single
  // reset releases it.
  auto keep = std::make_shared<DispatchQueue::KeepAlive>(DispatchQueue::main().keepAlive());
  for (int i = 0; i < 8; ++i) {
    group.async(DispatchQueue::global(), [&] { ++finished; });
  }
  group.notify(DispatchQueue::main(), [&, keep] {
    ++notified;
    EXPECT_EQ(finished.load(), 8);
    keep->reset();
  });
  main.run();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(group.wait(std::chrono::milliseconds(0)));
}

// The refused leave() must not change the count. Had it gone to -1, the enter() after it would
// bring it to 0 and the short wait would succeed.
TEST(DispatchGroupTest, UnbalancedLeaveIsAnErrorNotACrash) {
  DispatchGroup group;
  EXPECT_THROW(group.leave(), runtime::StateError);
  group.enter();
  EXPECT_FALSE(group.wait(std::chrono::milliseconds(1)));
  group.leave();
  EXPECT_TRUE(group.wait());
}

// The first wait uses up the initial 1 and the second times out without taking anything, so a
// single signal is enough for the third.
TEST(DispatchSemaphoreTest, CountsSignalsAndTimesOut) {
  DispatchSemaphore semaphore(1);
  EXPECT_TRUE(semaphore.wait(std::chrono::milliseconds(0)));
  EXPECT_FALSE(semaphore.wait(std::chrono::milliseconds(1)));
  std::thread signaller([&] { semaphore.signal(); });
  EXPECT_TRUE(semaphore.wait(std::chrono::seconds(10)));
  signaller.join();
  EXPECT_THROW(DispatchSemaphore(-1), runtime::ArgumentError);
}

}  // namespace
}  // namespace foundation
