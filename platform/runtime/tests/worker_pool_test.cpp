// Parts run side by side: each exactly once, on the caller and on workers free to help, the call
// returning only once all have run, whatever the workers are busy with.
#include "platform/runtime/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace runtime {
namespace {

TEST(WorkerPool, PartsRunSideBySideEachOnceBeforeTheCallReturns) {
  struct Case {
    const char* name;
    unsigned workers;
    std::size_t parts;
    bool busy;     // every worker is held by a task of its own meanwhile
    bool stopped;  // the pool has stopped before
  };
  const Case cases[] = {
      {"more parts than threads", 3, 40, false, false},
      {"one part", 2, 1, false, false},
      {"every worker busy: the caller runs them all", 2, 9, true, false},
      {"a stopped pool: the caller runs them all", 2, 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerPool pool(c.workers);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<unsigned> holding{0};
    if (c.busy) {
      for (unsigned i = 0; i < c.workers; ++i)
        pool.add([released, &holding] {
          ++holding;
          released.wait();
        });
      while (holding < c.workers) std::this_thread::yield();
    }
    if (c.stopped) pool.stop();
    std::vector<std::atomic<int>> runs(c.parts);
    std::atomic<int> onCaller{0};
    const auto caller = std::this_thread::get_id();
    pool.runSideBySide(c.parts, [&](std::size_t i) {
      ++runs[i];
      if (std::this_thread::get_id() == caller) ++onCaller;
    });
    for (std::size_t i = 0; i < c.parts; ++i) EXPECT_EQ(runs[i].load(), 1) << "part " << i;
    EXPECT_GE(onCaller.load(), 1);
    if (c.busy || c.stopped) {
      EXPECT_EQ(onCaller.load(), static_cast<int>(c.parts));
    }
    release.set_value();
  }
}

TEST(WorkerPool, APartThatThrowsIsThrownByTheCallOnceAllHaveRun) {
  WorkerPool pool(2);
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.runSideBySide(8,
                                  [&](std::size_t i) {
                                    ++ran;
                                    if (i == 3) throw std::runtime_error("part 3");
                                  }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 8);
}

}  // namespace
}  // namespace runtime
