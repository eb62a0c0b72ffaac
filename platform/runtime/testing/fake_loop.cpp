#include "platform/runtime/testing/fake_loop.hpp"

#include <cstdlib>
#include <utility>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"

namespace runtime::testing {
namespace {
// Debug output is noise in test logs; keep it only when asked for.
struct QuietDebugPrint {
  QuietDebugPrint() {
    if (!std::getenv("NIMBO_VERBOSE")) setDebugPrintSink([](std::string_view) {});
  }
};
const QuietDebugPrint quiet;
}  // namespace

FakeLoop::FakeLoop(Instant start)
    : clock_(std::make_shared<FakeClock>(start)),
      loop_(std::make_unique<EventLoop>(clock_)),
      scope_(std::make_unique<EventLoop::Scope>(*loop_)) {
  previousHandler_ = Zone::setRootErrorHandler(
      [this](std::exception_ptr e) { uncaught_.push_back(errorText(e)); });
}

FakeLoop::~FakeLoop() {
  Zone::setRootErrorHandler(std::move(previousHandler_));
  loop_.reset();
  scope_.reset();
}

std::vector<std::string> FakeLoop::takeUncaughtErrors() { return std::exchange(uncaught_, {}); }

}  // namespace runtime::testing
