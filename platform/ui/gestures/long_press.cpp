/*
 * Turns a won pointer into long-press callbacks. The down event is stored when a gesture opens,
 * the base class's deadline then claims the arena, and the arena's answer in acceptGesture sends
 * the start callbacks. Later moves, the up or a cancel are reported against that stored down,
 * while an up before acceptance gives the pointer back.
 */
#include "platform/ui/gestures/long_press.hpp"

#include "platform/ui/gestures/constants.hpp"

namespace ui {

// A zero or negative duration selects kLongPressTimeout. The missing post-accept slop lets the
// pointer travel freely once accepted, which the move updates depend on.
LongPressGestureRecognizer::LongPressGestureRecognizer(runtime::Duration duration)
    : PrimaryPointerGestureRecognizer(duration.count() > 0 ? duration : kLongPressTimeout,
                                      kTouchSlop, std::nullopt) {}

bool LongPressGestureRecognizer::isPointerAllowed(const PointerEvent&) const {
  return onLongPress || onLongPressStart || onLongPressMoveUpdate || onLongPressEnd ||
         onLongPressUp || onLongPressCancel;
}

void LongPressGestureRecognizer::addAllowedPointer(const PointerEvent& down) {
  // Must run before the base call, which leaves the ready state. A second finger during a gesture
  // therefore cannot replace down_.
  if (state() == GestureRecognizerState::ready) {
    accepted_ = false;
    down_ = down;
  }
  PrimaryPointerGestureRecognizer::addAllowedPointer(down);
}

void LongPressGestureRecognizer::didExceedDeadline() {
  // Holding long enough claims the pointer.
  resolve(GestureDisposition::accepted);
}

void LongPressGestureRecognizer::acceptGesture(int pointer) {
  PrimaryPointerGestureRecognizer::acceptGesture(pointer);
  if (accepted_ || !down_ || !primaryPointer() || pointer != *primaryPointer()) return;
  accepted_ = true;
  LongPressStartDetails d{down_->position, down_->localPosition};
  if (onLongPressStart) invokeCallback("onLongPressStart", [&] { onLongPressStart(d); });
  if (onLongPress) invokeCallback("onLongPress", onLongPress);
}

void LongPressGestureRecognizer::rejectGesture(int pointer) {
  bool primary = primaryPointer() && pointer == *primaryPointer();
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  if (primary && accepted_ && onLongPressCancel)
    invokeCallback("onLongPressCancel", onLongPressCancel);
  if (primary) accepted_ = false;
}

void LongPressGestureRecognizer::handlePrimaryPointer(const PointerEvent& e) {
  if (e.kind == PointerEventKind::up) {
    if (accepted_) {
      LongPressEndDetails d{e.position, e.localPosition};
      // Cleared before the callbacks, so a rejection arriving while they run sends no
      // onLongPressCancel as well.
      accepted_ = false;
      if (onLongPressEnd) invokeCallback("onLongPressEnd", [&] { onLongPressEnd(d); });
      if (onLongPressUp) invokeCallback("onLongPressUp", onLongPressUp);
    } else {
      resolve(GestureDisposition::rejected);
    }
    down_.reset();
  } else if (e.kind == PointerEventKind::cancel) {
    if (accepted_ && onLongPressCancel) invokeCallback("onLongPressCancel", onLongPressCancel);
    accepted_ = false;
    resolve(GestureDisposition::rejected);
    down_.reset();
  } else if (e.kind == PointerEventKind::move && accepted_ && down_) {
    // The offset is measured from the down, in global coordinates: down at (10, 10) and now at
    // (13, 14) gives (3, 4).
    LongPressMoveUpdateDetails d{e.position, e.localPosition, e.position - down_->position};
    if (onLongPressMoveUpdate)
      invokeCallback("onLongPressMoveUpdate", [&] { onLongPressMoveUpdate(d); });
  }
}

}  // namespace ui
