#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/animation/animation.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/foundation/callback_list.hpp"
#include "platform/ui/scheduler/ticker.hpp"
#include "platform/ui/scheduler/ticker_provider.hpp"

namespace ui {

// Drives a double from lowerBound to upperBound over `duration`, one step per frame of its
// ticker. forward(), reverse(), animateTo() and repeat() answer a future that completes when that
// run ends on its own; a run that is stopped, replaced by another run or ended by dispose() never
// completes its future (anything awaiting it is dropped).
//
// A run of duration D reaches its target, and completes, at the first frame at least D after its
// first frame.
//
// After dispose() the controller may still be read, but starting, stopping, setting the value or
// adding listeners throws a StateError, and so does disposing it again.
class AnimationController : public Animation<double> {
 public:
  AnimationController(TickerProvider& vsync,
                      std::optional<runtime::Duration> duration = std::nullopt,
                      std::optional<runtime::Duration> reverseDuration = std::nullopt,
                      double lowerBound = 0.0, double upperBound = 1.0,
                      std::optional<double> value = std::nullopt, std::string debugLabel = {});
  // Without bounds (value may be any finite number); status is never completed or dismissed by
  // value.
  static std::unique_ptr<AnimationController> unbounded(
      TickerProvider& vsync, double value = 0.0,
      std::optional<runtime::Duration> duration = std::nullopt, std::string debugLabel = {});
  ~AnimationController() override;

  double value() const override { return value_; }
  // Stops any run, then jumps to the value (clamped to the bounds) and notifies.
  void setValue(double value);
  AnimationStatus status() const override { return status_; }
  // Whether a run is in progress (the ticker is active).
  bool isAnimating() const override;

  double lowerBound() const { return lowerBound_; }
  double upperBound() const { return upperBound_; }
  std::optional<runtime::Duration> duration() const { return duration_; }
  void setDuration(std::optional<runtime::Duration> duration);
  std::optional<runtime::Duration> reverseDuration() const { return reverseDuration_; }
  void setReverseDuration(std::optional<runtime::Duration> duration);
  // Time since the current run's first frame; none while not running.
  std::optional<runtime::Duration> lastElapsedDuration() const { return lastElapsed_; }

  runtime::Future<void> forward(std::optional<double> from = std::nullopt);
  runtime::Future<void> reverse(std::optional<double> from = std::nullopt);
  runtime::Future<void> animateTo(double target,
                                  std::optional<runtime::Duration> duration = std::nullopt,
                                  const Curve& curve = Curves::linear);
  runtime::Future<void> animateBack(double target,
                                    std::optional<runtime::Duration> duration = std::nullopt,
                                    const Curve& curve = Curves::linear);
  // Runs min -> max over `period` (default: duration) again and again, backwards every other
  // time when `reverse`. Never completes on its own.
  runtime::Future<void> repeat(bool reverse = false,
                               std::optional<runtime::Duration> period = std::nullopt,
                               std::optional<double> min = std::nullopt,
                               std::optional<double> max = std::nullopt);
  // Ends the current run where it is.
  void stop(bool canceled = true);
  // Sets the value to lowerBound.
  void reset();
  // Stops and releases the ticker and drops all listeners.
  void dispose();
  bool isDisposed() const { return disposed_; }

  ListenerId addListener(VoidCallback listener) override;
  void removeListener(ListenerId id) override;
  ListenerId addStatusListener(AnimationStatusListener listener) override;
  void removeStatusListener(ListenerId id) override;

  const std::string& debugLabel() const { return debugLabel_; }

  // Implementation details, public only so the simulations in the source file can name them.
  enum class Direction { forward, reverse };
  class Simulation;

 private:
  struct UnboundedTag {};
  AnimationController(UnboundedTag, TickerProvider& vsync, double value,
                      std::optional<runtime::Duration> duration, std::string debugLabel);

  void checkUsable(const char* operation) const;
  void internalSetValue(double value);
  runtime::Future<void> animateToInternal(double target, std::optional<runtime::Duration> duration,
                                          const Curve& curve);
  runtime::Future<void> startSimulation(std::unique_ptr<Simulation> simulation);
  void tick(runtime::Duration elapsed);
  void notifyListeners();
  void checkStatusChanged();

  std::unique_ptr<Ticker> ticker_;
  std::unique_ptr<Simulation> simulation_;
  std::optional<runtime::Duration> duration_;
  std::optional<runtime::Duration> reverseDuration_;
  double lowerBound_;
  double upperBound_;
  double value_ = 0.0;
  Direction direction_ = Direction::forward;
  AnimationStatus status_ = AnimationStatus::dismissed;
  AnimationStatus lastReportedStatus_ = AnimationStatus::dismissed;
  std::optional<runtime::Duration> lastElapsed_;
  std::string debugLabel_;
  bool disposed_ = false;
  CallbackList<> listeners_;
  CallbackList<AnimationStatus> statusListeners_;
  runtime::LifetimeFlag alive_;
};

}  // namespace ui
