#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/lifetime_flag.hpp"

namespace ui {

// Where the binding is within a frame.
enum class SchedulerPhase {
  idle,
  transientCallbacks,
  midFrameMicrotasks,
  persistentCallbacks,
  postFrameCallbacks
};

// automatic: a requested frame runs from a timer at the next frame slot of the runtime clock.
// manual: requested frames only set hasScheduledFrame(); the owner (the widget tester) runs them.
enum class FramePolicy { automatic, manual };

using FrameCallback = std::function<void(runtime::Duration timeStamp)>;

// Runs frames: transient callbacks (tickers) at the start of a frame, then persistent callbacks
// (build, layout, paint), then post-frame callbacks once. Frame time stamps are runtime clock
// time since the binding's epoch (the clock's time when the binding was made).
//
// There is one current binding per thread: the innermost live one, or a default one made on first
// use. Tests make their own so nothing leaks between them. A binding must not outlive the event
// loop on which it scheduled frames.
class SchedulerBinding {
 public:
  static constexpr runtime::Duration kFrameInterval = runtime::milliseconds(16);

  SchedulerBinding();
  ~SchedulerBinding();
  SchedulerBinding(const SchedulerBinding&) = delete;
  SchedulerBinding& operator=(const SchedulerBinding&) = delete;

  static SchedulerBinding& instance();

  // Transient callbacks run once, at the start of the next frame; scheduling one requests a frame.
  int scheduleFrameCallback(FrameCallback callback);
  void cancelFrameCallbackWithId(int id);
  int transientCallbackCount() const { return static_cast<int>(transient_.size()); }

  // Persistent callbacks run in every frame, after the transient ones and their microtasks.
  int addPersistentFrameCallback(FrameCallback callback);
  void removePersistentFrameCallback(int id);

  // Runs once, after the next frame has been drawn. Does not request a frame by itself.
  void addPostFrameCallback(FrameCallback callback);
  int postFrameCallbackCount() const { return static_cast<int>(postFrame_.size()); }

  void scheduleFrame();
  bool hasScheduledFrame() const { return hasScheduledFrame_; }

  void setFramePolicy(FramePolicy policy);
  FramePolicy framePolicy() const { return policy_; }

  // The two halves of a frame. handleBeginFrame without a time stamp uses the clock's.
  void handleBeginFrame(std::optional<runtime::Duration> timeStamp = std::nullopt);
  void handleDrawFrame();
  // A whole frame: begin, the microtasks it scheduled, draw.
  void runFrame(std::optional<runtime::Duration> timeStamp = std::nullopt);

  SchedulerPhase schedulerPhase() const { return phase_; }
  // The time stamp of the frame in progress, or of the last one.
  runtime::Duration currentFrameTimeStamp() const { return currentFrameTimeStamp_; }
  // The clock's time as a frame time stamp.
  runtime::Duration timeStampNow() const;
  runtime::Instant epoch() const { return epoch_; }

  // Expires with the binding; tickers use it so they never touch a binding that is gone.
  runtime::LifetimeFlag::Observer lifetimeToken() const { return lifetime_.observer(); }

 private:
  void armFrameTimer();
  void cancelFrameTimer();
  void invoke(const FrameCallback& callback, runtime::Duration timeStamp, const char* what);
  static int nextId(int& counter);

  SchedulerBinding* previous_;
  runtime::LifetimeFlag lifetime_;
  runtime::Instant epoch_;
  FramePolicy policy_ = FramePolicy::automatic;
  SchedulerPhase phase_ = SchedulerPhase::idle;
  bool hasScheduledFrame_ = false;
  runtime::Duration currentFrameTimeStamp_{0};

  int nextCallbackId_ = 0;
  std::map<int, FrameCallback> transient_;
  // The transient callbacks of the frame in progress; cancelling one removes it from here too.
  std::map<int, FrameCallback> running_;
  std::map<int, FrameCallback> persistent_;
  std::vector<FrameCallback> postFrame_;

  runtime::EventLoop* timerLoop_ = nullptr;
  runtime::EventLoop::TimerId frameTimer_ = 0;
};

}  // namespace ui
