/*
 * Reports a tap once two things have happened in either order: the arena is won and the pointer
 * has gone up. Both events lead to checkUp(), which waits until the other has occurred. The press
 * deadline can send onTapDown earlier, without claiming the arena.
 */
#include "platform/ui/gestures/tap.hpp"

#include "platform/ui/gestures/constants.hpp"

namespace ui {

TapGestureRecognizer::TapGestureRecognizer()
    : PrimaryPointerGestureRecognizer(kPressTimeout, kTouchSlop, kTouchSlop) {}

bool TapGestureRecognizer::isPointerAllowed(const PointerEvent&) const {
  return onTapDown || onTapUp || onTap || onTapCancel;
}

void TapGestureRecognizer::addAllowedPointer(const PointerEvent& down) {
  if (state() == GestureRecognizerState::ready) {
    reset();
    down_ = down;
  }
  PrimaryPointerGestureRecognizer::addAllowedPointer(down);
}

void TapGestureRecognizer::handlePrimaryPointer(const PointerEvent& e) {
  if (e.kind == PointerEventKind::up) {
    up_ = e;
    checkUp();
  } else if (e.kind == PointerEventKind::cancel) {
    resolve(GestureDisposition::rejected);
    if (sentTapDown_) checkCancel();
    reset();
  }
}

void TapGestureRecognizer::resolve(GestureDisposition d) {
  // Covers a rejection after the win, such as a move past the slop. The reset clears sentTapDown_,
  // so a rejectGesture that follows sends no second cancel.
  if (wonArena_ && d == GestureDisposition::rejected) {
    checkCancel();
    reset();
  }
  PrimaryPointerGestureRecognizer::resolve(d);
}

void TapGestureRecognizer::acceptGesture(int pointer) {
  PrimaryPointerGestureRecognizer::acceptGesture(pointer);
  if (primaryPointer() && pointer == *primaryPointer()) {
    // Sends the down first if the deadline has not, so onTapDown precedes onTapUp even when the up
    // came before the win.
    checkDown();
    wonArena_ = true;
    checkUp();
  }
}

void TapGestureRecognizer::rejectGesture(int pointer) {
  bool primary = primaryPointer() && pointer == *primaryPointer();
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  if (primary) {
    if (sentTapDown_) checkCancel();
    reset();
  }
}

void TapGestureRecognizer::checkDown() {
  if (sentTapDown_ || !down_) return;
  sentTapDown_ = true;
  TapDownDetails d{down_->position, down_->localPosition, down_->device};
  invokeCallback("onTapDown", onTapDown ? std::function<void()>([&] { onTapDown(d); }) : nullptr);
}

void TapGestureRecognizer::checkUp() {
  if (!wonArena_ || !up_) return;
  TapUpDetails d{up_->position, up_->localPosition, up_->device};
  // Copies: a callback may rebuild the widget that owns this recognizer and change them.
  auto tapUp = onTapUp;
  auto tap = onTap;
  // Clearing the state before the callbacks means a dispose() from inside them finds wonArena_
  // false and sends no cancel.
  reset();
  if (tapUp) invokeCallback("onTapUp", [&] { tapUp(d); });
  if (tap) invokeCallback("onTap", tap);
}

void TapGestureRecognizer::checkCancel() {
  auto cancel = onTapCancel;
  if (cancel) invokeCallback("onTapCancel", cancel);
}

void TapGestureRecognizer::reset() {
  sentTapDown_ = false;
  wonArena_ = false;
  up_.reset();
  down_.reset();
}

}  // namespace ui
