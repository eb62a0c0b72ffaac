/*
 * Declares the recognizer and the details its callbacks receive; a pointer is admitted only if at
 * least one callback is set when it goes down.
 */
#pragma once
// Long press: a pointer held still for the long-press timeout.
#include <functional>
#include <optional>

#include "platform/ui/gestures/recognizer.hpp"

namespace ui {

struct LongPressStartDetails {
  Offset globalPosition;
  Offset localPosition;
};
struct LongPressMoveUpdateDetails {
  Offset globalPosition;
  Offset localPosition;
  // Total global movement since the down, not the step since the previous move.
  Offset offsetFromOrigin;
};
struct LongPressEndDetails {
  Offset globalPosition;
  Offset localPosition;
};

class LongPressGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  explicit LongPressGestureRecognizer(runtime::Duration duration = runtime::Duration(0));
  std::function<void()> onLongPress;
  std::function<void(const LongPressStartDetails&)> onLongPressStart;
  std::function<void(const LongPressMoveUpdateDetails&)> onLongPressMoveUpdate;
  std::function<void(const LongPressEndDetails&)> onLongPressEnd;
  std::function<void()> onLongPressUp;
  std::function<void()> onLongPressCancel;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  std::string debugDescription() const override { return "long press"; }

 protected:
  void addAllowedPointer(const PointerEvent& down) override;
  void handlePrimaryPointer(const PointerEvent& event) override;
  void didExceedDeadline() override;

 private:
  // Set on winning the primary pointer, cleared at its up, cancel or rejection. It decides whether
  // an up reports an end or rejects the arena.
  bool accepted_ = false;
  // Source of the start positions and the origin for move offsets; emptied at up or cancel.
  std::optional<PointerEvent> down_;
};

}  // namespace ui
