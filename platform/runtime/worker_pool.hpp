#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace runtime {

// A few threads that run tasks, each once its due time (steady clock) has come; tasks due at
// the same time start in the order they were added, and may run side by side. Thread-safe.
//
// Owners keep their pool for the life of the process and stop it at exit: workers finish the
// task in hand, queued tasks are dropped, and a task added later is refused rather than run on
// a pool that is going away.
class WorkerPool {
 public:
  using Task = std::function<void()>;
  using TimePoint = std::chrono::steady_clock::time_point;

  // hardware_concurrency() kept within 2 to 4: enough to overlap work, few enough to leave the
  // UI thread its core.
  static unsigned defaultSize();

  explicit WorkerPool(unsigned threads = defaultSize());
  // Stops the pool.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned size() const { return size_; }
  // False, and the task is dropped, once the pool has stopped. A task should not throw; one that
  // does is reported through the debug print.
  bool add(Task task, TimePoint due = std::chrono::steady_clock::now());
  // Runs part(0) to part(count - 1) side by side, on the calling thread and on workers free to
  // help, and returns once all have run: the caller runs part 0, then whatever no worker has
  // started (busy workers delay nothing). The first exception a part throws is thrown here, after
  // all have run.
  void runSideBySide(std::size_t count, const std::function<void(std::size_t)>& part);
  // Lets each worker finish its task, drops the queued ones and joins the workers.
  void stop();

 private:
  struct Queued {
    TimePoint due;
    std::uint64_t sequence;
    Task task;
    bool operator>(const Queued& o) const {
      return due != o.due ? due > o.due : sequence > o.sequence;
    }
  };

  void work();

  const unsigned size_;
  std::mutex mutex_;
  std::condition_variable signal_;
  std::priority_queue<Queued, std::vector<Queued>, std::greater<>> queued_;
  std::uint64_t sequence_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace runtime
