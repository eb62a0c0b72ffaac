/*
 * Sets up a fake-clock loop for a test and gathers the errors that reach the root zone. They wait
 * in uncaught_ in order of arrival until a take method removes them; the destructor reports the
 * rest.
 */
#include "platform/runtime/testing/fake_loop.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"

namespace runtime::testing {
namespace {
// Debug output is noise in test logs; keep it only when asked for.
struct QuietDebugPrint {
  QuietDebugPrint() {
    // Any value of the variable counts as set, even an empty one.
    if (!std::getenv("NIMBO_VERBOSE")) setDebugPrintSink([](std::string_view) {});
  }
};
const QuietDebugPrint quiet;
}  // namespace

FakeLoop::FakeLoop(Instant start)
    : clock_(std::make_shared<FakeClock>(start)),
      loop_(std::make_unique<EventLoop>(clock_)),
      scope_(std::make_unique<EventLoop::Scope>(*loop_)) {
  // The handler holds `this`, so the object must stay where it is until the destructor puts the
  // previous handler back.
  previousHandler_ = Zone::setRootErrorHandler(
      [this](std::exception_ptr e) { uncaught_.push_back(std::move(e)); });
}

FakeLoop::~FakeLoop() {
  Zone::setRootErrorHandler(std::move(previousHandler_));
  loop_.reset();
  scope_.reset();
  for (const auto& e : uncaught_) {
    // Records a failure without throwing, which a destructor must not do; each error left gets its
    // own.
    ADD_FAILURE() << "Uncaught error that the test did not take: " << errorText(e)
                  << " (a test that expects it takes it with takeUncaughtErrors())";
  }
}

std::vector<std::string> FakeLoop::uncaughtErrors() const {
  std::vector<std::string> texts;
  texts.reserve(uncaught_.size());
  for (const auto& e : uncaught_) texts.push_back(errorText(e));
  return texts;
}

std::vector<std::string> FakeLoop::takeUncaughtErrors() {
  auto texts = uncaughtErrors();
  uncaught_.clear();
  return texts;
}

std::exception_ptr FakeLoop::takeUncaughtError() {
  if (uncaught_.empty()) return nullptr;
  auto e = std::move(uncaught_.front());
  uncaught_.erase(uncaught_.begin());
  return e;
}

}  // namespace runtime::testing
