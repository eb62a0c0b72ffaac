/*
 * Replays a layer's retained picture, translated by the difference of offsets: recorded at (10,
 * 20) and drawn at (10, 50), it moves by (0, 30).
 */
#include "platform/ui/painting/canvas.hpp"

#include "platform/ui/painting/offset_layer.hpp"

namespace ui {

void Canvas::drawLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset) {
  if (!layer || !layer->picture()) return;
  Offset shift = offset - layer->pictureOffset();
  if (shift == Offset{}) {
    layer->picture()->replay(*this);
    return;
  }
  save();
  translate(shift.dx, shift.dy);
  layer->picture()->replay(*this);
  restore();
}

}  // namespace ui
