/*
 * Creates the RenderViewport from the widget's fields and later copies the same five fields into
 * the existing one, so a setting added to one method belongs in the other too.
 */
#include "platform/ui/scrolling/viewport.hpp"

namespace ui {

std::unique_ptr<RenderObject> Viewport::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderViewport>(axisDirection, offset, cacheExtent, clipBehavior,
                                          shrinkWrap);
}

void Viewport::updateRenderObject(BuildContext&, RenderObject& r) const {
  auto& v = static_cast<RenderViewport&>(r);
  v.setAxisDirection(axisDirection);
  v.setOffset(offset);
  v.setCacheExtent(cacheExtent);
  v.setClipBehavior(clipBehavior);
  v.setShrinkWrap(shrinkWrap);
}

}  // namespace ui
