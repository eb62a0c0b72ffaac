#pragma once
// Tap: down, then up without moving further than the slop. onTapDown fires once the tap wins
// or after the press timeout; onTapUp and onTap at up once it has won.
#include <functional>
#include <optional>

#include "platform/ui/gestures/recognizer.hpp"

namespace ui {

struct TapDownDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
};
struct TapUpDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
};

class TapGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  TapGestureRecognizer();
  std::function<void(const TapDownDetails&)> onTapDown;
  std::function<void(const TapUpDetails&)> onTapUp;
  std::function<void()> onTap;
  std::function<void()> onTapCancel;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  std::string debugDescription() const override { return "tap"; }

 protected:
  void addAllowedPointer(const PointerEvent& down) override;
  void handlePrimaryPointer(const PointerEvent& event) override;
  void didExceedDeadline() override { checkDown(); }
  void resolve(GestureDisposition disposition) override;

 private:
  void checkDown();
  void checkUp();
  void checkCancel();
  void reset();

  bool sentTapDown_ = false;
  bool wonArena_ = false;
  std::optional<PointerEvent> down_;
  std::optional<PointerEvent> up_;
};

}  // namespace ui
