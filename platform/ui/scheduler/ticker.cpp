/*
 * Drives a callback from one-shot frame callbacks: tick() reports the elapsed time, then schedules
 * the next tick while the ticker is active and not muted. The completer's presence is what marks
 * the ticker active, so start() creates it and stop() removes it. The binding is kept with its
 * lifetime token, so a cancel goes only to a live binding.
 */
#include "platform/ui/scheduler/ticker.hpp"

#include <utility>

#include "platform/runtime/errors.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"

namespace ui {

Ticker::Ticker(TickerCallback onTick, std::string debugLabel)
    : onTick_(std::move(onTick)), debugLabel_(std::move(debugLabel)) {}

Ticker::~Ticker() {
  alive_.end();
  unscheduleTick();
}

runtime::Future<void> Ticker::start() {
  if (disposed_) throw runtime::StateError("A Ticker was started after it was disposed.");
  if (isActive()) throw runtime::StateError("A Ticker was started twice.");
  completer_.emplace();
  auto future = completer_->future();
  startTime_.reset();
  SchedulerBinding& binding = SchedulerBinding::instance();
  // Started by a frame callback: this frame counts as elapsed 0.
  SchedulerPhase phase = binding.schedulerPhase();
  // Started during a frame at 32 ms, the tick at 48 reports 16. Started while idle, startTime_
  // stays unset and that tick reports 0.
  if (phase != SchedulerPhase::idle && phase != SchedulerPhase::postFrameCallbacks) {
    startTime_ = binding.currentFrameTimeStamp();
  }
  if (!muted_) scheduleTick();
  return future;
}

void Ticker::stop(bool canceled) {
  if (!isActive()) return;
  // The completer is moved out and the state cleared before complete(), so the ticker is already
  // inactive and can be started again by then.
  auto completer = std::move(*completer_);
  completer_.reset();
  startTime_.reset();
  unscheduleTick();
  if (!canceled) completer.complete();
}

void Ticker::setMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  if (muted_) {
    unscheduleTick();
  } else if (isActive()) {
    scheduleTick();
  }
}

void Ticker::dispose() {
  if (disposed_) return;
  stop(true);
  unscheduleTick();
  disposed_ = true;
}

void Ticker::scheduleTick() {
  if (frameCallbackId_ != 0) return;
  SchedulerBinding& binding = SchedulerBinding::instance();
  binding_ = &binding;
  bindingAlive_ = binding.lifetimeToken();
  frameCallbackId_ =
      binding.scheduleFrameCallback([this](runtime::Duration timeStamp) { tick(timeStamp); });
}

void Ticker::unscheduleTick() {
  if (frameCallbackId_ == 0) return;
  if (bindingAlive_.alive()) binding_->cancelFrameCallbackWithId(frameCallbackId_);
  frameCallbackId_ = 0;
  binding_ = nullptr;
}

void Ticker::tick(runtime::Duration timeStamp) {
  frameCallbackId_ = 0;
  binding_ = nullptr;
  if (!startTime_) startTime_ = timeStamp;
  const auto alive = alive_.observer();
  runtime::Duration elapsed = timeStamp - *startTime_;
  // runFrame() accepts an explicit time stamp, which may lie before the start time.
  if (elapsed < runtime::Duration(0)) elapsed = runtime::Duration(0);
  onTick_(elapsed);
  if (!alive.alive()) return;
  // The callback may have stopped or muted the ticker. If it restarted it, scheduleTick() finds
  // the pending id and does nothing.
  if (isTicking()) scheduleTick();
}

}  // namespace ui
