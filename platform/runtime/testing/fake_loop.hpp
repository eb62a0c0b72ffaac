#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/zone.hpp"

namespace runtime::testing {

// A fake-clock event loop made current for its lifetime. Uncaught errors of the root zone are
// collected instead of printed; any still untaken when the loop ends fail the running test, so
// a failure left unawaited cannot pass unseen (a test that expects one takes it). Debug output
// is silenced unless NIMBO_VERBOSE is set.
class FakeLoop {
 public:
  explicit FakeLoop(Instant start = FakeClock::kDefaultStart);
  ~FakeLoop();
  FakeLoop(const FakeLoop&) = delete;
  FakeLoop& operator=(const FakeLoop&) = delete;

  EventLoop& loop() { return *loop_; }
  FakeClock& clock() { return *clock_; }
  Instant now() const { return clock_->now(); }

  // Runs everything that is ready without moving time.
  void flush() { loop_->runUntilIdle(); }
  void advance(Duration d) { loop_->advance(d); }
  // Texts of the errors that reached the root zone, oldest first; take() clears them.
  std::vector<std::string> uncaughtErrors() const;
  std::vector<std::string> takeUncaughtErrors();
  // The oldest error not yet taken (null when none); takes only that one.
  std::exception_ptr takeUncaughtError();

 private:
  std::shared_ptr<FakeClock> clock_;
  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<EventLoop::Scope> scope_;
  Zone::ErrorHandler previousHandler_;
  std::vector<std::exception_ptr> uncaught_;
};

}  // namespace runtime::testing
