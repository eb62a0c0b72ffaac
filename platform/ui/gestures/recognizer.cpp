/*
 * Carries a pointer from its down to the arena's verdict. An admitted pointer gets a route in the
 * binding's router and an entry in its arena; events come back through handleEvent, verdicts
 * through acceptGesture or rejectGesture. The one-sequence layer owns those routes and entries.
 * The primary-pointer layer adds a deadline, slop limits and a state that goes from ready to
 * possible, to defunct after a rejection, and back to ready once no pointer is tracked.
 */
#include "platform/ui/gestures/recognizer.hpp"

#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/gestures/gesture_binding.hpp"

namespace ui {

// The binding is kept as a raw pointer and used again in the destructor, so it must outlive the
// recognizer.
GestureRecognizer::GestureRecognizer() : binding_(&GestureBinding::instance()) {}

GestureRecognizer::~GestureRecognizer() { binding_->gestureArena().forget(this); }

void GestureRecognizer::addPointer(const PointerEvent& down) {
  if (isPointerAllowed(down)) addAllowedPointer(down);
}

bool GestureRecognizer::isPointerAllowed(const PointerEvent&) const { return true; }

void GestureRecognizer::dispose() {}

void GestureRecognizer::invokeCallback(const char* name, const std::function<void()>& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    reportError({std::current_exception(), "gesture library",
                 std::string("while handling a gesture (") + name + ")"});
  }
}

// ---- OneSequenceGestureRecognizer ----

OneSequenceGestureRecognizer::~OneSequenceGestureRecognizer() {
  for (auto& [pointer, id] : routeIds_) binding().pointerRouter().removeRoute(pointer, id);
}

void OneSequenceGestureRecognizer::dispose() {
  // The rejection goes out while entries_ still holds the arena entries; clearing them first would
  // leave nothing to resolve. The call is virtual, so a subclass can send its cancel here.
  resolve(GestureDisposition::rejected);
  for (auto& [pointer, id] : routeIds_) binding().pointerRouter().removeRoute(pointer, id);
  routeIds_.clear();
  tracked_.clear();
  entries_.clear();
  GestureRecognizer::dispose();
}

void OneSequenceGestureRecognizer::startTrackingPointer(int pointer, const Matrix4& transform) {
  // A pointer has at most one route and one arena entry, so a repeated start is ignored.
  if (tracked_.count(pointer)) return;
  routeIds_[pointer] = binding().pointerRouter().addRoute(
      pointer, [this](const PointerEvent& e) { handleEvent(e); }, transform);
  tracked_.insert(pointer);
  entries_[pointer] = binding().gestureArena().add(pointer, this);
}

void OneSequenceGestureRecognizer::stopTrackingPointer(int pointer) {
  if (!tracked_.count(pointer)) return;
  auto it = routeIds_.find(pointer);
  if (it != routeIds_.end()) {
    binding().pointerRouter().removeRoute(pointer, it->second);
    routeIds_.erase(it);
  }
  // The arena entry stays in entries_, so the pointer can still be resolved after its route is
  // gone. With pointers 1 and 2 tracked, stopping 1 does not trigger the hook; stopping 2 then
  // does.
  tracked_.erase(pointer);
  if (tracked_.empty()) didStopTrackingLastPointer(pointer);
}

void OneSequenceGestureRecognizer::stopTrackingIfPointerNoLongerDown(const PointerEvent& e) {
  if (e.kind == PointerEventKind::up || e.kind == PointerEventKind::cancel)
    stopTrackingPointer(e.pointer);
}

void OneSequenceGestureRecognizer::resolve(GestureDisposition d) {
  // Moved out first, so a verdict callback that calls resolve() again finds no entries and cannot
  // change the map being walked.
  auto entries = std::move(entries_);
  entries_.clear();
  for (auto& [pointer, entry] : entries) entry.resolve(d);
}

void OneSequenceGestureRecognizer::resolvePointer(int pointer, GestureDisposition d) {
  auto it = entries_.find(pointer);
  if (it == entries_.end()) return;
  GestureArenaEntry entry = it->second;
  entries_.erase(it);
  entry.resolve(d);
}

// ---- PrimaryPointerGestureRecognizer ----

PrimaryPointerGestureRecognizer::PrimaryPointerGestureRecognizer(
    std::optional<runtime::Duration> deadline, std::optional<double> pre,
    std::optional<double> post)
    : deadline_(deadline), preAcceptSlop_(pre), postAcceptSlop_(post) {}

PrimaryPointerGestureRecognizer::~PrimaryPointerGestureRecognizer() {
  // Ends the flag before members go away, so a deadline callback that still runs returns without
  // touching them.
  alive_.end();
  stopTimer();
}

void PrimaryPointerGestureRecognizer::addAllowedPointer(const PointerEvent& down) {
  startTrackingPointer(down.pointer, down.transform);
  // Only the pointer that opens the gesture becomes primary and starts the deadline; later ones
  // are merely tracked.
  if (state_ == GestureRecognizerState::ready) {
    state_ = GestureRecognizerState::possible;
    primaryPointer_ = down.pointer;
    initialGlobal_ = down.position;
    accepted_ = false;
    if (deadline_) {
      // Remembered so that the timer is cancelled on the loop that created it, whichever loop is
      // current by then.
      timerLoop_ = &runtime::EventLoop::current();
      const auto alive = alive_.observer();
      timer_ = timerLoop_->addTimer(*deadline_, [this, alive] {
        if (!alive.alive()) return;
        // The timer has fired, so its id is dropped before the hook can reach stopTimer() through
        // an acceptance.
        timer_.reset();
        didExceedDeadline();
      });
    }
  }
}

void PrimaryPointerGestureRecognizer::handleEvent(const PointerEvent& e) {
  if (state_ == GestureRecognizerState::possible && primaryPointer_ &&
      e.pointer == *primaryPointer_) {
    // Distance is straight-line from the down: a move of (3, 4) counts as 5. Exactly the slop is
    // still within it, and an unset limit never trips.
    bool prePast = !accepted_ && preAcceptSlop_ && globalDistanceMoved(e) > *preAcceptSlop_;
    bool postPast = accepted_ && postAcceptSlop_ && globalDistanceMoved(e) > *postAcceptSlop_;
    if (e.kind == PointerEventKind::move && (prePast || postPast)) {
      resolve(GestureDisposition::rejected);
      stopTrackingPointer(*primaryPointer_);
    } else {
      handlePrimaryPointer(e);
    }
  }
  // Also runs for secondary pointers and in the defunct state; otherwise they would stay tracked
  // and the state would not return to ready.
  stopTrackingIfPointerNoLongerDown(e);
}

void PrimaryPointerGestureRecognizer::acceptGesture(int pointer) {
  if (primaryPointer_ && pointer == *primaryPointer_) {
    stopTimer();
    accepted_ = true;
  }
}

void PrimaryPointerGestureRecognizer::rejectGesture(int pointer) {
  // A verdict that comes after tracking ended finds the state ready and must not turn it defunct,
  // or the next gesture could not start.
  if (primaryPointer_ && pointer == *primaryPointer_ &&
      state_ == GestureRecognizerState::possible) {
    stopTimer();
    state_ = GestureRecognizerState::defunct;
  }
}

void PrimaryPointerGestureRecognizer::didStopTrackingLastPointer(int) {
  // The primary pointer is kept: the arena may still decide for it after its up (a sweep).
  stopTimer();
  state_ = GestureRecognizerState::ready;
}

void PrimaryPointerGestureRecognizer::dispose() {
  stopTimer();
  OneSequenceGestureRecognizer::dispose();
  // The base dispose clears the tracked set without calling didStopTrackingLastPointer, so the
  // state is reset here.
  state_ = GestureRecognizerState::ready;
  primaryPointer_.reset();
}

void PrimaryPointerGestureRecognizer::stopTimer() {
  if (timer_ && timerLoop_) timerLoop_->cancelTimer(*timer_);
  timer_.reset();
}

}  // namespace ui
