#pragma once
// Draws a layout's glyphs onto an image surface the way pango_cairo_show_layout does, pixel for
// pixel, compositing them with pixman from glyph images kept by the calling thread (internal):
// no lock shared by threads, and none of cairo's set-up for each run.
#include <cairo.h>

#include "platform/ui_raster/layout_glyphs.hpp"

namespace ui::raster {

// Draws the glyphs at the context's current point (its origin when it has none), as Pango would
// draw their layout there with the context's source, operator, clip and transform. False when
// that is not sure to give Pango's pixels (a transform that turns or skews glyphs, a clip that
// is not whole pixels, another operator, a pattern source, colour glyphs, ...): then nothing was
// drawn.
bool drawLayoutGlyphs(cairo_t* cr, const LayoutGlyphs& glyphs);

}  // namespace ui::raster
