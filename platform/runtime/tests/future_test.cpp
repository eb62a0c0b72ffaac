/*
 * Checks how futures pass values and errors on through co_await, then and catchError, and what
 * happens to failures nobody handles. The small coroutines at the top are the building blocks: one
 * passes errors through, one turns a StateError into text, one fails after resuming. Continuations
 * run only when the loop does, so each result is read after a flush or advance. Unhandled failures
 * go to the handler of the zone in which the work was started.
 */
#include "platform/runtime/future.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/testing/fake_loop.hpp"

namespace runtime {
namespace {

using testing::FakeLoop;

Future<int> addLater(Future<int> a, int b) {
  // If a fails, the co_await throws here and the error becomes that of the returned future, with
  // no code for it in this function.
  int v = co_await a;
  co_return v + b;
}

Future<std::string> describe(Future<int> f) {
  try {
    int v = co_await f;
    co_return "value " + std::to_string(v);
  } catch (const StateError& e) {
    co_return std::string("caught ") + e.toString();
  }
}

Future<void> failAfterAwait(Future<int> f) {
  co_await f;
  throw StateError("after await");
}

TEST(Future, CoAwaitChainsCarryValuesAndErrors) {
  FakeLoop fake;
  Completer<int> c;
  // Nothing can finish before c does. Completing it with 10 then gives 10 + 1 + 2 = 13 at the end
  // of the chain.
  auto result = describe(addLater(addLater(c.future(), 1), 2));
  EXPECT_FALSE(result.isCompleted());
  c.complete(10);
  std::string text;
  result.then([&](const std::string& s) { text = s; });
  fake.flush();
  EXPECT_EQ(text, "value 13");

  auto failed = describe(addLater(Future<int>::error(StateError("x")), 1));
  failed.then([&](const std::string& s) { text = s; });
  fake.flush();
  EXPECT_EQ(text, "caught Bad state: x");
  EXPECT_TRUE(fake.uncaughtErrors().empty());
}

TEST(Future, ContinuationsAreAsynchronous) {
  FakeLoop fake;
  std::vector<std::string> order;
  // The future already has its value, yet the callback must wait for the loop, so callers can rely
  // on the code after then running first.
  Future<int>::value(1).then([&](int) { order.push_back("then"); });
  order.push_back("sync");
  fake.flush();
  EXPECT_EQ(order, (std::vector<std::string>{"sync", "then"}));
}

TEST(Future, ThenFlattensFuturesAndCatchErrorRecovers) {
  FakeLoop fake;
  int out = 0;
  // The value goes from 2 to 20 through a nested future, which then unwraps. The next step throws,
  // catchError turns the error into the length of its text, and the last step receives that as an
  // ordinary value.
  Future<int>::value(2)
      .then([](int v) { return Future<int>::value(v * 10); })
      .then([](int v) -> int { throw ArgumentError("bad " + std::to_string(v)); })
      .catchError([](std::exception_ptr e) { return static_cast<int>(errorText(e).size()); })
      .then([&](int v) { out = v; });
  fake.flush();
  EXPECT_EQ(out, static_cast<int>(std::string("Invalid argument(s): bad 20").size()));
}

TEST(Future, UnawaitedFailureReachesZoneHandlerExactlyOnce) {
  FakeLoop fake;
  std::vector<std::string> caught;
  Completer<int> c;
  runZonedGuarded(
      [&] {
        // Suspended until c completes below, so its error is reported second although it was
        // started first.
        failAfterAwait(c.future());  // nobody awaits its result
        Future<int>::error(StateError("direct"));
      },
      [&](std::exception_ptr e) { caught.push_back(errorText(e)); });
  fake.flush();
  // Completed outside the guarded zone, but the coroutine's error still goes to the zone that
  // started it.
  c.complete(1);
  fake.flush();
  // Gives a second report of the same failure time to appear.
  fake.advance(seconds(1));
  EXPECT_EQ(caught, (std::vector<std::string>{"Bad state: direct", "Bad state: after await"}));
}

TEST(Future, AwaitedOrHandledFailureNeverReachesTheHandler) {
  FakeLoop fake;
  std::vector<std::string> caught;
  std::string seen;
  runZonedGuarded(
      [&] {
        // Three ways to count as handled: a catchError callback, an explicit ignore, and a
        // coroutine that awaits the future and catches the error.
        auto f = Future<int>::error(StateError("handled"));
        f.catchError([&](std::exception_ptr e) {
          seen = errorText(e);
          return 0;
        });
        Future<int>::error(StateError("ignored")).ignore();
        describe(Future<int>::error(StateError("awaited")));
      },
      [&](std::exception_ptr e) { caught.push_back(errorText(e)); });
  fake.flush();
  EXPECT_EQ(seen, "Bad state: handled");
  EXPECT_TRUE(caught.empty());
}

TEST(Future, ContinuationsRunInTheZoneThatAwaited) {
  FakeLoop fake;
  Completer<int> c;
  std::shared_ptr<Zone> inner;
  std::shared_ptr<Zone> seen;
  runZonedGuarded(
      [&] {
        inner = Zone::current();
        // The zone is taken when then is called, not when the future completes.
        c.future().then([&](int) { seen = Zone::current(); });
      },
      [](std::exception_ptr) {});
  c.complete(3);  // completed from the root zone
  fake.flush();
  EXPECT_EQ(seen, inner);
}

TEST(Future, DroppedCompleterReleasesSuspendedCoroutines) {
  // Run under AddressSanitizer, a leak here shows up as a failure.
  FakeLoop fake;
  bool done = false;
  {
    Completer<int> c;
    // The completer dies without completing, so the coroutine never resumes. Its frame and the
    // callback must be freed all the same, and done stays false.
    addLater(c.future(), 1).then([&](int) { done = true; });
  }
  fake.flush();
  EXPECT_FALSE(done);
}

TEST(Future, DelayedAndWaitAll) {
  FakeLoop fake;
  std::vector<int> got;
  auto a = delayed(milliseconds(10)).then([] { return 1; });
  auto b = delayed(milliseconds(20)).then([] { return 2; });
  // Delivers nothing until the last future is done: at 15 ms only a has finished, at 20 ms both
  // have. The values come in the order of the list.
  waitAll<int>({a, b}).then([&](const std::vector<int>& v) { got = v; });
  fake.advance(milliseconds(15));
  EXPECT_TRUE(got.empty());
  fake.advance(milliseconds(5));
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST(Future, CompletingTwiceIsAStateError) {
  FakeLoop fake;
  Completer<void> c;
  c.complete();
  EXPECT_THROW(c.complete(), StateError);
}

}  // namespace
}  // namespace runtime
