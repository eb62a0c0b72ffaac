#pragma once
// Draws paragraphs of engines other than Pango (the fixed-metrics one) from their painted runs
// (internal): every grapheme gets a real glyph centred in the cell the engine measured for it,
// so a picture of a test layout shows the layout the test checked.
#include <cairo.h>
#include <pango/pango.h>

#include "platform/ui/text/paragraph.hpp"

namespace ui::raster {

struct PangoFonts;

void paintParagraphRuns(cairo_t* cr, PangoContext* context, const PangoFonts& fonts,
                        const Paragraph& paragraph, Offset offset);

}  // namespace ui::raster
