/*
 * Keeps a current zone for each thread and carries errors that escape callbacks outwards: through
 * the handlers of the enclosing zones, then to one handler shared by the process, and at last to
 * the debug print. runGuarded makes its zone current while the callback runs and hands whatever it
 * throws to handleUncaughtError. scheduleMicrotask binds the callback to the zone current at
 * scheduling time, so it runs there however late the loop gets to it.
 */
#include "platform/runtime/zone.hpp"

#include <mutex>
#include <utility>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"

namespace runtime {
namespace {

std::mutex& rootHandlerMutex() {
  static std::mutex m;
  return m;
}
Zone::ErrorHandler& rootHandler() {
  static Zone::ErrorHandler h;
  return h;
}
thread_local std::shared_ptr<Zone> tCurrent;

}  // namespace

Zone::Zone(std::shared_ptr<Zone> parent, ErrorHandler handler)
    : parent_(std::move(parent)), handler_(std::move(handler)) {}

std::shared_ptr<Zone> Zone::root() {
  static const std::shared_ptr<Zone> r(new Zone(nullptr, {}));
  return r;
}

std::shared_ptr<Zone> Zone::current() {
  if (!tCurrent) tCurrent = root();
  return tCurrent;
}

Zone::ErrorHandler Zone::setRootErrorHandler(ErrorHandler handler) {
  std::lock_guard lock(rootHandlerMutex());
  return std::exchange(rootHandler(), std::move(handler));
}

std::shared_ptr<Zone> Zone::fork(ErrorHandler onError) {
  return std::shared_ptr<Zone>(new Zone(shared_from_this(), std::move(onError)));
}

// The old zone is saved before tCurrent changes. Scopes must nest, since each destructor puts back
// what its own constructor saw.
Zone::Enter::Enter(Zone& zone) : previous(Zone::current()) { tCurrent = zone.shared_from_this(); }
Zone::Enter::~Enter() { tCurrent = std::move(previous); }

void Zone::runGuarded(const std::function<void()>& f) {
  Enter enter(*this);
  try {
    f();
  } catch (...) {
    handleUncaughtError(std::current_exception());
  }
}

void Zone::handleUncaughtError(std::exception_ptr error) {
  for (Zone* z = this; z != nullptr; z = z->parent_.get()) {
    if (!z->handler_) continue;
    // A handler runs in the parent zone, so an error it throws goes further out.
    std::shared_ptr<Zone> outer = z->parent_ ? z->parent_ : root();
    Enter enter(*outer);
    try {
      z->handler_(error);
      return;
    } catch (...) {
      // The new error replaces the old one: if this handler throws B while handling A, the next
      // handler outwards receives B.
      error = std::current_exception();
    }
  }
  ErrorHandler handler;
  {
    // The handler is copied so that it runs without the lock; it may then call setRootErrorHandler
    // itself without deadlock.
    std::lock_guard lock(rootHandlerMutex());
    handler = rootHandler();
  }
  if (handler) {
    try {
      handler(error);
      return;
    } catch (...) {
      error = std::current_exception();
    }
  }
  debugPrint("Uncaught error: " + errorText(error));
}

std::function<void()> Zone::bindGuarded(std::function<void()> f) {
  return [zone = shared_from_this(), f = std::move(f)] { zone->runGuarded(f); };
}

void runZonedGuarded(const std::function<void()>& body, Zone::ErrorHandler onError) {
  Zone::current()->fork(std::move(onError))->runGuarded(body);
}

void scheduleMicrotask(std::function<void()> f) {
  EventLoop::current().scheduleMicrotask(Zone::current()->bindGuarded(std::move(f)));
}

}  // namespace runtime
