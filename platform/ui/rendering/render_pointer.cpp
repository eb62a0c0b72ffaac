/*
 * Steers pointer input around or into a subtree: one box hides it from hit tests, one stops them
 * at its own bounds, and one hands the events that reach it to callbacks.
 */
#include "platform/ui/rendering/render_pointer.hpp"

namespace ui {

bool RenderIgnorePointer::hitTest(BoxHitTestResult& result, Offset position) {
  return !ignoring_ && RenderProxyBox::hitTest(result, position);
}

bool RenderAbsorbPointer::hitTest(BoxHitTestResult& result, Offset position) {
  // Answers without asking the child or adding an entry to the result itself.
  if (absorbing_) return size().contains(position);
  return RenderProxyBox::hitTest(result, position);
}

void RenderPointerListener::handleEvent(const PointerEvent& event, const HitTestEntry& entry) {
  PointerEvent local = event.transformed(entry.transform);
  switch (event.kind) {
    case PointerEventKind::down:
      // Each handler is optional, and calling an empty std::function would throw.
      if (handlers_.onPointerDown) handlers_.onPointerDown(local);
      break;
    case PointerEventKind::move:
      if (handlers_.onPointerMove) handlers_.onPointerMove(local);
      break;
    case PointerEventKind::up:
      if (handlers_.onPointerUp) handlers_.onPointerUp(local);
      break;
    case PointerEventKind::cancel:
      if (handlers_.onPointerCancel) handlers_.onPointerCancel(local);
      break;
    default:
      break;
  }
}

void RenderPointerListener::performLayout() {
  // Without a child it fills as much room as it may, so it can be hit.
  if (child()) {
    RenderProxyBox::performLayout();
  } else {
    // With an unbounded side the biggest size is infinite, so the smallest is taken instead.
    setSize(constraints().biggest().isFinite() ? constraints().biggest()
                                               : constraints().smallest());
  }
}

}  // namespace ui
