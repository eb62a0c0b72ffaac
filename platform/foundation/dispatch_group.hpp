#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/dispatch_queue.hpp"

namespace foundation {

// Joins a set of tasks: enter() before each, leave() after; notify() runs once the count falls
// to zero. Copies share one group. Thread-safe.
class DispatchGroup {
 public:
  DispatchGroup();

  void enter();
  // A leave() without a matching enter() throws runtime::StateError and changes nothing.
  void leave();
  // Runs the task on the queue when nothing is inside the group (at once when empty now).
  void notify(DispatchQueue queue, std::function<void()> task);
  // Blocks the calling thread until the group is empty; false when the time-out passes first.
  bool wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // enter(), run the task on the queue, leave().
  void async(DispatchQueue queue, std::function<void()> task);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace foundation
