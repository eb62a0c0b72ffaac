#include "platform/ui/gestures/pointer_event.hpp"

namespace ui {

PointerEvent PointerEvent::transformed(const Matrix4& m) const {
  PointerEvent e = *this;
  e.transform = m;
  e.localPosition = m.transformPoint(position);
  // A delta transforms without the translation part.
  Offset origin = m.transformPoint(position - delta);
  e.localDelta = e.localPosition - origin;
  return e;
}

}  // namespace ui
