#pragma once
// The glyphs a laid-out Pango layout draws, taken from it once (internal): each run's font,
// colour and glyph positions as Pango's renderer hands them to cairo. Drawing from them touches
// no Pango object, so threads may draw one layout side by side.
#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

struct LayoutGlyphs {
  struct Glyph {
    unsigned long index = 0;
    int x = 0;        // from the run's origin, Pango units (its offset included)
    int yOffset = 0;  // below the run's baseline, Pango units
  };
  struct Run {
    ScaledFontPtr font;      // the scaled font Pango installs for the run
    bool colourFont = true;  // its face may hold colour glyphs (unless fontconfig says not)
    // The colour Pango's renderer sets for the run: with neither, the context's source stays.
    bool hasColor = false;
    std::uint16_t red = 0, green = 0, blue = 0;
    std::uint16_t alpha = 0;           // 0: the colour's own (opaque) or the source's
    int x = 0, y = 0;                  // the run's origin (its baseline), Pango units
    std::size_t first = 0, count = 0;  // its glyphs in `glyphs`
  };
  std::vector<Run> runs;
  std::vector<Glyph> glyphs;
  // The layout draws more than glyphs (backgrounds, lines, shapes, boxes for missing glyphs):
  // only Pango draws it (runs and glyphs are then empty).
  bool onlyPango = false;
};

// The glyphs of a layout, taken when the layout last changed (kept with the layout). Uses the
// layout: call it where the layout may be used.
std::shared_ptr<const LayoutGlyphs> layoutGlyphs(PangoLayout* layout);
// The glyphs layoutGlyphs last took from the layout, without looking at the layout again (none
// before): for threads drawing a layout another thread checked.
std::shared_ptr<const LayoutGlyphs> takenLayoutGlyphs(PangoLayout* layout);

}  // namespace ui::raster
