/*
 * Collects frame callbacks and runs them in phases. Under the automatic policy scheduleFrame()
 * arms one timer that leads to runFrame(), which calls handleBeginFrame(), drains microtasks and
 * calls handleDrawFrame(). phase_ records the position and makes a nested frame throw. The request
 * flag is cleared before callbacks run, so a callback can ask for the next frame, and an exception
 * from one callback is reported without stopping the others.
 */
#include "platform/ui/scheduler/scheduler_binding.hpp"

#include <climits>
#include <exception>
#include <utility>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

namespace {

thread_local SchedulerBinding* currentBinding = nullptr;

SchedulerBinding& defaultBinding() {
  // Its constructor also makes it the current binding, so instance() finds it directly while it
  // stays current.
  thread_local SchedulerBinding binding;
  return binding;
}

}  // namespace

SchedulerBinding::SchedulerBinding()
    : previous_(currentBinding), epoch_(runtime::EventLoop::current().now()) {
  currentBinding = this;
}

SchedulerBinding::~SchedulerBinding() {
  cancelFrameTimer();
  if (currentBinding == this) currentBinding = previous_;
}

SchedulerBinding& SchedulerBinding::instance() {
  if (currentBinding) return *currentBinding;
  return defaultBinding();
}

int SchedulerBinding::nextId(int& counter) {
  // Ids run from 1 and wrap from INT_MAX back to 1. 0 is not handed out, which lets Ticker use it
  // for "nothing scheduled".
  counter = counter == INT_MAX ? 1 : counter + 1;
  return counter;
}

runtime::Duration SchedulerBinding::timeStampNow() const {
  return runtime::EventLoop::current().now() - epoch_;
}

int SchedulerBinding::scheduleFrameCallback(FrameCallback callback) {
  scheduleFrame();
  int id = nextId(nextCallbackId_);
  transient_.emplace(id, std::move(callback));
  return id;
}

void SchedulerBinding::cancelFrameCallbackWithId(int id) {
  transient_.erase(id);
  running_.erase(id);
}

int SchedulerBinding::addPersistentFrameCallback(FrameCallback callback) {
  int id = nextId(nextCallbackId_);
  persistent_.emplace(id, std::move(callback));
  return id;
}

void SchedulerBinding::removePersistentFrameCallback(int id) { persistent_.erase(id); }

void SchedulerBinding::addPostFrameCallback(FrameCallback callback) {
  postFrame_.push_back(std::move(callback));
}

void SchedulerBinding::scheduleFrame() {
  if (hasScheduledFrame_) return;
  hasScheduledFrame_ = true;
  if (policy_ == FramePolicy::automatic) armFrameTimer();
}

void SchedulerBinding::setFramePolicy(FramePolicy policy) {
  if (policy == policy_) return;
  policy_ = policy;
  if (policy_ == FramePolicy::manual) {
    cancelFrameTimer();
  } else if (hasScheduledFrame_) {
    armFrameTimer();
  }
}

void SchedulerBinding::armFrameTimer() {
  if (frameTimer_ != 0) return;
  runtime::EventLoop& loop = runtime::EventLoop::current();
  // Frames fall on the 16 ms grid counted from the epoch; a request made on a slot waits for the
  // next.
  auto sinceEpoch = loop.now() - epoch_;
  // At 37 ms since the epoch the remainder is 5, so the delay is 11 and the frame falls at 48. At
  // exactly 32 ms the remainder is 0 and the delay a full 16.
  auto intoSlot = sinceEpoch % kFrameInterval;
  // The remainder is negative when the clock reads earlier than the epoch: -5 becomes 11, which
  // gives a delay of 5.
  if (intoSlot < runtime::Duration(0)) intoSlot += kFrameInterval;
  runtime::Duration delay = kFrameInterval - intoSlot;
  const auto alive = lifetime_.observer();
  timerLoop_ = &loop;
  frameTimer_ = loop.addTimer(delay, [this, alive] {
    // cancelFrameTimer() leaves the timer in place when another loop is current, so it can fire
    // after the binding is gone. This check has to precede any use of a member.
    if (!alive.alive()) return;
    frameTimer_ = 0;
    timerLoop_ = nullptr;
    if (!hasScheduledFrame_ || policy_ != FramePolicy::automatic) return;
    runFrame();
  });
}

void SchedulerBinding::cancelFrameTimer() {
  if (frameTimer_ == 0) return;
  // Only the loop that is current can still be alive for certain.
  if (timerLoop_ == &runtime::EventLoop::current()) timerLoop_->cancelTimer(frameTimer_);
  frameTimer_ = 0;
  timerLoop_ = nullptr;
}

void SchedulerBinding::invoke(const FrameCallback& callback, runtime::Duration timeStamp,
                              const char* what) {
  try {
    callback(timeStamp);
  } catch (...) {
    reportError(ErrorDetails{std::current_exception(), "scheduler library", what});
  }
}

void SchedulerBinding::handleBeginFrame(std::optional<runtime::Duration> timeStamp) {
  if (phase_ != SchedulerPhase::idle)
    throw runtime::StateError("handleBeginFrame() called during a frame");
  // This frame answers the pending request; a timer left armed could fire for a later request
  // before its slot was computed.
  cancelFrameTimer();
  currentFrameTimeStamp_ = timeStamp ? *timeStamp : timeStampNow();
  hasScheduledFrame_ = false;
  phase_ = SchedulerPhase::transientCallbacks;
  // Moving the map out means callbacks scheduled during this frame land in transient_ and wait for
  // the next one.
  running_ = std::move(transient_);
  transient_.clear();
  while (!running_.empty()) {
    // Taking the first entry anew each time, and erasing it before the call, keeps the loop valid
    // when a callback cancels itself or others.
    auto it = running_.begin();
    FrameCallback callback = std::move(it->second);
    running_.erase(it);
    invoke(callback, currentFrameTimeStamp_, "during a scheduler callback");
  }
  phase_ = SchedulerPhase::midFrameMicrotasks;
}

void SchedulerBinding::handleDrawFrame() {
  if (phase_ != SchedulerPhase::idle && phase_ != SchedulerPhase::midFrameMicrotasks) {
    throw runtime::StateError("handleDrawFrame() called during a frame");
  }
  phase_ = SchedulerPhase::persistentCallbacks;
  // Ids are collected first because callbacks may change the map. One added during the loop waits
  // for the next frame, and one removed before its turn is skipped by the lookup.
  std::vector<int> ids;
  ids.reserve(persistent_.size());
  for (const auto& [id, cb] : persistent_) ids.push_back(id);
  for (int id : ids) {
    auto it = persistent_.find(id);
    if (it == persistent_.end()) continue;
    FrameCallback callback = it->second;  // a copy: the callback may remove itself
    invoke(callback, currentFrameTimeStamp_, "during a persistent frame callback");
  }
  phase_ = SchedulerPhase::postFrameCallbacks;
  // Callbacks added while these run go into the emptied list and wait for the next frame.
  auto postFrame = std::move(postFrame_);
  postFrame_.clear();
  for (const auto& callback : postFrame)
    invoke(callback, currentFrameTimeStamp_, "during a post-frame callback");
  phase_ = SchedulerPhase::idle;
}

void SchedulerBinding::runFrame(std::optional<runtime::Duration> timeStamp) {
  handleBeginFrame(timeStamp);
  runtime::EventLoop::current().drainMicrotasks();
  handleDrawFrame();
}

}  // namespace ui
