/*
 * Creates the render object of a repaint boundary, which has no settings and so needs no update
 * override.
 */
#include "platform/ui/widgets/repaint_boundary.hpp"

#include "platform/ui/rendering/render_repaint_boundary.hpp"

namespace ui {

std::unique_ptr<RenderObject> RepaintBoundary::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderRepaintBoundary>();
}

}  // namespace ui
