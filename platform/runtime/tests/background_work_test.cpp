/*
 * Tests how work run on worker threads gets its result back to the event loop that started it:
 * order, virtual time, errors, and loops that end or do not wait. Latches, not sleeps, force the
 * order of events between threads, so a broken rule may show as a hang instead of a failed check.
 * Callbacks run on the loop's thread, and so can fill plain vectors without a lock.
 */
#include "platform/runtime/background_work.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/zone.hpp"

namespace runtime {
namespace {

using testing::FakeLoop;

TEST(BackgroundWork, AFakeLoopDeliversInTheOrderStartedBeforeRunUntilIdleReturns) {
  // With a single worker the first job would block it for good, as the second could never run to
  // release it.
  ASSERT_GE(backgroundWorkerCount(), 2u);
  ASSERT_LE(backgroundWorkerCount(), 4u);
  FakeLoop fake;
  const Instant start = fake.now();
  const auto loopThread = std::this_thread::get_id();
  std::latch laterFinished(1);
  std::vector<std::string> delivered;
  std::vector<std::thread::id> workedOn;
  std::vector<std::thread::id> deliveredOn;
  // The first job is the last to finish: it waits until the second has done its work.
  auto first = runInBackground<std::string>([&] {
    laterFinished.wait();
    return std::string("first");
  });
  auto second = runInBackground<std::string>([&] {
    // Written before the count-down, so it is done before the first job can finish. Only this job
    // records its thread, hence the one entry expected below.
    workedOn.push_back(std::this_thread::get_id());
    laterFinished.count_down();
    return std::string("second");
  });
  for (auto* job : {&first, &second}) {
    job->then([&](const std::string& value) {
      delivered.push_back(value);
      deliveredOn.push_back(std::this_thread::get_id());
    });
  }
  // A job counts as pending until its result is delivered, so this holds even if the second has
  // already finished its work.
  EXPECT_EQ(fake.loop().pendingBackgroundWork(), 2u);
  fake.flush();
  EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(workedOn.size(), 1u);
  EXPECT_NE(workedOn[0], loopThread);
  EXPECT_EQ(deliveredOn, (std::vector<std::thread::id>{loopThread, loopThread}));
  EXPECT_EQ(fake.loop().pendingBackgroundWork(), 0u);
  // Background work takes no virtual time.
  EXPECT_EQ(fake.now(), start);
}

// Traces one advance of 10 ms: the first result arrives at 0, the timer fires at 5, and the job it
// starts is delivered at 5 as well, not at 10 where the advance ends.
TEST(BackgroundWork, ResultsComeBeforeTimersDueLaterAndAtTheTurnTheyWereStartedFor) {
  FakeLoop fake;
  const Instant start = fake.now();
  std::vector<std::pair<std::string, Duration>> events;
  Timer::run(milliseconds(5), [&] {
    events.emplace_back("timer", fake.now() - start);
    runInBackground<int>([] { return 2; }).then([&](int) {
      events.emplace_back("started by the timer", fake.now() - start);
    });
  });
  runInBackground<int>([] { return 1; }).then([&](int) {
    events.emplace_back("started first", fake.now() - start);
  });
  fake.advance(milliseconds(10));
  EXPECT_EQ(events, (std::vector<std::pair<std::string, Duration>>{
                        {"started first", Duration(0)},
                        {"timer", milliseconds(5)},
                        {"started by the timer", milliseconds(5)},
                    }));
}

// Each case starts the same work twice, once with catchError and once without, and expects the
// same text by both ways. The null function checks that missing work arrives as an error of the
// future too.
TEST(BackgroundWork, AnExceptionOfTheWorkIsTheFuturesErrorInTheZoneThatStartedIt) {
  const struct {
    const char* name;
    std::function<int()> work;
    std::string text;
  } cases[] = {
      {"state error", []() -> int { throw StateError("no picture"); }, "Bad state: no picture"},
      {"format exception", []() -> int { throw FormatException("cut short"); },
       "FormatException: cut short"},
      {"no work", nullptr, "Invalid argument(s): no background work to run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLoop fake;
    std::string awaited;
    std::vector<std::string> unawaited;
    runZonedGuarded(
        [&] {
          runInBackground<int>(c.work).catchError([&](std::exception_ptr e) {
            awaited = errorText(e);
            // catchError has to supply an int in place of the failed result.
            return 0;
          });
          // One that nobody listens to reaches the handler of the zone it was started in.
          runInBackground<int>(c.work);
        },
        [&](std::exception_ptr e) { unawaited.push_back(errorText(e)); });
    fake.flush();
    EXPECT_EQ(awaited, c.text);
    // Exactly one entry: an error that was caught must not reach the zone as well.
    EXPECT_EQ(unawaited, (std::vector<std::string>{c.text}));
  }
}

// The job is held until the loop is destroyed, and only then returns. The deleter of its result
// counts down the second latch, so the wait below ends only if the result is really destroyed; one
// kept somewhere would hang the test.
TEST(BackgroundWork, AResultWhoseLoopHasGoneIsDroppedOnTheWorker) {
  std::latch loopGone(1);
  std::latch resultDropped(1);
  bool delivered = false;
  {
    FakeLoop fake;
    runInBackground<std::shared_ptr<int>>([&] {
      loopGone.wait();
      // Both latches are declared outside the loop's block because the job and this deleter use
      // them after the loop has gone.
      return std::shared_ptr<int>(new int(7), [&](int* p) {
        delete p;
        resultDropped.count_down();
      });
    }).then([&](const std::shared_ptr<int>&) { delivered = true; });
  }
  loopGone.count_down();
  resultDropped.wait();
  EXPECT_FALSE(delivered);
}

// The first job is held while the second finishes, so delivery follows completion, not the order
// of starting.
TEST(BackgroundWork, ALoopThatDoesNotWaitDeliversEachResultAsItsJobFinishes) {
  FakeLoop fake;
  fake.loop().setWaitsForBackgroundWork(false);
  std::latch releaseFirst(1);
  std::vector<std::string> delivered;
  auto first = runInBackground<std::string>([&] {
    releaseFirst.wait();
    return std::string("first");
  });
  first.then([&](const std::string& value) { delivered.push_back(value); });
  runInBackground<std::string>([] {
    return std::string("second");
  }).then([&](const std::string& value) {
    delivered.push_back(value);
    fake.loop().stop();
  });
  // Nothing waits for the first job, which cannot finish yet.
  fake.flush();
  EXPECT_FALSE(first.isCompleted());
  // run() waits for background work: here until the second result stops it, unless it came in
  // during the flush.
  if (delivered.empty()) fake.loop().run();
  EXPECT_EQ(delivered, (std::vector<std::string>{"second"}));
  EXPECT_EQ(fake.loop().pendingBackgroundWork(), 1u);
  releaseFirst.count_down();
  // Returns without a stop() once the first result is delivered, as no work is pending then.
  fake.loop().run();
  EXPECT_EQ(delivered, (std::vector<std::string>{"second", "first"}));
}

// The job is released by a microtask, so it cannot finish before run() starts. A loop that
// returned while only background work was left would leave `delivered` empty.
TEST(BackgroundWork, ARealClockLoopRunsUntilItsBackgroundWorkIsDelivered) {
  EventLoop loop;
  EventLoop::Scope scope(loop);
  std::latch released(1);
  std::string delivered;
  runInBackground<std::string>([&] {
    released.wait();
    return std::string("done");
  }).then([&](const std::string& value) { delivered = value; });
  // Released once run() has started, when nothing but the job is left to wait for.
  scheduleMicrotask([&] { released.count_down(); });
  loop.run();
  EXPECT_EQ(delivered, "done");
  EXPECT_EQ(loop.pendingBackgroundWork(), 0u);
}

}  // namespace
}  // namespace runtime
