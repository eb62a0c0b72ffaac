#pragma once
// Touch and mouse input in logical pixels. Positions are global (view) coordinates; the
// local ones are those of the target that receives the event.
#include <cstdint>

#include "platform/runtime/clock.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/foundation/matrix4.hpp"

namespace ui {

enum class PointerEventKind { down, move, up, cancel, hover, added, removed };
enum class PointerDeviceKind { touch, mouse, stylus, trackpad };

struct PointerEvent {
  PointerEventKind kind = PointerEventKind::down;
  int pointer = 0;
  PointerDeviceKind device = PointerDeviceKind::touch;
  runtime::Duration timeStamp{0};
  Offset position = {};
  Offset delta = {};
  Offset localPosition = {};
  Offset localDelta = {};
  int buttons = 1;
  bool down = false;
  // Transform from global to the local coordinates (identity when not localised).
  Matrix4 transform = {};

  bool isDown() const { return kind == PointerEventKind::down; }
  bool isMove() const { return kind == PointerEventKind::move; }
  bool isUp() const { return kind == PointerEventKind::up; }
  bool isCancel() const { return kind == PointerEventKind::cancel; }

  // The event as seen through a transform from global to local coordinates.
  PointerEvent transformed(const Matrix4& globalToLocal) const;
};

}  // namespace ui
