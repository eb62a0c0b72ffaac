/*
 * Moves a scroll position through its delegate: each activity turns its input (drag deltas, a
 * simulation or a curve over time) into position changes and hands over with goIdle or
 * goBallistic. Such a call can dispose the activity or controller that made it, so ticks and drag
 * methods hold a shared reference to themselves, and ticks check for disposal before going on.
 * Disposing stops the tickers, runs a cancel callback at most once and completes the future of an
 * animation. Drag notifications also carry the latest drag details, which the controller stores
 * before it calls the delegate.
 */
#include "platform/ui/scrolling/scroll_activity.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/scrolling/scroll_notification.hpp"

namespace ui {

// ---- ScrollActivity ----

void ScrollActivity::dispatchScrollStartNotification(const ScrollMetrics& metrics,
                                                     Element* context) {
  ScrollStartNotification(metrics, context).dispatch(context);
}

void ScrollActivity::dispatchScrollUpdateNotification(const ScrollMetrics& metrics,
                                                      Element* context, double scrollDelta) {
  ScrollUpdateNotification(metrics, context, scrollDelta).dispatch(context);
}

void ScrollActivity::dispatchOverscrollNotification(const ScrollMetrics& metrics, Element* context,
                                                    double overscroll) {
  // velocity() is virtual, so a fling or an animation reports its own speed here.
  OverscrollNotification(metrics, context, overscroll, velocity()).dispatch(context);
}

void ScrollActivity::dispatchScrollEndNotification(const ScrollMetrics& metrics, Element* context) {
  ScrollEndNotification(metrics, context).dispatch(context);
}

// New dimensions can leave a resting position outside its range; going ballistic with no speed
// lets it settle.
void IdleScrollActivity::applyNewDimensions() { delegate().goBallistic(0.0); }

// ---- Hold ----

void HoldScrollActivity::cancel() { delegate().goBallistic(0.0); }

// The callback is moved to a local and runs last: a second dispose finds nothing to call, and the
// callback may release this activity because no member is touched afterwards.
void HoldScrollActivity::dispose() {
  auto callback = std::move(onHoldCanceled_);
  onHoldCanceled_ = nullptr;
  ScrollActivity::dispose();
  if (callback) callback();
}

// ---- Drag ----

namespace {
// A pause longer than this while dragging counts as a stop: momentum is lost and the start
// threshold applies again.
constexpr runtime::Duration kMotionStoppedDuration = runtime::milliseconds(50);
// Past the threshold, a move larger than this is taken whole (a fast restart).
constexpr double kBigThresholdBreakDistance = 24.0;
}  // namespace

ScrollDragController::ScrollDragController(ScrollActivityDelegate& delegate,
                                           const DragStartDetails& details,
                                           std::function<void()> onDragCanceled,
                                           double carriedVelocity,
                                           std::optional<double> motionStartDistanceThreshold)
    : delegate_(&delegate),
      onDragCanceled_(std::move(onDragCanceled)),
      carriedVelocity_(carriedVelocity),
      retainMomentum_(carriedVelocity != 0.0),
      motionStartDistanceThreshold_(motionStartDistanceThreshold),
      lastNonStationaryTimestamp_(details.sourceTimeStamp),
      lastDetails_(details) {
  // While offsetSinceLastStop_ holds a value, movement is being measured against the threshold;
  // when empty, moves pass through. It is only ever set when a threshold exists, which makes
  // dereferencing the threshold valid.
  if (motionStartDistanceThreshold_) offsetSinceLastStop_ = 0.0;
}

bool ScrollDragController::reversed() const {
  return axisDirectionIsReversed(delegate_->axisDirection());
}

// Answers the part of a move to apply, with 0.0 meaning it is swallowed. Moves add up with their
// sign, so going back and forth does not break the threshold.
double ScrollDragController::adjustForScrollStartThreshold(double offset,
                                                           runtime::Duration timestamp) {
  if (offset == 0.0) {
    // A zero move after a long enough pause arms the threshold again, unless it is armed already.
    if (motionStartDistanceThreshold_ && !offsetSinceLastStop_ &&
        timestamp - lastNonStationaryTimestamp_ > kMotionStoppedDuration) {
      offsetSinceLastStop_ = 0.0;
    }
    return 0.0;
  }
  if (!offsetSinceLastStop_) return offset;
  *offsetSinceLastStop_ += offset;
  if (std::abs(*offsetSinceLastStop_) > *motionStartDistanceThreshold_) {
    offsetSinceLastStop_.reset();
    if (std::abs(offset) > kBigThresholdBreakDistance) return offset;
    double sign = offset < 0 ? -1.0 : 1.0;
    // The breaking move is softened to avoid a jump. With a threshold of 6, moves of 4 and 4 add
    // up to 8 and the second yields 2; a breaking move of 1 stays 1, and one of 30 was already
    // returned whole.
    return std::min(*motionStartDistanceThreshold_ / 3.0, std::abs(offset)) * sign;
  }
  return 0.0;
}

void ScrollDragController::update(const DragUpdateDetails& details) {
  if (disposed_) return;
  // The delegate call can lead to dispose() and drop the last outside reference. The controller
  // therefore has to be owned by a shared_ptr.
  auto keep = shared_from_this();
  // Stored before the delegate moves, so notifications sent during the move can carry these
  // details.
  lastDetails_ = details;
  double offset = details.primaryDelta.value_or(0.0);
  if (offset != 0.0) {
    // Taken from the raw delta, so a move the threshold swallows still counts as motion and keeps
    // the momentum.
    lastNonStationaryTimestamp_ = details.sourceTimeStamp;
  } else if (retainMomentum_ &&
             details.sourceTimeStamp - lastNonStationaryTimestamp_ > kMotionStoppedDuration) {
    retainMomentum_ = false;
  }
  offset = adjustForScrollStartThreshold(offset, details.sourceTimeStamp);
  if (offset == 0.0) return;
  if (reversed()) offset = -offset;
  delegate_->applyUserOffset(offset);
}

void ScrollDragController::end(const DragEndDetails& details) {
  if (disposed_) return;
  auto keep = shared_from_this();
  // The finger and the offset run opposite ways: a release at -800 along the axis flings at 800
  // towards larger offsets. A reversed axis flips it back.
  double velocity = -details.primaryVelocity.value_or(0.0);
  if (reversed()) velocity = -velocity;
  lastDetails_ = details;
  // Momentum adds up only in the same direction and if no long pause lost it. With 500 carried, a
  // release of 800 flings at 1300, while -800 stays -800.
  if (retainMomentum_ && velocity != 0.0 && (velocity > 0) == (carriedVelocity_ > 0))
    velocity += carriedVelocity_;
  delegate_->goBallistic(velocity);
}

void ScrollDragController::cancel() {
  if (disposed_) return;
  auto keep = shared_from_this();
  delegate_->goBallistic(0.0);
}

// After this, update(), end() and cancel() do nothing, and the cleared details keep later
// notifications from carrying stale ones. The callback is detached before it runs, so it runs at
// most once.
void ScrollDragController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  lastDetails_ = std::monostate{};
  auto callback = std::move(onDragCanceled_);
  onDragCanceled_ = nullptr;
  if (callback) callback();
}

void DragScrollActivity::dispatchScrollStartNotification(const ScrollMetrics& metrics,
                                                         Element* context) {
  std::optional<DragStartDetails> d;
  // The details are attached only if the last event was the start itself; otherwise the
  // notification goes out without them. The other drag notifications match their own kind of event
  // the same way.
  if (auto* s = std::get_if<DragStartDetails>(&controller_->lastDetails())) d = *s;
  ScrollStartNotification(metrics, context, d).dispatch(context);
}

void DragScrollActivity::dispatchScrollUpdateNotification(const ScrollMetrics& metrics,
                                                          Element* context, double scrollDelta) {
  std::optional<DragUpdateDetails> d;
  if (auto* u = std::get_if<DragUpdateDetails>(&controller_->lastDetails())) d = *u;
  ScrollUpdateNotification(metrics, context, scrollDelta, d).dispatch(context);
}

void DragScrollActivity::dispatchOverscrollNotification(const ScrollMetrics& metrics,
                                                        Element* context, double overscroll) {
  std::optional<DragUpdateDetails> d;
  if (auto* u = std::get_if<DragUpdateDetails>(&controller_->lastDetails())) d = *u;
  // The velocity is 0.0 because the finger, not a simulation, drives the move.
  OverscrollNotification(metrics, context, overscroll, 0.0, d).dispatch(context);
}

void DragScrollActivity::dispatchScrollEndNotification(const ScrollMetrics& metrics,
                                                       Element* context) {
  // Stays empty when the drag was cancelled instead of ended, or once the controller has been
  // disposed.
  std::optional<DragEndDetails> d;
  if (auto* e = std::get_if<DragEndDetails>(&controller_->lastDetails())) d = *e;
  ScrollEndNotification(metrics, context, d).dispatch(context);
}

// The activity is marked as disposed before the controller runs its cancel callback.
void DragScrollActivity::dispose() {
  ScrollActivity::dispose();
  controller_->dispose();
}

// ---- Ballistic ----

BallisticScrollActivity::BallisticScrollActivity(ScrollActivityDelegate& delegate,
                                                 std::unique_ptr<Simulation> simulation,
                                                 TickerProvider& vsync, bool shouldIgnorePointer)
    : ScrollActivity(delegate),
      simulation_(std::move(simulation)),
      shouldIgnorePointer_(shouldIgnorePointer) {
  // The callback holds a bare this, so dispose() has to stop the ticker when the activity ends.
  ticker_ = vsync.createTicker([this](runtime::Duration elapsed) { tick(elapsed); });
  ticker_->start().ignore();
}

BallisticScrollActivity::~BallisticScrollActivity() = default;

void BallisticScrollActivity::tick(runtime::Duration elapsed) {
  // Settling may end this activity and release the position's hold on it.
  auto keep = shared_from_this();
  // Kept so that velocity() can answer between frames; before the first tick it is 0, giving the
  // simulation's initial speed.
  lastTime_ = std::chrono::duration<double>(elapsed).count();
  double value = simulation_->x(lastTime_);
  if (!std::isfinite(value)) {
    // A value that is not finite never reaches the position.
    delegate().goIdle();
    return;
  }
  // A move the physics refuse ends the fling (it hit a hard edge).
  if (std::abs(delegate().setPixels(value)) > 1e-10) {
    // The move may already have started another activity, which goIdle() would cut short.
    if (!isDisposed()) delegate().goIdle();
    return;
  }
  if (isDisposed()) return;
  // Settling with no speed instead of going idle lets the position decide whether it still has to
  // move into range.
  if (simulation_->isDone(lastTime_)) delegate().goBallistic(0.0);
}

double BallisticScrollActivity::velocity() const { return simulation_->dx(lastTime_); }

// The simulation was built for the old dimensions, so the fling starts over at its current speed.
void BallisticScrollActivity::applyNewDimensions() { delegate().goBallistic(velocity()); }

void BallisticScrollActivity::dispose() {
  ScrollActivity::dispose();
  if (ticker_) ticker_->dispose();
}

// ---- Driven ----

DrivenScrollActivity::DrivenScrollActivity(ScrollActivityDelegate& delegate, double from, double to,
                                           runtime::Duration duration, const Curve& curve,
                                           TickerProvider& vsync)
    : ScrollActivity(delegate), from_(from), to_(to), duration_(duration), curve_(curve.clone()) {
  ticker_ = vsync.createTicker([this](runtime::Duration elapsed) { tick(elapsed); });
  ticker_->start().ignore();
}

// Covers destruction without dispose(), so code waiting on done() is still released.
DrivenScrollActivity::~DrivenScrollActivity() {
  if (!completer_.isCompleted()) completer_.complete();
}

double DrivenScrollActivity::valueAt(double t) const {
  return from_ + (to_ - from_) * curve_->transform(std::clamp(t, 0.0, 1.0));
}

void DrivenScrollActivity::tick(runtime::Duration elapsed) {
  auto keep = shared_from_this();
  double total = std::chrono::duration<double>(duration_).count();
  // A duration of zero or less finishes on the first tick.
  double t = total > 0 ? std::chrono::duration<double>(elapsed).count() / total : 1.0;
  bool finished = t >= 1.0;
  // Ends exactly on the target, whatever the curve answers at 1.
  double value = finished ? to_ : valueAt(t);
  // The slope of the curve where it is now, for the fling that takes over at the end.
  double h = 1e-3;
  // Keeping t0 at least h above zero means the backward difference never samples before the start
  // of the curve.
  double t0 = std::clamp(t, h, 1.0);
  // Dividing by h * total turns curve progress into pixels per second: a linear run from 0 to 300
  // in 0.5 s moves 0.3 in 0.0005 s, which is 600.
  velocity_ = total > 0 ? (valueAt(t0) - valueAt(t0 - h)) / (h * total) : 0.0;
  // Any refused part ends the animation short of its target; dispose() then completes the future.
  if (delegate().setPixels(value) != 0.0) {
    if (!isDisposed()) delegate().goIdle();
    return;
  }
  if (isDisposed()) return;
  if (finished) delegate().goBallistic(velocity_);
}

// The future completes after the ticker is stopped, and the check keeps a repeated dispose or the
// destructor from completing it twice.
void DrivenScrollActivity::dispose() {
  ScrollActivity::dispose();
  if (ticker_) ticker_->dispose();
  if (!completer_.isCompleted()) completer_.complete();
}

}  // namespace ui
