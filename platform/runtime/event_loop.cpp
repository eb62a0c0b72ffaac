/*
 * Runs callbacks on one thread from four sources: queued microtasks, timers sorted by due time,
 * tasks posted from other threads, and results of background jobs. runUntilIdle does the work;
 * advance, advanceUntilIdle and run repeat it while moving or awaiting the clock. Microtasks and
 * timers are touched without a lock and so belong to the loop's thread, while posted tasks, jobs
 * and the stop flag are guarded by postMutex_. Timer is a handle on top that refers to its loop
 * weakly and runs callbacks in its creating zone.
 */
#include "platform/runtime/event_loop.hpp"

#include <vector>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/zone.hpp"

namespace runtime {
namespace {
thread_local EventLoop* tCurrentLoop = nullptr;
thread_local std::unique_ptr<EventLoop> tDefaultLoop;

// A task that throws outside any zone wrapper still must not unwind through the loop.
void runTask(const EventLoop::Task& task) {
  try {
    task();
  } catch (...) {
    Zone::root()->handleUncaughtError(std::current_exception());
  }
}
}  // namespace

EventLoop::EventLoop(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)),
      self_(this, [](EventLoop*) {}),
      jobLink_(std::make_shared<JobLink>()) {
  // Tests the member because the parameter has already been moved from.
  if (!clock_) throw ArgumentError("an event loop needs a clock");
  jobLink_->loop = this;
}

EventLoop::~EventLoop() {
  if (tCurrentLoop == this) tCurrentLoop = nullptr;
  {
    // Waits for a worker that is telling this loop of its job; later ones find no loop.
    std::lock_guard lock(jobLink_->mutex);
    jobLink_->loop = nullptr;
  }
  // First, so that timers cancelled by the tasks destroyed below no longer reach this loop.
  self_.reset();
  // Tasks may own suspended coroutines whose destruction schedules nothing further here.
  std::deque<Task> micro = std::move(microtasks_);
  // Moved to locals before clearing, so that a task's destructor calling back into the loop does
  // not touch a container halfway through its own clearing.
  std::map<TimerKey, TimerEntry> timers = std::move(timers_);
  std::map<std::uint64_t, Job> jobs = std::move(jobs_);
  micro.clear();
  timers.clear();
  // The futures of jobs still running are dropped with their deliveries: nothing completes them.
  jobs.clear();
}

EventLoop& EventLoop::current() {
  if (tCurrentLoop) return *tCurrentLoop;
  if (!tDefaultLoop) tDefaultLoop = std::make_unique<EventLoop>();
  return *tDefaultLoop;
}

// Scopes nest by remembering the previous loop, so they must end in reverse order on the thread
// that opened them.
EventLoop::Scope::Scope(EventLoop& loop) : previous_(tCurrentLoop) { tCurrentLoop = &loop; }
EventLoop::Scope::~Scope() { tCurrentLoop = previous_; }

void EventLoop::scheduleMicrotask(Task task) { microtasks_.push_back(std::move(task)); }

EventLoop::TimerId EventLoop::addTimer(Duration delay, Task task) {
  if (delay.count() < 0) delay = Duration(0);
  const TimerId id = nextSequence_++;
  // The id breaks ties: timers 4 and 5 due at the same instant sort, and fire, as 4 then 5.
  const TimerKey key{now() + delay, id};
  timers_.emplace(key, TimerEntry{id, std::move(task)});
  timerIndex_.emplace(id, key);
  return id;
}

void EventLoop::cancelTimer(TimerId id) {
  auto it = timerIndex_.find(id);
  // Timers that fired or were cancelled have left the index, so a stale id does nothing.
  if (it == timerIndex_.end()) return;
  auto node = timers_.extract(it->second);
  timerIndex_.erase(it);
  // Destroy the task after the maps are consistent: its destructor may touch the loop.
  node = {};
}

bool EventLoop::hasTimer(TimerId id) const { return timerIndex_.count(id) != 0; }

std::optional<Instant> EventLoop::nextTimerDue() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first.first;
}

void EventLoop::post(Task task) {
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(task));
  }
  postSignal_.notify_all();
}

void EventLoop::retain() {
  std::lock_guard lock(postMutex_);
  ++retained_;
}

void EventLoop::release() {
  {
    std::lock_guard lock(postMutex_);
    // A surplus release leaves the count at zero, so a later retain still counts.
    if (retained_ > 0) --retained_;
  }
  postSignal_.notify_all();
}

std::size_t EventLoop::pendingBackgroundWork() const {
  std::lock_guard lock(postMutex_);
  return jobs_.size();
}

std::uint64_t EventLoop::startJob(Task deliver) {
  std::lock_guard lock(postMutex_);
  const std::uint64_t ticket = nextJob_++;
  jobs_.emplace(ticket, Job{std::move(deliver)});
  return ticket;
}

void EventLoop::finishJob(std::uint64_t ticket) {
  {
    std::lock_guard lock(postMutex_);
    auto it = jobs_.find(ticket);
    // An unknown ticket or a second report is ignored, which keeps finishedJobs_ equal to the
    // number of finished entries in jobs_.
    if (it == jobs_.end() || it->second.finished) return;
    it->second.finished = true;
    ++finishedJobs_;
  }
  postSignal_.notify_all();
}

bool EventLoop::deliverOldestJob() {
  Task deliver;
  {
    std::unique_lock lock(postMutex_);
    if (jobs_.empty()) return false;
    // Only this thread adds or removes jobs: the oldest stays the oldest while it waits.
    const auto oldest = jobs_.begin();
    postSignal_.wait(lock, [&] { return oldest->second.finished || !posted_.empty(); });
    // A posted task ended the wait. Returning true sends runUntilIdle round again to run it before
    // waiting for this job once more.
    if (!oldest->second.finished) return true;
    deliver = std::move(oldest->second.deliver);
    jobs_.erase(oldest);
    --finishedJobs_;
  }
  // Runs with the lock released, because the result may call post() or startJob(), which take the
  // same mutex.
  runTask(deliver);
  drainMicrotasks();
  return true;
}

void EventLoop::drainMicrotasks() {
  while (!microtasks_.empty()) {
    // Taken off the queue before it runs, since the task may append further microtasks; those run
    // in this same drain.
    Task task = std::move(microtasks_.front());
    microtasks_.pop_front();
    runTask(task);
  }
}

bool EventLoop::runPosted() {
  std::deque<Task> batch;
  std::vector<Task> results;
  {
    std::lock_guard lock(postMutex_);
    // Swapping takes a fixed batch: tasks posted while it runs wait for the next call, and posting
    // threads are not held up meanwhile.
    batch.swap(posted_);
    // In ordered mode finished jobs stay put for deliverOldestJob. Otherwise, with jobs 1 and 3 of
    // 1, 2, 3 finished, 1 and 3 are delivered now and 2 remains.
    if (finishedJobs_ > 0 && !orderedJobs()) {
      for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->second.finished) {
          results.push_back(std::move(it->second.deliver));
          it = jobs_.erase(it);
        } else {
          ++it;
        }
      }
      finishedJobs_ = 0;
    }
  }
  for (auto& task : batch) {
    runTask(task);
    drainMicrotasks();
  }
  for (auto& task : results) {
    runTask(task);
    drainMicrotasks();
  }
  return !batch.empty() || !results.empty();
}

bool EventLoop::fireNextDueTimer() {
  if (timers_.empty() || timers_.begin()->first.first > now()) return false;
  auto node = timers_.extract(timers_.begin());
  // Both maps forget the timer before its task runs, so the task sees hasTimer() false for its own
  // id and may add or cancel timers freely.
  timerIndex_.erase(node.mapped().id);
  Task task = std::move(node.mapped().task);
  node = {};
  runTask(task);
  drainMicrotasks();
  return true;
}

void EventLoop::runUntilIdle() {
  drainMicrotasks();
  // In ordered mode each delivered job is followed by a full pass, so whatever it made ready runs
  // before the next job is awaited.
  do {
    bool progressed = true;
    while (progressed) {
      progressed = runPosted();
      while (fireNextDueTimer()) progressed = true;
      drainMicrotasks();
    }
  } while (orderedJobs() && deliverOldestJob());
}

void EventLoop::advance(Duration d) {
  auto* fake = dynamic_cast<FakeClock*>(clock_.get());
  if (!fake) throw StateError("advance() needs a fake clock");
  if (d.count() < 0) throw ArgumentError("cannot advance by a negative duration");
  const Instant target = fake->now() + d;
  // Work ready at the old time runs first, as it may add timers that fall before the target.
  runUntilIdle();
  while (!timers_.empty() && timers_.begin()->first.first <= target) {
    // With the clock at 0 and timers due at 10 and 30, advancing by 20 stops at 10 to fire the
    // first, then ends at 20 with the second pending. The earliest timer is looked up afresh
    // because callbacks may add nearer ones.
    const Instant due = timers_.begin()->first.first;
    if (due > fake->now()) fake->setNow(due);
    runUntilIdle();
  }
  fake->setNow(target);
  runUntilIdle();
}

bool EventLoop::advanceUntilIdle(Duration limit) {
  auto* fake = dynamic_cast<FakeClock*>(clock_.get());
  if (!fake) throw StateError("advanceUntilIdle() needs a fake clock");
  const Instant end = fake->now() + limit;
  runUntilIdle();
  while (!timers_.empty()) {
    const Instant due = timers_.begin()->first.first;
    // The clock stays where the last step left it instead of moving to the limit. This is also
    // what ends a run with a periodic timer, which keeps rescheduling itself.
    if (due > end) return false;
    if (due > fake->now()) fake->setNow(due);
    runUntilIdle();
  }
  return true;
}

void EventLoop::run() {
  {
    std::lock_guard lock(postMutex_);
    // Clears the request left by an earlier stop(), so the loop can be run again.
    stopRequested_ = false;
  }
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(postMutex_);
    // A stop is noticed only here, after runUntilIdle has finished everything that was ready.
    if (stopRequested_) return;
    // A finished job to deliver counts as a posted task.
    const auto ready = [&] {
      return stopRequested_ || !posted_.empty() || (finishedJobs_ > 0 && !orderedJobs());
    };
    // The idle test below does not look at posted_, so without this check a task posted since
    // runUntilIdle returned could be left behind.
    if (ready()) continue;
    const bool idle = timers_.empty() && retained_ == 0 && jobs_.empty() && microtasks_.empty();
    if (idle) return;
    if (timers_.empty()) {
      // Also wakes when the last retain and job are gone, so that the next pass can find the loop
      // idle and return.
      postSignal_.wait(lock, [&] { return ready() || (retained_ == 0 && jobs_.empty()); });
    } else if (!clock_->isFake()) {
      const Instant due = timers_.begin()->first.first;
      const auto wait = due - now();
      // Ends at the due time or earlier for new work; if the timer is already due, the next pass
      // fires it without waiting.
      if (wait.count() > 0) postSignal_.wait_for(lock, wait, ready);
    } else {
      // A fake clock never moves by itself: nothing more can happen without a test.
      return;
    }
  }
}

void EventLoop::stop() {
  {
    std::lock_guard lock(postMutex_);
    stopRequested_ = true;
  }
  postSignal_.notify_all();
}

// ---------------------------------------------------------------------------------------------

struct Timer::State {
  std::weak_ptr<EventLoop> loop;
  EventLoop::TimerId id = 0;
  bool periodic = false;
  bool cancelled = false;
  bool fired = false;
  Duration period{0};
  std::int64_t ticks = 0;
  std::shared_ptr<Zone> zone;
  std::function<void()> oneShot;
  std::function<void(Timer&)> repeating;
};

Timer Timer::run(Duration delay, std::function<void()> callback) {
  auto state = std::make_shared<State>();
  EventLoop& loop = EventLoop::current();
  state->loop = loop.weakRef();
  state->zone = Zone::current();
  state->oneShot = std::move(callback);
  state->id = loop.addTimer(delay, [state] {
    state->fired = true;
    auto cb = std::move(state->oneShot);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. The
    // callback's captures are then freed after it runs, even if a handle lives on.
    state->oneShot = nullptr;
    if (cb) state->zone->runGuarded(cb);
  });
  return Timer(state);
}

void Timer::schedulePeriodic(const std::shared_ptr<State>& state) {
  auto loop = state->loop.lock();
  if (!loop) return;
  // Each firing is a new timer whose id replaces the old one, so cancel() reaches the pending one.
  // The period counts from when the task runs: with period 10, a firing due at 10 but run at 12 is
  // followed by one due at 22.
  state->id = loop->addTimer(state->period, [state] {
    if (state->cancelled) return;
    // Counted before the callback, which therefore sees tick() as 1 on its first run.
    ++state->ticks;
    // Reschedule first so that a callback that cancels the timer cancels the next firing.
    schedulePeriodic(state);
    Timer handle(state);
    state->zone->runGuarded([&] { state->repeating(handle); });
  });
}

Timer Timer::periodic(Duration period, std::function<void(Timer&)> callback) {
  auto state = std::make_shared<State>();
  state->loop = EventLoop::current().weakRef();
  state->zone = Zone::current();
  state->periodic = true;
  state->period = period.count() < 0 ? Duration(0) : period;
  state->repeating = std::move(callback);
  schedulePeriodic(state);
  return Timer(state);
}

void Timer::cancel() {
  if (!state_ || state_->cancelled) return;
  state_->cancelled = true;
  const auto id = state_->id;
  // Frees what the one-shot callback captured. The repeating one is left alone, since this call
  // may come from inside it.
  state_->oneShot = nullptr;
  // The loop's task holds the state: cancelling may drop the last reference to it.
  auto keep = state_;
  if (auto loop = state_->loop.lock()) loop->cancelTimer(id);
}

bool Timer::isActive() const {
  if (!state_ || state_->cancelled) return false;
  // A timer whose loop has gone will never fire.
  if (state_->loop.expired()) return false;
  if (state_->periodic) return true;
  // The flag is set before the callback starts, so a one-shot timer is already inactive inside its
  // own callback.
  return !state_->fired;
}

std::int64_t Timer::tick() const { return state_ ? state_->ticks : 0; }

}  // namespace runtime
