/*
 * Holds the offset and range of one scroll view, and moves the offset by running one activity at a
 * time, such as a drag, a fling or an animation. User drags go through setPixels(), where the
 * physics may refuse a part, and from there to listeners and to notifications sent by the current
 * activity. The viewport size must go in before the content dimensions, since
 * applyContentDimensions() is what reacts to both. beginActivity() swaps activities and pairs the
 * start and end notifications. A replacement position can absorb() its predecessor together with a
 * running activity and drag.
 */
#include "platform/ui/scrolling/scroll_position.hpp"

#include <fmt/format.h>

#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/scrolling/scroll_notification.hpp"

namespace ui {

ScrollPosition::ScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context,
                               std::optional<double> initialPixels, bool keepScrollOffset,
                               ScrollPosition* oldPosition, std::string debugLabel)
    : physics_(physics ? std::move(physics) : ScrollPhysics::platformDefault()),
      context_(&context),
      keepScrollOffset_(keepScrollOffset),
      debugLabel_(std::move(debugLabel)) {
  if (oldPosition) absorb(*oldPosition);
  // An absorbed offset wins over the initial one, so replacing a position does not send the view
  // back to its start.
  if (!hasPixels() && initialPixels && std::isfinite(*initialPixels)) correctPixels(*initialPixels);
  // correctForNewDimensions() uses activity_ without a null check, so construction must end with
  // one in place.
  if (!activity_) goIdle();
}

ScrollPosition::~ScrollPosition() {
  // A metrics callback may still be queued for after the frame; ending this token first makes it
  // return before it touches the destroyed position.
  alive_.end();
  if (activity_) {
    auto a = std::move(activity_);
    a->dispose();
  }
  if (auto drag = currentDrag_.lock()) drag->dispose();
}

void ScrollPosition::setPhysics(ScrollPhysicsPtr physics) {
  // physics_ is dereferenced without checks elsewhere, so null is replaced by the default chain.
  physics_ = physics ? std::move(physics) : ScrollPhysics::platformDefault();
  // Without dimensions there is no range to judge by; applyNewDimensions() makes this call once
  // they arrive.
  if (haveDimensions_) context_->setCanDrag(physics_->shouldAcceptUserOffset(metrics()));
}

ScrollMetrics ScrollPosition::metrics() const {
  return {minScrollExtent(),   maxScrollExtent(), pixels(),
          viewportDimension(), axisDirection(),   context_->devicePixelRatio()};
}

// At ratio 2, an offset of 10.3 becomes 10.5 (the floor of -20.1 is -21), while the halfway case
// 10.25 becomes 10.0.
double ScrollPosition::pixelsOnDevice(double devicePixelRatio) const {
  const double p = pixels();
  if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio) || !std::isfinite(p)) return p;
  // The content lies at -pixels; halves round up there, as a layer's placement does.
  const double snapped = -std::floor(-p * devicePixelRatio + 0.5) / devicePixelRatio;
  // Snapping must not turn an offset inside the range into an overscroll: with a maximum of 10.3
  // at ratio 2, 10.3 would become 10.5, so it is returned as it is.
  if (hasContentDimensions() && p >= minScrollExtent() && p <= maxScrollExtent() &&
      (snapped < minScrollExtent() || snapped > maxScrollExtent()))
    return p;
  return snapped;
}

double ScrollPosition::applyBoundaryConditions(double value) const {
  // A result that is not finite, or exceeds the move by more than rounding, counts as no refusal
  // and the whole move goes ahead.
  double result = physics_->applyBoundaryConditions(metrics(), value);
  // Physics may refuse part of a move, never more than all of it.
  if (!std::isfinite(result) || std::abs(result) > std::abs(value - pixels()) + 1e-9) return 0.0;
  return result;
}

// Returns the part that was refused, not the distance moved. Moving from 480 to 520 with physics
// that stop at 500 stores 500, reports an update of 20 and then an overscroll of 20, and returns
// 20.
double ScrollPosition::setPixels(double newPixels) {
  if (!std::isfinite(newPixels)) return 0.0;
  if (newPixels == pixels()) return 0.0;
  double overscroll = applyBoundaryConditions(newPixels);
  double oldPixels = pixels();
  pixels_ = newPixels - overscroll;
  if (pixels() != oldPixels) {
    notifyListeners();
    didUpdateScrollPositionBy(pixels() - oldPixels);
  }
  if (overscroll != 0.0) {
    didOverscrollBy(overscroll);
    return overscroll;
  }
  return 0.0;
}

// Shifts the offset without telling listeners. The flag makes the next applyContentDimensions()
// examine the dimensions even if the extents are unchanged.
void ScrollPosition::correctBy(double correction) {
  if (!std::isfinite(correction)) return;
  pixels_ = pixels() + correction;
  didChangeViewportDimensionOrReceiveCorrection_ = true;
}

// Skips the physics and tells listeners only; scroll notifications are left to the caller, as in
// jumpTo().
void ScrollPosition::forcePixels(double value) {
  if (!std::isfinite(value)) return;
  pixels_ = value;
  notifyListeners();
}

void ScrollPosition::jumpTo(double value) {
  if (!std::isfinite(value)) throw runtime::ArgumentError("jumpTo needs a finite offset");
  // Ends whatever was running first, so its end notification precedes the start of this jump.
  goIdle();
  if (pixels() != value) {
    double old = pixels();
    forcePixels(value);
    // The jump has no activity of its own to announce it, so it sends start, update and end by
    // hand. The start already carries the new offset, because forcePixels() ran before it.
    didStartScroll();
    didUpdateScrollPositionBy(pixels() - old);
    didEndScroll();
  }
  // The target was not checked against the range; the physics get the chance here to bring an
  // offset outside it back.
  goBallistic(0.0);
}

runtime::Future<void> ScrollPosition::animateTo(double to, runtime::Duration duration,
                                                const Curve& curve) {
  if (!std::isfinite(to)) throw runtime::ArgumentError("animateTo needs a finite offset");
  // A target within tolerance leaves nothing visible to animate, and a duration of zero or less
  // leaves no time for it, so both jump and return a completed future.
  if (nearEqual(to, pixels(), physics_->toleranceFor(metrics()).distance) ||
      duration <= runtime::Duration(0)) {
    jumpTo(to);
    return runtime::Future<void>::value();
  }
  auto activity = std::make_shared<DrivenScrollActivity>(*this, pixels(), to, duration, curve,
                                                         context_->vsync());
  auto done = activity->done();
  beginActivity(activity);
  return done;
}

runtime::Future<void> ScrollPosition::moveTo(double to, std::optional<runtime::Duration> duration,
                                             const Curve& curve) {
  if (duration && *duration > runtime::Duration(0)) return animateTo(to, *duration, curve);
  jumpTo(to);
  return runtime::Future<void>::value();
}

// Only records the size and raises the flag; the offset is not adjusted until
// applyContentDimensions() runs.
bool ScrollPosition::applyViewportDimension(double viewportDimension) {
  if (!std::isfinite(viewportDimension)) viewportDimension = 0.0;
  if (!viewportDimension_ || *viewportDimension_ != viewportDimension) {
    viewportDimension_ = viewportDimension;
    didChangeViewportDimensionOrReceiveCorrection_ = true;
  }
  return true;
}

// False means the physics moved the offset and the dimensions have to be applied again.
// pendingDimensions_ stays set across that return, so the next pass still reaches
// applyNewDimensions() although its extents now match the stored ones.
bool ScrollPosition::applyContentDimensions(double minScrollExtent, double maxScrollExtent) {
  // An unusable range collapses onto its minimum: 0..infinity becomes 0..0, and 50..20 becomes
  // 50..50.
  if (!std::isfinite(minScrollExtent)) minScrollExtent = 0.0;
  if (!std::isfinite(maxScrollExtent)) maxScrollExtent = minScrollExtent;
  if (maxScrollExtent < minScrollExtent) maxScrollExtent = minScrollExtent;
  Axis axisNow = axis();
  if (!minScrollExtent_ || !nearEqual(*minScrollExtent_, minScrollExtent, 1e-10) ||
      !maxScrollExtent_ || !nearEqual(*maxScrollExtent_, maxScrollExtent, 1e-10) ||
      didChangeViewportDimensionOrReceiveCorrection_ || lastAxis_ != axisNow) {
    minScrollExtent_ = minScrollExtent;
    maxScrollExtent_ = maxScrollExtent;
    lastAxis_ = axisNow;
    std::optional<ScrollMetrics> current;
    // Taken after the new extents are stored, so it pairs them with the offset not yet adjusted,
    // while lastMetrics_ still describes the last accepted layout.
    if (haveDimensions_) current = metrics();
    didChangeViewportDimensionOrReceiveCorrection_ = false;
    pendingDimensions_ = true;
    if (haveDimensions_ && lastMetrics_ && !correctForNewDimensions(*lastMetrics_, *current))
      return false;
    haveDimensions_ = true;
  }
  if (pendingDimensions_) {
    applyNewDimensions();
    pendingDimensions_ = false;
  }
  lastMetrics_ = metrics();
  return true;
}

bool ScrollPosition::correctForNewDimensions(const ScrollMetrics& oldPosition,
                                             const ScrollMetrics& newPosition) {
  double newPixels = physics_->adjustPositionForNewDimensions(
      oldPosition, newPosition, activity_->isScrolling(), activity_->velocity());
  // An answer equal to the current offset accepts the new dimensions, and so does one that is not
  // finite.
  if (std::isfinite(newPixels) && newPixels != pixels()) {
    correctPixels(newPixels);
    return false;
  }
  return true;
}

void ScrollPosition::applyNewDimensions() {
  if (activity_) activity_->applyNewDimensions();
  context_->setCanDrag(physics_->shouldAcceptUserOffset(metrics()));
  scheduleMetricsNotification();
}

void ScrollPosition::scheduleMetricsNotification() {
  // Several changes before the callback runs share one notification, which reads the metrics at
  // that moment and so carries the latest values.
  if (metricsNotificationScheduled_) return;
  metricsNotificationScheduled_ = true;
  const auto alive = alive_.observer();
  SchedulerBinding::instance().addPostFrameCallback([this, alive](runtime::Duration) {
    if (!alive.alive()) return;
    // Cleared before dispatch, so a handler that changes the dimensions can schedule another
    // notification.
    metricsNotificationScheduled_ = false;
    Element* ctx = context_->notificationContext();
    if (ctx) ScrollMetricsNotification(metrics(), ctx).dispatch(ctx);
  });
}

void ScrollPosition::updateUserScrollDirection(ScrollDirection value) {
  if (userScrollDirection_ == value) return;
  userScrollDirection_ = value;
  didUpdateScrollDirection(value);
}

// A positive delta lowers the offset: without resistance, 10 at offset 100 gives 90 and the
// direction forward.
void ScrollPosition::applyUserOffset(double delta) {
  updateUserScrollDirection(delta > 0.0 ? ScrollDirection::forward : ScrollDirection::reverse);
  setPixels(pixels() - physics_->applyPhysicsToUserOffset(metrics(), delta));
}

std::shared_ptr<ScrollHoldController> ScrollPosition::hold(
    std::function<void()> holdCancelCallback) {
  // Read before the hold replaces the activity that is moving.
  double previousVelocity = activity_ ? activity_->velocity() : 0.0;
  auto holdActivity = std::make_shared<HoldScrollActivity>(*this, std::move(holdCancelCallback));
  beginActivity(holdActivity);
  // Must follow beginActivity(), which resets this field to 0. If a fling at 800 is held, drag()
  // then hands 800 to carriedMomentum() before its own beginActivity() clears it.
  heldPreviousVelocity_ = previousVelocity;
  return holdActivity;
}

std::shared_ptr<Drag> ScrollPosition::drag(const DragStartDetails& details,
                                           std::function<void()> dragCancelCallback) {
  auto controller =
      std::make_shared<ScrollDragController>(*this, details, std::move(dragCancelCallback),
                                             physics_->carriedMomentum(heldPreviousVelocity_),
                                             physics_->dragStartDistanceMotionThreshold());
  beginActivity(std::make_shared<DragScrollActivity>(*this, controller));
  // Kept as a weak reference, so absorb() and dispose() can reach a drag that still exists without
  // prolonging its life.
  currentDrag_ = controller;
  return controller;
}

void ScrollPosition::goIdle() { beginActivity(std::make_shared<IdleScrollActivity>(*this)); }

void ScrollPosition::goBallistic(double velocity) {
  std::unique_ptr<Simulation> simulation;
  // Before the first layout, or with a velocity that is not finite, no simulation is made and the
  // position goes idle.
  if (haveDimensions_ && std::isfinite(velocity))
    simulation = physics_->createBallisticSimulation(metrics(), velocity);
  if (simulation) {
    // The fling takes over the pointer setting of the activity it replaces, so this must be read
    // before the swap.
    bool ignore = activity_ ? activity_->shouldIgnorePointer() : true;
    beginActivity(std::make_shared<BallisticScrollActivity>(*this, std::move(simulation),
                                                            context_->vsync(), ignore));
  } else {
    goIdle();
  }
}

void ScrollPosition::beginActivity(std::shared_ptr<ScrollActivity> next) {
  if (!next) return;
  bool wasScrolling = false;
  bool oldIgnorePointer = false;
  // The old activity may be the caller (a fling ending itself): keep it alive until we return.
  std::shared_ptr<ScrollActivity> old = activity_;
  if (old) {
    oldIgnorePointer = old->shouldIgnorePointer();
    wasScrolling = old->isScrolling();
    // Sent through activity_, which is still the old one here, so it must come before the swap;
    // didStartScroll() below goes through the new one. Passing from one scrolling activity to
    // another, as from drag to fling, sends neither.
    if (wasScrolling && !next->isScrolling()) didEndScroll();
    old->dispose();
  }
  heldPreviousVelocity_ = 0.0;
  activity_ = std::move(next);
  if (oldIgnorePointer != activity_->shouldIgnorePointer())
    context_->setIgnorePointer(activity_->shouldIgnorePointer());
  // dispose() also disposes isScrolling_, so an activity change after that must leave it alone.
  if (!isDisposed()) isScrolling_.setValue(activity_->isScrolling());
  if (!wasScrolling && activity_->isScrolling()) didStartScroll();
}

void ScrollPosition::didStartScroll() {
  if (activity_)
    activity_->dispatchScrollStartNotification(metrics(), context_->notificationContext());
}

void ScrollPosition::didUpdateScrollPositionBy(double delta) {
  if (activity_)
    activity_->dispatchScrollUpdateNotification(metrics(), context_->notificationContext(), delta);
}

void ScrollPosition::didEndScroll() {
  if (activity_)
    activity_->dispatchScrollEndNotification(metrics(), context_->notificationContext());
}

void ScrollPosition::didOverscrollBy(double value) {
  if (activity_)
    activity_->dispatchOverscrollNotification(metrics(), context_->notificationContext(), value);
}

void ScrollPosition::didUpdateScrollDirection(ScrollDirection direction) {
  Element* ctx = context_->notificationContext();
  UserScrollNotification(metrics(), ctx, direction).dispatch(ctx);
}

void ScrollPosition::absorb(ScrollPosition& other) {
  if (&other == this) return;
  pixels_ = other.pixels_;
  minScrollExtent_ = other.minScrollExtent_;
  maxScrollExtent_ = other.maxScrollExtent_;
  viewportDimension_ = other.viewportDimension_;
  haveDimensions_ = other.haveDimensions_;
  lastMetrics_ = other.lastMetrics_;
  lastAxis_ = other.lastAxis_;
  userScrollDirection_ = other.userScrollDirection_;
  // This position may have other physics than the old one, so the next layout has to consult them
  // even if no size changed.
  didChangeViewportDimensionOrReceiveCorrection_ = true;
  if (other.activity_) {
    activity_ = std::move(other.activity_);
    // The activity acts on the position it was given; without this it would go on driving the old
    // one.
    activity_->updateDelegate(*this);
  }
  if (auto drag = other.currentDrag_.lock()) {
    // An unfinished drag is redirected too, so the user's gesture carries on with this position.
    drag->updateDelegate(*this);
    currentDrag_ = drag;
    other.currentDrag_.reset();
  }
  // The other position is about to be disposed; give it something harmless to dispose.
  other.activity_ = std::make_shared<IdleScrollActivity>(other);
  if (activity_ && !isDisposed()) isScrolling_.setValue(activity_->isScrolling());
}

void ScrollPosition::dispose() {
  if (activity_) {
    // The second reference keeps the activity alive during its own disposal, even if activity_ is
    // replaced meanwhile.
    auto a = activity_;
    a->dispose();
  }
  if (auto drag = currentDrag_.lock()) drag->dispose();
  currentDrag_.reset();
  // The notifiers go last, after the activity and drag that could still report through them.
  isScrolling_.dispose();
  ChangeNotifier::dispose();
}

std::string ScrollPosition::toString() const {
  std::string label = debugLabel_.empty() ? "" : "#" + debugLabel_ + ", ";
  return fmt::format(
      "ScrollPosition({}offset: {:.1f}, range: {:.1f}..{:.1f}, viewport: {:.1f}, {}, {})", label,
      pixels(), minScrollExtent(), maxScrollExtent(), viewportDimension(),
      activity_ ? activity_->name() : "no activity", physics_->describeChain());
}

}  // namespace ui
