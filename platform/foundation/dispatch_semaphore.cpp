/*
 * Keeps a count under a mutex: signal() adds one and wakes a waiter, wait() blocks until the count
 * is above zero and takes one.
 */
#include "platform/foundation/dispatch_semaphore.hpp"

#include <condition_variable>
#include <mutex>

#include "platform/runtime/errors.hpp"

namespace foundation {

struct DispatchSemaphore::State {
  std::mutex mutex;
  std::condition_variable available;
  long value = 0;
  long waiters = 0;
};

DispatchSemaphore::DispatchSemaphore(long value) : state_(std::make_shared<State>()) {
  if (value < 0) throw runtime::ArgumentError("a semaphore cannot start below zero");
  state_->value = value;
}

bool DispatchSemaphore::signal() {
  bool woke = false;
  {
    std::lock_guard lock(state_->mutex);
    ++state_->value;
    woke = state_->waiters > 0;
  }
  state_->available.notify_one();
  return woke;
}

bool DispatchSemaphore::wait(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(state_->mutex);
  auto ready = [&] { return state_->value > 0; };
  ++state_->waiters;
  bool got = true;
  if (!timeout) {
    state_->available.wait(lock, ready);
  } else {
    got = state_->available.wait_for(lock, *timeout, ready);
  }
  --state_->waiters;
  // A timed-out wait takes nothing. Otherwise the condition was checked under this same lock, so
  // the value is at least 1 and cannot fall below zero.
  if (got) --state_->value;
  return got;
}

}  // namespace foundation
