/*
 * Collects the glyphs Pango flagged as unknown across a layout's runs and boils them down to
 * distinct characters, ordered by where they stand in the text.
 */
#include "platform/ui_raster/glyph_coverage.hpp"

#include <algorithm>
#include <utility>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

std::vector<char32_t> charactersWithoutGlyph(PangoLayout* layout) {
  // (byte offset, character) of every glyph Pango marks as unknown: the glyph carries the
  // character it stands for.
  std::vector<std::pair<int, char32_t>> found;
  if (!layout) return {};
  LayoutIterPtr it(pango_layout_get_iter(layout));
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it.get());
    if (!run || !run->glyphs) continue;
    const PangoGlyphString* glyphs = run->glyphs;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      const PangoGlyph glyph = glyphs->glyphs[i].glyph;
      // PANGO_GLYPH_INVALID_INPUT has the unknown flag's bit set too but carries no character, so
      // it is ruled out by value.
      if (glyph == PANGO_GLYPH_EMPTY || glyph == PANGO_GLYPH_INVALID_INPUT ||
          (glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0)
        continue;
      found.emplace_back(run->item->offset + glyphs->log_clusters[i],
                         static_cast<char32_t>(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG));
    }
  } while (pango_layout_iter_next_run(it.get()));
  // Runs come in visual order, which for right-to-left text is not text order; sorting by byte
  // offset restores it.
  std::sort(found.begin(), found.end());
  std::vector<char32_t> out;
  for (const auto& [offset, c] : found)
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

}  // namespace ui::raster
