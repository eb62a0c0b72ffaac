#pragma once
// The characters a Pango layout shows without a glyph (internal): no font it falls back to has
// them, and Pango draws each as a box of its hex code.
#include <pango/pango.h>

#include <vector>

namespace ui::raster {

// Each such character once, in text order.
std::vector<char32_t> charactersWithoutGlyph(PangoLayout* layout);

}  // namespace ui::raster
