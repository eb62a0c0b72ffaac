#pragma once
// A box that paints its child into a layer of its own, so a change inside repaints only the
// child, and a change outside (a scroll, a sibling) reuses the child's picture.
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class RenderRepaintBoundary : public RenderProxyBox {
 public:
  bool isRepaintBoundary() const override { return true; }
};

}  // namespace ui
