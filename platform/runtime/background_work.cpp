#include "platform/runtime/background_work.hpp"

#include "platform/runtime/worker_pool.hpp"

namespace runtime {
namespace {

// Never destroyed, so a worker that finishes while the process exits still finds its pool; its
// threads are joined at exit (the job in hand finishes, queued ones are dropped).
WorkerPool& workers() {
  static WorkerPool* pool = new WorkerPool();
  static const struct StopAtExit {
    WorkerPool* pool;
    ~StopAtExit() { pool->stop(); }
  } stop{pool};
  return *pool;
}

}  // namespace

unsigned backgroundWorkerCount() { return workers().size(); }

bool detail::BackgroundJobs::submit(std::function<void()> work, EventLoop::Task deliver) {
  EventLoop& loop = EventLoop::current();
  const std::uint64_t ticket = loop.startJob(std::move(deliver));
  std::shared_ptr<EventLoop::JobLink> link = loop.jobLink_;
  const bool started = workers().add([work = std::move(work), link, ticket] {
    work();
    std::lock_guard lock(link->mutex);
    if (link->loop) link->loop->finishJob(ticket);
  });
  if (!started) {
    // Nothing will finish the job: it goes undelivered, its future abandoned outside the lock.
    decltype(loop.jobs_)::node_type dropped;
    std::lock_guard lock(loop.postMutex_);
    dropped = loop.jobs_.extract(ticket);
  }
  return started;
}

}  // namespace runtime
