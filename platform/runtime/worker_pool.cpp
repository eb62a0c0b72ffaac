#include "platform/runtime/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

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

void WorkerPool::runSideBySide(std::size_t count, const std::function<void(std::size_t)>& part) {
  if (count == 0) return;
  // Shared with the helpers, which may start only after the parts have all run: they then find
  // none left and touch nothing else.
  struct Run {
    std::atomic<std::size_t> next{0};
    std::size_t count = 0;
    const std::function<void(std::size_t)>* part = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    std::size_t finished = 0;
    std::exception_ptr error;
  };
  auto run = std::make_shared<Run>();
  run->count = count;
  run->part = &part;
  auto one = [](Run& r, std::size_t i) {
    std::exception_ptr error;
    try {
      (*r.part)(i);
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(r.mutex);
    if (error && !r.error) r.error = error;
    if (++r.finished == r.count) r.done.notify_all();
  };
  auto take = [one](Run& r) {
    for (std::size_t i; (i = r.next.fetch_add(1)) < r.count;) one(r, i);
  };
  // The first part is the caller's; the others go to whoever comes first.
  run->next = 1;
  const std::size_t helpers = std::min<std::size_t>(size_, count - 1);
  for (std::size_t i = 0; i < helpers; ++i) add([run, take] { take(*run); });
  one(*run, 0);
  take(*run);
  std::unique_lock lock(run->mutex);
  run->done.wait(lock, [&] { return run->finished == run->count; });
  if (run->error) std::rethrow_exception(run->error);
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
