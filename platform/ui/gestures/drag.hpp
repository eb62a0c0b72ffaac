/*
 * Declares a recognizer that follows one pointer, judges from its travel whether it is a drag, and
 * reports through optional callbacks taking small detail structs. The axis is a constructor
 * argument, so the three subclasses at the end only choose a kind and share all the logic.
 * Pointers and events arrive through the protected overrides, and the arena's verdict through
 * acceptGesture() or rejectGesture().
 */
#pragma once
// Drags along one axis (or both, for pan) once the pointer has moved past the slop.
#include <functional>
#include <optional>

#include "platform/ui/gestures/recognizer.hpp"
#include "platform/ui/gestures/velocity_tracker.hpp"

namespace ui {

// Whether a drag's start is reported where the finger went down or where the drag was recognised.
enum class DragStartBehavior { down, start };

struct DragDownDetails {
  Offset globalPosition;
  Offset localPosition;
};
struct DragStartDetails {
  Offset globalPosition;
  Offset localPosition;
  // Time of the last followed event before acceptance, either the down or a move.
  runtime::Duration sourceTimeStamp{0};
};
struct DragUpdateDetails {
  // Local movement, with the other axis set to zero for horizontal and vertical drags.
  Offset delta;
  // The delta along the recognizer's axis (none for pan).
  std::optional<double> primaryDelta;
  Offset globalPosition;
  Offset localPosition;
  runtime::Duration sourceTimeStamp{0};
};
struct DragEndDetails {
  // Keeps its default when the release speed along the axis is below kMinFlingVelocity, and is
  // otherwise clamped to the fling range.
  Velocity velocity;
  std::optional<double> primaryVelocity;
};

class DragGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  enum class Kind { horizontal, vertical, pan };
  explicit DragGestureRecognizer(Kind kind);

  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  // At least one of these callbacks must be set, or isPointerAllowed() turns every pointer down.
  std::function<void(const DragDownDetails&)> onDown;
  std::function<void(const DragStartDetails&)> onStart;
  std::function<void(const DragUpdateDetails&)> onUpdate;
  std::function<void(const DragEndDetails&)> onEnd;
  std::function<void()> onCancel;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  std::string debugDescription() const override;

 protected:
  void addAllowedPointer(const PointerEvent& down) override;
  void handleEvent(const PointerEvent& event) override;
  void didStopTrackingLastPointer(int pointer) override;

 private:
  // Leaving possible without acceptance ends in onCancel, leaving accepted ends in onEnd.
  enum class State { ready, possible, accepted };
  bool hasSufficientDistance() const;
  Offset along(Offset o) const;
  std::optional<double> primary(Offset o) const;
  void giveUpPointer(int pointer);

  Kind kind_;
  State state_ = State::ready;
  Offset initialGlobal_;
  Offset initialLocal_;
  // Unfiltered travel since the down, set back to zero on acceptance.
  Offset pendingGlobal_;
  Offset pendingLocal_;
  Offset lastGlobal_;
  Offset lastLocal_;
  runtime::Duration lastTime_{0};
  // The pointer that began the drag; empty while the state is ready.
  std::optional<int> pointer_;
  VelocityTracker velocity_;
};

class HorizontalDragGestureRecognizer : public DragGestureRecognizer {
 public:
  HorizontalDragGestureRecognizer() : DragGestureRecognizer(Kind::horizontal) {}
};
class VerticalDragGestureRecognizer : public DragGestureRecognizer {
 public:
  VerticalDragGestureRecognizer() : DragGestureRecognizer(Kind::vertical) {}
};
class PanGestureRecognizer : public DragGestureRecognizer {
 public:
  PanGestureRecognizer() : DragGestureRecognizer(Kind::pan) {}
};

}  // namespace ui
