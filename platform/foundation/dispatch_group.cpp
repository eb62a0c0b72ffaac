/*
 * Counts work in flight in one State, which copies of a group share through a shared_ptr. enter()
 * raises the count and leave() lowers it; the leave() that reaches zero wakes blocked wait() calls
 * and sends the tasks parked by notify() to their queues. One mutex guards count and parked tasks,
 * so notify() cannot park a task just after the last leave() took the list.
 */
#include "platform/foundation/dispatch_group.hpp"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/runtime/errors.hpp"

namespace foundation {

struct DispatchGroup::State {
  std::mutex mutex;
  std::condition_variable empty;
  long count = 0;
  std::vector<std::pair<DispatchQueue, std::function<void()>>> waiting;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
}

void DispatchGroup::leave() {
  std::vector<std::pair<DispatchQueue, std::function<void()>>> ready;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count == 0) throw runtime::StateError("DispatchGroup.leave() without enter()");
    // Taken out under the lock but queued after it is released, so no queue code runs while the
    // group's mutex is held.
    if (--state_->count == 0) ready.swap(state_->waiting);
  }
  state_->empty.notify_all();
  for (auto& [queue, task] : ready) queue.async(std::move(task));
}

void DispatchGroup::notify(DispatchQueue queue, std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count > 0) {
      state_->waiting.emplace_back(queue, std::move(task));
      return;
    }
  }
  queue.async(std::move(task));
}

bool DispatchGroup::wait(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(state_->mutex);
  auto isEmpty = [&] { return state_->count == 0; };
  if (!timeout) {
    state_->empty.wait(lock, isEmpty);
    return true;
  }
  return state_->empty.wait_for(lock, *timeout, isEmpty);
}

void DispatchGroup::async(DispatchQueue queue, std::function<void()> task) {
  enter();
  queue.async([group = *this, task = std::move(task)]() mutable {
    struct Leave {
      DispatchGroup& g;
      ~Leave() { g.leave(); }
    } leaveOnExit{group};
    task();
  });
}

}  // namespace foundation
