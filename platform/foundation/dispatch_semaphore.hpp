#pragma once

#include <chrono>
#include <memory>
#include <optional>

namespace foundation {

// A counting semaphore. Copies share one semaphore. Thread-safe.
class DispatchSemaphore {
 public:
  // A negative start value throws runtime::ArgumentError.
  explicit DispatchSemaphore(long value);

  // Adds one; true when a waiting thread was woken.
  bool signal();
  // Takes one, blocking until one is there; false when the time-out passes first.
  bool wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace foundation
