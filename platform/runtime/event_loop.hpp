#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/runtime/clock.hpp"

namespace runtime {

namespace detail {
class BackgroundJobs;
}

// A single-threaded loop: microtasks run before anything else; timers fire in due order (ties in
// the order they were added), each followed by the microtasks it scheduled. Other threads hand
// work to the loop with post().
//
// The loop itself is zone-agnostic: Timer and scheduleMicrotask bind callbacks to their zone.
class EventLoop {
 public:
  using Task = std::function<void()>;
  using TimerId = std::uint64_t;

  explicit EventLoop(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // The loop of this thread: the innermost Scope's, or a real-time loop made on first use.
  static EventLoop& current();

  // Makes a loop the current one of this thread while the scope lives.
  class Scope {
   public:
    explicit Scope(EventLoop& loop);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    EventLoop* previous_;
  };

  // Refers to this loop without keeping it: expires when the loop is destroyed, so a handle
  // (a timer) can outlive the loop it was scheduled on.
  std::weak_ptr<EventLoop> weakRef() const { return self_; }

  Clock& clock() const { return *clock_; }
  Instant now() const { return clock_->now(); }

  void scheduleMicrotask(Task task);
  TimerId addTimer(Duration delay, Task task);
  void cancelTimer(TimerId id);
  bool hasTimer(TimerId id) const;
  std::size_t pendingTimerCount() const { return timers_.size(); }
  std::optional<Instant> nextTimerDue() const;

  // Thread-safe: runs task on the loop's thread in a later turn.
  void post(Task task);
  // Work outside the loop (a background request) that run() must wait for.
  void retain();
  void release();

  // Background work started from this loop (runInBackground, background_work.hpp). run() waits
  // for it and delivers each result once its job has finished. On a fake clock that waits for
  // background work (the default), runUntilIdle waits too: when nothing else is ready it blocks
  // for the oldest job and delivers it, one job at a time in the order they were started, so a
  // run sees the same results at the same turns however fast the workers are. Off, a fake
  // clock's loop behaves like a device's: runUntilIdle delivers the jobs that have finished, in
  // any order, and does not wait for the others. A real clock's runUntilIdle never waits.
  void setWaitsForBackgroundWork(bool waits) { waitsForBackgroundWork_ = waits; }
  bool waitsForBackgroundWork() const { return waitsForBackgroundWork_; }
  // Jobs started here whose results have not been delivered.
  std::size_t pendingBackgroundWork() const;

  // Runs all microtasks, including those they schedule.
  void drainMicrotasks();
  // Runs microtasks, posted tasks and timers already due, until none is ready. No time passes.
  void runUntilIdle();
  // Fake clocks only: moves time forward by d, firing each timer at its due time.
  void advance(Duration d);
  // Fake clocks only: advances to each next timer until none is left or `limit` has passed.
  // Returns false when timers were still pending at the limit.
  bool advanceUntilIdle(Duration limit);
  // Real clocks: runs until stop() or until nothing is left to do (no timer, no retain, no post).
  void run();
  void stop();

 private:
  struct TimerEntry {
    TimerId id;
    Task task;
  };
  using TimerKey = std::pair<Instant, std::uint64_t>;
  // What a background job's worker shares with the loop: the loop while it lives, so that a job
  // finishing after it has gone finds nothing to tell.
  struct JobLink {
    std::mutex mutex;
    EventLoop* loop = nullptr;
  };
  struct Job {
    Task deliver;
    bool finished = false;
  };
  friend class detail::BackgroundJobs;

  bool runPosted();
  bool fireNextDueTimer();
  // Runs in order: in submission order under a waiting fake clock, as finished otherwise.
  bool orderedJobs() const { return waitsForBackgroundWork_ && clock_->isFake(); }
  // On the loop's thread: a job whose result `deliver` hands over; answers its ticket.
  std::uint64_t startJob(Task deliver);
  // Any thread, the link held: the job's work is done.
  void finishJob(std::uint64_t ticket);
  // Waits for the oldest job, unless a posted task comes first, and delivers it. False when no
  // job is left.
  bool deliverOldestJob();

  std::shared_ptr<Clock> clock_;
  // Owns nothing: only there so that weakRef() expires with the loop.
  std::shared_ptr<EventLoop> self_;
  std::deque<Task> microtasks_;
  std::map<TimerKey, TimerEntry> timers_;
  std::map<TimerId, TimerKey> timerIndex_;
  std::uint64_t nextSequence_ = 1;

  mutable std::mutex postMutex_;
  std::condition_variable postSignal_;
  std::deque<Task> posted_;
  int retained_ = 0;
  bool stopRequested_ = false;
  // Background jobs by ticket (submission order), and how many of them have finished.
  std::map<std::uint64_t, Job> jobs_;
  std::size_t finishedJobs_ = 0;
  std::uint64_t nextJob_ = 1;
  std::shared_ptr<JobLink> jobLink_;
  bool waitsForBackgroundWork_ = true;
};

// A timer shaped like the platform runtime's: it runs its callback in the zone that created it.
// Dropping the handle does not cancel the timer. A handle may outlive its loop: it then is
// inactive, and cancelling it does nothing.
class Timer {
 public:
  Timer() = default;
  static Timer run(Duration delay, std::function<void()> callback);
  static Timer periodic(Duration period, std::function<void(Timer&)> callback);

  void cancel();
  bool isActive() const;
  // Number of times a periodic timer has fired.
  std::int64_t tick() const;

 private:
  struct State;
  explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
  static void schedulePeriodic(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_;
};

}  // namespace runtime
