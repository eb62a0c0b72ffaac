#include "platform/foundation/dispatch_queue.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/worker_pool.hpp"

namespace foundation {
namespace {

void runReporting(const std::function<void()>& task) {
  try {
    task();
  } catch (...) {
    runtime::debugPrint("dispatch: a task failed: " + runtime::errorText(std::current_exception()));
  }
}

// Loops bound as main, by binding id; the last of `stack` is the current one.
struct MainBindings {
  std::mutex mutex;
  std::map<std::uint64_t, runtime::EventLoop*> live;
  std::vector<std::uint64_t> stack;
  std::uint64_t nextId = 1;

  runtime::EventLoop* currentLocked() const {
    if (stack.empty()) return nullptr;
    auto it = live.find(stack.back());
    return it == live.end() ? nullptr : it->second;
  }
};

// Never destroyed: pool threads may still reach it while the process exits.
MainBindings& bindings() {
  static MainBindings* b = new MainBindings();
  return *b;
}

// The background queue's threads, kept apart from the runtime's background work so that tasks
// that wait on each other here never hold up a decode. Stopped at exit (workers finish their
// current task; queued tasks are dropped) but never destroyed, so a late task from another thread
// is dropped, not a crash.
runtime::WorkerPool& pool() {
  static runtime::WorkerPool* p = new runtime::WorkerPool();
  static const struct StopAtExit {
    runtime::WorkerPool* pool;
    ~StopAtExit() { pool->stop(); }
  } stop{p};
  return *p;
}

void postToMain(std::function<void()> task, std::optional<runtime::Duration> delay) {
  auto wrapped = [task = std::move(task), delay]() mutable {
    if (delay) {
      runtime::Timer::run(*delay, [task = std::move(task)] { runReporting(task); });
    } else {
      runReporting(task);
    }
  };
  auto& b = bindings();
  {
    std::lock_guard lock(b.mutex);
    if (auto* loop = b.currentLocked()) {
      loop->post(std::move(wrapped));
      return;
    }
  }
  // Unbound: the process's first thread is the main thread, and its current loop the main loop.
  if (::gettid() == ::getpid()) {
    runtime::EventLoop::current().post(std::move(wrapped));
    return;
  }
  runtime::debugPrint("dispatch: no event loop is bound as the main queue; task dropped");
}

}  // namespace

DispatchQueue DispatchQueue::main() { return DispatchQueue(Kind::main); }
DispatchQueue DispatchQueue::global() { return DispatchQueue(Kind::global); }

void DispatchQueue::async(std::function<void()> task) const {
  if (!task) return;
  if (kind_ == Kind::main) {
    postToMain(std::move(task), std::nullopt);
  } else {
    pool().add([task = std::move(task)] { runReporting(task); });
  }
}

void DispatchQueue::asyncAfter(runtime::Duration delay, std::function<void()> task) const {
  if (!task) return;
  if (delay.count() < 0) delay = runtime::Duration(0);
  if (kind_ == Kind::main) {
    postToMain(std::move(task), delay);
  } else {
    pool().add([task = std::move(task)] { runReporting(task); },
               std::chrono::steady_clock::now() + delay);
  }
}

DispatchQueue::KeepAlive DispatchQueue::keepAlive() const {
  if (kind_ != Kind::main) return KeepAlive();
  auto& b = bindings();
  std::lock_guard lock(b.mutex);
  if (b.stack.empty()) return KeepAlive();
  auto it = b.live.find(b.stack.back());
  if (it == b.live.end()) return KeepAlive();
  it->second->retain();
  return KeepAlive(it->first);
}

DispatchQueue::KeepAlive::KeepAlive(KeepAlive&& other) noexcept
    : binding_(std::exchange(other.binding_, 0)) {}

DispatchQueue::KeepAlive& DispatchQueue::KeepAlive::operator=(KeepAlive&& other) noexcept {
  if (this != &other) {
    reset();
    binding_ = std::exchange(other.binding_, 0);
  }
  return *this;
}

DispatchQueue::KeepAlive::~KeepAlive() { reset(); }

void DispatchQueue::KeepAlive::reset() {
  if (!binding_) return;
  auto& b = bindings();
  std::lock_guard lock(b.mutex);
  auto it = b.live.find(binding_);
  if (it != b.live.end()) it->second->release();
  binding_ = 0;
}

MainQueueBinding::MainQueueBinding(runtime::EventLoop& loop) {
  auto& b = bindings();
  std::lock_guard lock(b.mutex);
  id_ = b.nextId++;
  b.live.emplace(id_, &loop);
  b.stack.push_back(id_);
}

MainQueueBinding::~MainQueueBinding() {
  auto& b = bindings();
  std::lock_guard lock(b.mutex);
  b.live.erase(id_);
  b.stack.erase(std::remove(b.stack.begin(), b.stack.end(), id_), b.stack.end());
}

}  // namespace foundation
