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
// collected instead of printed; debug output is silenced unless NIMBO_VERBOSE is set.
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
  const std::vector<std::string>& uncaughtErrors() const { return uncaught_; }
  std::vector<std::string> takeUncaughtErrors();

 private:
  std::shared_ptr<FakeClock> clock_;
  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<EventLoop::Scope> scope_;
  Zone::ErrorHandler previousHandler_;
  std::vector<std::string> uncaught_;
};

}  // namespace runtime::testing
