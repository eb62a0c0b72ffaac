#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/lifetime_flag.hpp"

namespace ui {

class SchedulerBinding;

// Called once per frame with the time since the ticker started (the first frame after start()
// has elapsed 0).
using TickerCallback = std::function<void(runtime::Duration elapsed)>;

// Calls its callback once per frame while active. start() answers a future that completes when
// the ticker is stopped normally; stopping with canceled=true or disposing leaves it uncompleted
// for good (code awaiting it is dropped, as with any future nobody can complete).
class Ticker {
 public:
  explicit Ticker(TickerCallback onTick, std::string debugLabel = {});
  virtual ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // Starting an active or disposed ticker is a StateError.
  runtime::Future<void> start();
  void stop(bool canceled = false);

  bool isActive() const { return completer_.has_value(); }
  bool muted() const { return muted_; }
  // A muted ticker stays active and its time keeps running, but it is not called.
  void setMuted(bool muted);
  bool isTicking() const { return isActive() && !muted_; }
  // Whether a frame callback is pending for this ticker.
  bool scheduled() const { return frameCallbackId_ != 0; }

  // Stops (as canceled) and releases the frame callback; the ticker cannot be started again.
  virtual void dispose();
  bool isDisposed() const { return disposed_; }
  const std::string& debugLabel() const { return debugLabel_; }

 private:
  void scheduleTick();
  void unscheduleTick();
  void tick(runtime::Duration timeStamp);

  TickerCallback onTick_;
  std::string debugLabel_;
  std::optional<runtime::Completer<void>> completer_;
  std::optional<runtime::Duration> startTime_;
  bool muted_ = false;
  bool disposed_ = false;
  int frameCallbackId_ = 0;
  SchedulerBinding* binding_ = nullptr;
  runtime::LifetimeFlag::Observer bindingAlive_;
  // Lets tick() notice that its callback destroyed the ticker.
  runtime::LifetimeFlag alive_;
};

}  // namespace ui
