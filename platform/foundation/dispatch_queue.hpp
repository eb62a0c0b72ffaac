#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/clock.hpp"

namespace runtime {
class EventLoop;
}

namespace foundation {

// A queue that runs tasks: the main queue (tasks run on the event loop bound as main, in order)
// or the global background queue (a small pool of threads; tasks may run side by side).
// A task that throws is reported through the debug print and does not stop the queue.
class DispatchQueue {
 public:
  static DispatchQueue main();
  static DispatchQueue global();

  // Thread-safe. With no loop bound as main, a task given on the process's first thread goes to
  // that thread's current loop, and one given on any other thread is dropped (the debug print
  // says so): work that comes back from other threads needs a MainQueueBinding.
  void async(std::function<void()> task) const;
  // Runs the task after the delay: on the main queue by a timer of its loop (on that loop's
  // clock), on the global queue by real time.
  void asyncAfter(runtime::Duration delay, std::function<void()> task) const;

  bool isMain() const { return kind_ == Kind::main; }
  friend bool operator==(const DispatchQueue&, const DispatchQueue&) = default;

  // Keeps the main loop's run() going until dropped (work in flight that will come back to the
  // main queue). Does nothing for the global queue or when no loop is bound.
  class KeepAlive {
   public:
    KeepAlive() = default;
    KeepAlive(KeepAlive&& other) noexcept;
    KeepAlive& operator=(KeepAlive&& other) noexcept;
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    ~KeepAlive();
    void reset();

   private:
    friend class DispatchQueue;
    explicit KeepAlive(std::uint64_t binding) : binding_(binding) {}
    std::uint64_t binding_ = 0;
  };
  KeepAlive keepAlive() const;

 private:
  enum class Kind { main, global };
  explicit DispatchQueue(Kind kind) : kind_(kind) {}
  Kind kind_;
};

// Binds an event loop as the main queue while it lives. Bindings nest; the innermost wins.
// Tasks sent to a binding that has ended are dropped.
class MainQueueBinding {
 public:
  explicit MainQueueBinding(runtime::EventLoop& loop);
  ~MainQueueBinding();
  MainQueueBinding(const MainQueueBinding&) = delete;
  MainQueueBinding& operator=(const MainQueueBinding&) = delete;

 private:
  std::uint64_t id_;
};

}  // namespace foundation
