/*
 * Turns the events of one followed pointer into down, start, update, end and cancel callbacks. The
 * state goes from ready to possible on the down, to accepted when acceptGesture() runs, and back
 * to ready when the last tracked pointer stops. Moves before acceptance add up in the pending
 * offsets until they pass the slop and the recognizer claims the gesture; later moves go straight
 * to onUpdate. The kind decides which axis counts at each of these steps.
 */
#include "platform/ui/gestures/drag.hpp"

#include <cmath>

#include "platform/ui/gestures/constants.hpp"

namespace ui {

DragGestureRecognizer::DragGestureRecognizer(Kind kind) : kind_(kind) {}

std::string DragGestureRecognizer::debugDescription() const {
  return kind_ == Kind::horizontal ? "horizontal drag"
         : kind_ == Kind::vertical ? "vertical drag"
                                   : "pan";
}

bool DragGestureRecognizer::isPointerAllowed(const PointerEvent&) const {
  // With no callback set there is nobody to tell, so the pointer is declined.
  return onDown || onStart || onUpdate || onEnd || onCancel;
}

Offset DragGestureRecognizer::along(Offset o) const {
  switch (kind_) {
    case Kind::horizontal:
      return {o.dx, 0};
    case Kind::vertical:
      return {0, o.dy};
    case Kind::pan:
      return o;
  }
  return o;
}

std::optional<double> DragGestureRecognizer::primary(Offset o) const {
  switch (kind_) {
    case Kind::horizontal:
      return o.dx;
    case Kind::vertical:
      return o.dy;
    case Kind::pan:
      return std::nullopt;
  }
  return std::nullopt;
}

// The limits are strict, so exactly 18 is not enough. A total move of (5, 20) passes for vertical,
// fails for horizontal, and fails for pan because its length of about 20.6 is below 36.
bool DragGestureRecognizer::hasSufficientDistance() const {
  switch (kind_) {
    case Kind::horizontal:
      return std::abs(pendingGlobal_.dx) > kTouchSlop;
    case Kind::vertical:
      return std::abs(pendingGlobal_.dy) > kTouchSlop;
    case Kind::pan:
      return pendingGlobal_.distance() > kPanSlop;
  }
  return false;
}

void DragGestureRecognizer::addAllowedPointer(const PointerEvent& down) {
  startTrackingPointer(down.pointer, down.transform);
  velocity_ = VelocityTracker();
  velocity_.addPosition(down.timeStamp, down.position);
  if (state_ == State::ready) {
    state_ = State::possible;
    pointer_ = down.pointer;
    initialGlobal_ = lastGlobal_ = down.position;
    initialLocal_ = lastLocal_ = down.localPosition;
    pendingGlobal_ = pendingLocal_ = {};
    lastTime_ = down.timeStamp;
    if (onDown) {
      DragDownDetails d{down.position, down.localPosition};
      invokeCallback("onDown", [&] { onDown(d); });
    }
  } else if (state_ == State::accepted) {
    // A pointer that joins a running drag is claimed straight away instead of having to cross the
    // slop.
    resolve(GestureDisposition::accepted);
  }
}

void DragGestureRecognizer::handleEvent(const PointerEvent& e) {
  // Events of other pointers can end their own tracking but do not move the drag.
  if (!pointer_ || e.pointer != *pointer_) {
    stopTrackingIfPointerNoLongerDown(e);
    return;
  }
  if (e.kind == PointerEventKind::move) {
    velocity_.addPosition(e.timeStamp, e.position);
    lastTime_ = e.timeStamp;
    if (state_ == State::accepted) {
      Offset d = along(e.delta);
      Offset ld = along(e.localDelta);
      lastGlobal_ = e.position;
      lastLocal_ = e.localPosition;
      if (onUpdate) {
        DragUpdateDetails u{ld, primary(ld), e.position, e.localPosition, e.timeStamp};
        invokeCallback("onUpdate", [&] { onUpdate(u); });
      }
      (void)d;
    } else {
      // Both axes are summed here; the kind is applied later, by hasSufficientDistance() and
      // along().
      pendingGlobal_ += e.delta;
      pendingLocal_ += e.localDelta;
      lastGlobal_ = e.position;
      lastLocal_ = e.localPosition;
      // This comes after the updates above because a closed arena can call acceptGesture() from
      // within the claim, and that reads these fields.
      if (hasSufficientDistance()) resolve(GestureDisposition::accepted);
    }
  }
  if (e.kind == PointerEventKind::up || e.kind == PointerEventKind::cancel)
    giveUpPointer(e.pointer);
}

void DragGestureRecognizer::acceptGesture(int pointer) {
  // Keeps onStart from firing twice in one drag and ignores wins for a pointer other than the
  // followed one.
  if (state_ == State::accepted || !pointer_ || pointer != *pointer_) return;
  state_ = State::accepted;
  Offset updateDelta;
  Offset startGlobal = initialGlobal_, startLocal = initialLocal_;
  // The travel before acceptance goes either into the start point or into a first update. For a
  // horizontal drag that goes down at x = 100 and is accepted after moving 20, start reports 120
  // and no extra update, while down reports 100 and then an update of 20.
  if (dragStartBehavior == DragStartBehavior::start) {
    startGlobal = initialGlobal_ + pendingGlobal_;
    startLocal = initialLocal_ + pendingLocal_;
  } else {
    updateDelta = along(pendingLocal_);
  }
  pendingGlobal_ = pendingLocal_ = {};
  if (onStart) {
    DragStartDetails s{startGlobal, startLocal, lastTime_};
    invokeCallback("onStart", [&] { onStart(s); });
  }
  if (updateDelta != Offset{} && onUpdate) {
    DragUpdateDetails u{updateDelta, primary(updateDelta), lastGlobal_, lastLocal_, lastTime_};
    invokeCallback("onUpdate", [&] { onUpdate(u); });
  }
}

void DragGestureRecognizer::rejectGesture(int pointer) { giveUpPointer(pointer); }

void DragGestureRecognizer::giveUpPointer(int pointer) { stopTrackingPointer(pointer); }

void DragGestureRecognizer::didStopTrackingLastPointer(int) {
  if (state_ == State::possible) {
    resolve(GestureDisposition::rejected);
    if (onCancel) invokeCallback("onCancel", onCancel);
  } else if (state_ == State::accepted) {
    Velocity v = velocity_.getVelocity();
    // Cross-axis speed is dropped before the fling test: a horizontal drag released at (30, 400)
    // has speed 30, below the minimum of 50, so the details keep their default velocity.
    Offset along = this->along(v.pixelsPerSecond);
    double speed = along.distance();
    DragEndDetails d;
    if (speed >= kMinFlingVelocity) {
      d.velocity = Velocity{along}.clampMagnitude(kMinFlingVelocity, kMaxFlingVelocity);
    }
    d.primaryVelocity = primary(d.velocity.pixelsPerSecond);
    if (onEnd) invokeCallback("onEnd", [&] { onEnd(d); });
  }
  // Both are reset together, since a new drag begins only from ready and later events must not
  // match the old pointer id.
  state_ = State::ready;
  pointer_.reset();
}

}  // namespace ui
