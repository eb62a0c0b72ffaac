#include "platform/runtime/worker_pool.hpp"

#include <algorithm>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"

namespace runtime {

unsigned WorkerPool::defaultSize() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
}

WorkerPool::WorkerPool(unsigned threads) : size_(std::max(threads, 1u)) {
  workers_.reserve(size_);
  for (unsigned i = 0; i < size_; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::add(Task task, TimePoint due) {
  if (!task) return true;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    queued_.push(Queued{due, sequence_++, std::move(task)});
  }
  signal_.notify_one();
  return true;
}

void WorkerPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  signal_.notify_all();
  for (auto& w : workers_) {
    if (!w.joinable()) continue;
    // A worker that stops its own pool (a task that ends the process) cannot wait for itself.
    if (w.get_id() == std::this_thread::get_id()) {
      w.detach();
    } else {
      w.join();
    }
  }
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (queued_.empty()) {
      signal_.wait(lock);
      continue;
    }
    const auto due = queued_.top().due;
    if (due > std::chrono::steady_clock::now()) {
      signal_.wait_until(lock, due);
      continue;
    }
    Task task = std::move(const_cast<Queued&>(queued_.top()).task);
    queued_.pop();
    lock.unlock();
    try {
      task();
    } catch (...) {
      debugPrint("worker pool: a task failed: " + errorText(std::current_exception()));
    }
    // Whatever the task holds goes here, on the worker, before the next one starts.
    task = nullptr;
    lock.lock();
  }
}

}  // namespace runtime
