#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace runtime {

// An execution context with an optional uncaught-error handler. Callbacks scheduled from a zone
// (microtasks, timers, future continuations) run in that zone; an error that escapes them goes
// to the nearest guarded zone's handler.
class Zone : public std::enable_shared_from_this<Zone> {
 public:
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  static std::shared_ptr<Zone> current();
  static std::shared_ptr<Zone> root();
  // Handler of the root zone (uncaught errors outside any guarded zone). Empty: print them.
  static ErrorHandler setRootErrorHandler(ErrorHandler handler);

  // A child zone; with a handler it is a guarded zone.
  std::shared_ptr<Zone> fork(ErrorHandler onError = {});
  std::shared_ptr<Zone> parent() const { return parent_; }
  bool isGuarded() const { return static_cast<bool>(handler_); }

  // Runs f with this zone current; exceptions propagate to the caller.
  template <class F>
  decltype(auto) run(F&& f) {
    Enter enter(*this);
    return std::forward<F>(f)();
  }
  // Runs f with this zone current; an exception goes to handleUncaughtError.
  void runGuarded(const std::function<void()>& f);
  // Sends an error to the nearest handler from this zone outwards.
  void handleUncaughtError(std::exception_ptr error);
  // Wraps f so that it runs in this zone with its errors handled here.
  std::function<void()> bindGuarded(std::function<void()> f);

 private:
  struct Enter {
    explicit Enter(Zone& zone);
    ~Enter();
    Enter(const Enter&) = delete;
    Enter& operator=(const Enter&) = delete;
    std::shared_ptr<Zone> previous;
  };
  Zone(std::shared_ptr<Zone> parent, ErrorHandler handler);

  std::shared_ptr<Zone> parent_;
  ErrorHandler handler_;
};

// Runs body in a new guarded zone whose uncaught errors (also those thrown by body itself)
// go to onError.
void runZonedGuarded(const std::function<void()>& body, Zone::ErrorHandler onError);

// Schedules f as a microtask of the current event loop, in the current zone.
void scheduleMicrotask(std::function<void()> f);

}  // namespace runtime
