/*
 * Drives a bounded number over time from ticker callbacks and reports changes of value and status
 * to two separate listener lists. A run starts in animateToInternal or repeat, which work out the
 * timing, stop what was running and give startSimulation an object that maps elapsed seconds to a
 * value. Each tick then asks that object for the value, clamps it to the bounds and ends the run
 * when it says it is done. Status follows direction_ during a run, so callers set the direction
 * before starting. Listeners may destroy the controller, so code that goes on after a notification
 * first checks alive_.
 */
#include "platform/ui/animation/animation_controller.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/runtime/errors.hpp"

namespace ui {

namespace {

constexpr double kMicrosecondsPerSecond = 1e6;

double seconds(runtime::Duration d) {
  return static_cast<double>(d.count()) / kMicrosecondsPerSecond;
}

// An absent or zero duration passes: zero means jump to the target, and absence matters only when
// a run needs a default.
void checkDuration(const std::optional<runtime::Duration>& d, const char* what) {
  if (d && d->count() < 0)
    throw runtime::ArgumentError(std::string(what) + " must not be negative");
}

// Infinities pass, because an unbounded controller has infinite bounds; NaN would make every later
// comparison with a bound false.
void checkNumber(double v, const char* what) {
  if (std::isnan(v)) throw runtime::ArgumentError(std::string(what) + " must not be NaN");
}

}  // namespace

// A value as a function of time in seconds since the run's first frame. A simulation may also
// say which way it is heading (repeat with reverse turns around).
class AnimationController::Simulation {
 public:
  virtual ~Simulation() = default;
  // `direction` holds the current heading on entry; a simulation with no heading of its own leaves
  // it as it is.
  virtual double x(double t, Direction& direction) const = 0;
  virtual bool isDone(double t) const = 0;
};

namespace {

using Direction = AnimationController::Direction;

// Runs once from begin to end. The duration must be above zero, since x() divides by it;
// animateToInternal handles zero itself. From 0 to 10 over 2 s with a linear curve, t = 0.5 gives
// f = 0.25 and the value 2.5.
class InterpolationSimulation final : public AnimationController::Simulation {
 public:
  InterpolationSimulation(double begin, double end, runtime::Duration duration, CurvePtr curve)
      : begin_(begin), end_(end), durationSeconds_(seconds(duration)), curve_(std::move(curve)) {}

  double x(double t, Direction&) const override {
    double f = std::clamp(t / durationSeconds_, 0.0, 1.0);
    // Both ends bypass the curve, so a run starts and lands exactly on its bounds, free of
    // rounding in the curve or the sum.
    if (f == 0.0) return begin_;
    if (f == 1.0) return end_;
    return begin_ + (end_ - begin_) * curve_->transform(f);
  }
  bool isDone(double t) const override { return t >= durationSeconds_; }

 private:
  double begin_, end_, durationSeconds_;
  CurvePtr curve_;
};

class RepeatingSimulation final : public AnimationController::Simulation {
 public:
  RepeatingSimulation(double initial, double min, double max, bool reverse,
                      runtime::Duration period)
      : min_(min), max_(max), reverse_(reverse), periodSeconds_(seconds(period)) {
    // Turns the starting value into time already spent in the first cycle, so the motion goes on
    // from there. With bounds 0 to 1, a 2 s period and an initial value of 0.25, this is 0.5 s.
    // Equal bounds would divide by zero and take 0.
    initialT_ =
        max == min ? 0.0 : ((std::clamp(initial, min, max) - min) / (max - min)) * periodSeconds_;
  }

  double x(double t, Direction& direction) const override {
    // The whole part counts finished cycles and the fraction is the place in the current one.
    // Continuing the example, t = 2 gives 1.25 cycles: whole = 1 and f = 0.25. With reverse, odd
    // cycles run backwards, so the value is 0.75; without it, 0.25. A start at max counts as one
    // finished cycle: it turns back at once with reverse, and begins again at min without.
    double cycles = (t + initialT_) / periodSeconds_;
    double whole = std::floor(cycles);
    double f = cycles - whole;
    bool backwards = reverse_ && std::fmod(whole, 2.0) == 1.0;
    direction = backwards ? Direction::reverse : Direction::forward;
    return backwards ? max_ + (min_ - max_) * f : min_ + (max_ - min_) * f;
  }
  bool isDone(double) const override { return false; }

 private:
  double min_, max_;
  bool reverse_;
  double periodSeconds_;
  double initialT_;
};

}  // namespace

AnimationController::AnimationController(TickerProvider& vsync,
                                         std::optional<runtime::Duration> duration,
                                         std::optional<runtime::Duration> reverseDuration,
                                         double lowerBound, double upperBound,
                                         std::optional<double> value, std::string debugLabel)
    : duration_(duration),
      reverseDuration_(reverseDuration),
      lowerBound_(lowerBound),
      upperBound_(upperBound),
      debugLabel_(std::move(debugLabel)) {
  checkNumber(lowerBound, "lowerBound");
  checkNumber(upperBound, "upperBound");
  if (upperBound < lowerBound)
    throw runtime::ArgumentError("upperBound must not be below lowerBound");
  checkDuration(duration, "duration");
  checkDuration(reverseDuration, "reverseDuration");
  double initial = value.value_or(lowerBound);
  checkNumber(initial, "value");
  // The callback holds this object's address, so the controller has to stay where it was built.
  ticker_ = vsync.createTicker([this](runtime::Duration elapsed) { tick(elapsed); });
  if (!ticker_) throw runtime::StateError("The ticker provider made no ticker");
  internalSetValue(initial);
  // The starting status counts as already reported, so listeners hear only of later changes.
  lastReportedStatus_ = status_;
}

AnimationController::AnimationController(UnboundedTag, TickerProvider& vsync, double value,
                                         std::optional<runtime::Duration> duration,
                                         std::string debugLabel)
    : AnimationController(vsync, duration, std::nullopt, -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity(), value, std::move(debugLabel)) {}

std::unique_ptr<AnimationController> AnimationController::unbounded(
    TickerProvider& vsync, double value, std::optional<runtime::Duration> duration,
    std::string debugLabel) {
  return std::unique_ptr<AnimationController>(
      new AnimationController(UnboundedTag{}, vsync, value, duration, std::move(debugLabel)));
}

// Tells a notification still on the call stack that the object is gone, so that it returns without
// touching members.
AnimationController::~AnimationController() { alive_.end(); }

void AnimationController::checkUsable(const char* operation) const {
  if (disposed_) {
    throw runtime::StateError(std::string("AnimationController.") + operation +
                              " called after AnimationController.dispose()");
  }
}

// Asks the ticker rather than the status: a value set by hand between the bounds has status
// forward or reverse although nothing runs.
bool AnimationController::isAnimating() const { return ticker_ && ticker_->isActive(); }

// Takes effect from the next run; the one in progress worked out its length when it started.
void AnimationController::setDuration(std::optional<runtime::Duration> duration) {
  checkDuration(duration, "duration");
  duration_ = duration;
}

void AnimationController::setReverseDuration(std::optional<runtime::Duration> duration) {
  checkDuration(duration, "reverseDuration");
  reverseDuration_ = duration;
}

// Derives the status from the value alone and notifies nobody. The lower bound is tested first, so
// with equal bounds the status is dismissed.
void AnimationController::internalSetValue(double value) {
  value_ = std::clamp(value, lowerBound_, upperBound_);
  if (value_ == lowerBound_) {
    status_ = AnimationStatus::dismissed;
  } else if (value_ == upperBound_) {
    status_ = AnimationStatus::completed;
  } else {
    status_ =
        direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  }
}

void AnimationController::setValue(double value) {
  checkUsable("value=");
  checkNumber(value, "value");
  // Ends the run first, or its next tick would overwrite the value set here.
  stop();
  internalSetValue(value);
  const auto alive = alive_.observer();
  notifyListeners();
  if (!alive.alive()) return;
  checkStatusChanged();
}

void AnimationController::reset() {
  checkUsable("reset()");
  setValue(lowerBound_);
}

runtime::Future<void> AnimationController::forward(std::optional<double> from) {
  checkUsable("forward()");
  // Set before setValue, which uses the direction to choose the status of a value between the
  // bounds.
  direction_ = Direction::forward;
  if (from) setValue(*from);
  return animateToInternal(upperBound_, std::nullopt, Curves::linear);
}

runtime::Future<void> AnimationController::reverse(std::optional<double> from) {
  checkUsable("reverse()");
  direction_ = Direction::reverse;
  if (from) setValue(*from);
  return animateToInternal(lowerBound_, std::nullopt, Curves::linear);
}

runtime::Future<void> AnimationController::animateTo(double target,
                                                     std::optional<runtime::Duration> duration,
                                                     const Curve& curve) {
  checkUsable("animateTo()");
  // The direction is forward even when the target lies below the current value: going from 0.8 to
  // 0.2 reports forward and ends as completed. animateBack is the counterpart, ending as dismissed
  // and preferring the reverse duration.
  direction_ = Direction::forward;
  return animateToInternal(target, duration, curve);
}

runtime::Future<void> AnimationController::animateBack(double target,
                                                       std::optional<runtime::Duration> duration,
                                                       const Curve& curve) {
  checkUsable("animateBack()");
  direction_ = Direction::reverse;
  return animateToInternal(target, duration, curve);
}

runtime::Future<void> AnimationController::animateToInternal(
    double target, std::optional<runtime::Duration> duration, const Curve& curve) {
  if (!std::isfinite(target))
    throw runtime::ArgumentError("The target of an animation must be a finite number");
  checkDuration(duration, "duration");
  runtime::Duration runDuration{0};
  if (!duration) {
    // A run in reverse falls back to the ordinary duration when no reverse one is set.
    std::optional<runtime::Duration> full =
        direction_ == Direction::reverse && reverseDuration_ ? reverseDuration_ : duration_;
    if (!full) {
      throw runtime::StateError(
          "AnimationController started without an explicit duration and with no default duration");
    }
    // The default duration is for the full range, so a shorter way takes its share: with bounds 0
    // to 1 and 300 ms, going from 0.25 to 1 takes 0.75 of it, 225 ms. An infinite range has no
    // share to take and uses the whole duration.
    double range = upperBound_ - lowerBound_;
    double remaining =
        !std::isfinite(range) ? 1.0 : (range == 0.0 ? 0.0 : std::fabs(target - value_) / range);
    double micros = static_cast<double>(full->count()) * remaining;
    // Keeps the rounding below within 64 bits; written as a negation so that NaN is refused too.
    if (!(micros < 9.0e18)) throw runtime::ArgumentError("The animation would run too long");
    runDuration = runtime::Duration(std::llround(micros));
  } else if (target != value_) {
    // With an explicit duration but no distance to cover, the run keeps length zero and finishes
    // at once.
    runDuration = *duration;
  }
  stop();
  if (runDuration.count() == 0) {
    const auto alive = alive_.observer();
    double clamped = std::clamp(target, lowerBound_, upperBound_);
    if (value_ != clamped) {
      value_ = clamped;
      notifyListeners();
      if (!alive.alive()) return runtime::Future<void>::value();
    }
    // The end status comes from the direction, not from the bounds as in internalSetValue: a jump
    // to 0.5 with animateTo is completed.
    status_ =
        direction_ == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed;
    checkStatusChanged();
    return runtime::Future<void>::value();
  }
  return startSimulation(
      std::make_unique<InterpolationSimulation>(value_, target, runDuration, curve.clone()));
}

runtime::Future<void> AnimationController::repeat(bool reverse,
                                                  std::optional<runtime::Duration> period,
                                                  std::optional<double> min,
                                                  std::optional<double> max) {
  checkUsable("repeat()");
  double lo = min.value_or(lowerBound_);
  double hi = max.value_or(upperBound_);
  // An unbounded controller must be given both min and max, as its own bounds are infinite.
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo || lo < lowerBound_ || hi > upperBound_) {
    throw runtime::ArgumentError(
        "repeat() needs finite bounds with lowerBound <= min <= max <= upperBound");
  }
  std::optional<runtime::Duration> runPeriod = period ? period : duration_;
  if (!runPeriod) {
    throw runtime::StateError(
        "AnimationController.repeat() called without a period and with no default duration");
  }
  if (runPeriod->count() <= 0)
    throw runtime::ArgumentError("The period of a repeating animation must be positive");
  // The checks all come before this, so a refused call leaves a running animation undisturbed.
  stop();
  return startSimulation(
      std::make_unique<RepeatingSimulation>(value_, lo, hi, reverse, *runPeriod));
}

runtime::Future<void> AnimationController::startSimulation(std::unique_ptr<Simulation> simulation) {
  simulation_ = std::move(simulation);
  lastElapsed_ = runtime::Duration(0);
  // A simulation may choose its heading at time zero, as a reversing repeat does when it starts at
  // max, so the direction is read back before the status is set.
  Direction direction = direction_;
  value_ = std::clamp(simulation_->x(0.0, direction), lowerBound_, upperBound_);
  direction_ = direction;
  // Started before status listeners run, so one that calls stop() ends this run. Value listeners
  // are first told at a tick.
  auto future = ticker_->start();
  status_ = direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  checkStatusChanged();
  return future;
}

void AnimationController::tick(runtime::Duration elapsed) {
  // Without a simulation there is no run to advance, so a tick arriving after stop() or dispose()
  // changes nothing.
  if (!simulation_) return;
  lastElapsed_ = elapsed;
  double t = seconds(elapsed);
  Direction direction = direction_;
  value_ = std::clamp(simulation_->x(t, direction), lowerBound_, upperBound_);
  // A reversing repeat has turned round; the status follows, and its listeners hear of each turn.
  if (direction != direction_) {
    direction_ = direction;
    status_ =
        direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  }
  if (simulation_->isDone(t)) {
    status_ =
        direction_ == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed;
    // Stops before notifying, so a listener can start a new run without having it torn down here.
    // False marks a natural end rather than a cancellation.
    stop(false);
  }
  // Listeners may dispose or even destroy the controller.
  const auto alive = alive_.observer();
  notifyListeners();
  // alive comes first, since disposed_ cannot be read once the controller is destroyed.
  if (!alive.alive() || disposed_) return;
  checkStatusChanged();
}

// Leaves the value and status as they are: a run stopped halfway forward still has status forward.
void AnimationController::stop(bool canceled) {
  checkUsable("stop()");
  simulation_.reset();
  lastElapsed_.reset();
  ticker_->stop(canceled);
}

void AnimationController::dispose() {
  if (disposed_) throw runtime::StateError("AnimationController.dispose() called more than once");
  // The ticker object stays until the controller goes: dispose() may run inside its tick.
  ticker_->dispose();
  simulation_.reset();
  lastElapsed_.reset();
  // Listeners are dropped without a last call.
  listeners_.clear();
  statusListeners_.clear();
  disposed_ = true;
}

ListenerId AnimationController::addListener(VoidCallback listener) {
  checkUsable("addListener()");
  return listeners_.add(std::move(listener));
}

// Works after dispose() too, unlike adding, so owners may unregister in any order.
void AnimationController::removeListener(ListenerId id) { listeners_.remove(id); }

ListenerId AnimationController::addStatusListener(AnimationStatusListener listener) {
  checkUsable("addStatusListener()");
  return statusListeners_.add(std::move(listener));
}

void AnimationController::removeStatusListener(ListenerId id) { statusListeners_.remove(id); }

void AnimationController::notifyListeners() {
  listeners_.notify("animation library", "while notifying listeners for AnimationController");
}

void AnimationController::checkStatusChanged() {
  if (status_ == lastReportedStatus_) return;
  // Recorded before notifying, so a listener that changes the status again is compared with the
  // one now being reported, and the same status is not sent twice in a row.
  lastReportedStatus_ = status_;
  statusListeners_.notify("animation library",
                          "while notifying status listeners for AnimationController", status_);
}

}  // namespace ui
