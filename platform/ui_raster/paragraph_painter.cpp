/*
 * Draws a paragraph's painted runs with real glyphs: for a run the background goes down first,
 * then each grapheme in an equal share of the run's width, then the decoration lines on top. One
 * Pango layout serves the whole paragraph, its font set once per run and its text once per
 * grapheme. Runs with non-finite geometry or an unusable font size are skipped whole. The cairo
 * state is saved and restored around the move to the offset.
 */
#include "platform/ui_raster/paragraph_painter.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/text.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/cairo_shapes.hpp"
#include "platform/ui_raster/pango_fonts.hpp"

namespace ui::raster {

namespace {

// Compares whole graphemes, so "\r\n" needs its own entry beside its two halves.
bool blank(const std::string& g) {
  return g == " " || g == "\t" || g == "\n" || g == "\r" || g == "\r\n" || g == "\xC2\xA0" ||
         g == "\xE3\x80\x80" || g == "\xE2\x80\xA8";
}

void decorate(cairo_t* cr, const Paragraph::PaintedRun& run, double fontSize) {
  if (!run.style.decoration || run.style.decoration->mask == 0) return;
  Color c = run.style.decorationColor.value_or(run.style.color.value_or(Color(0xFF000000)));
  // The floor of 1 applies before the style's factor: size 28 gives 2, size 7 gives 1, and a
  // factor of 0.5 can still bring that to 0.5.
  double thickness = std::max(1.0, fontSize / 14.0) * run.style.decorationThickness.value_or(1.0);
  if (!std::isfinite(thickness) || thickness <= 0) return;
  auto line = [&](double y) {
    cairo_move_to(cr, run.rect.left, y);
    cairo_line_to(cr, run.rect.right, y);
  };
  const TextDecoration d = *run.style.decoration;
  if (d.contains(TextDecoration::underline())) line(run.baseline + fontSize * 0.1);
  // Moved in by half the thickness, so that the stroke's upper edge lies on the run's top.
  if (d.contains(TextDecoration::overline())) line(run.rect.top + thickness / 2);
  if (d.contains(TextDecoration::lineThrough())) line(run.baseline - fontSize * 0.3);
  setSourceColor(cr, c);
  cairo_set_line_width(cr, thickness);
  // The lines asked for are gathered in one path and stroked together.
  cairo_stroke(cr);
}

}  // namespace

void paintParagraphRuns(cairo_t* cr, PangoContext* context, const PangoFonts& fonts,
                        const Paragraph& paragraph, Offset offset) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(context));
  cairo_save(cr);
  cairo_translate(cr, offset.dx, offset.dy);
  for (const auto& run : paragraph.paintedRuns()) {
    if (!isFinite(run.rect) || !std::isfinite(run.baseline)) continue;
    double fontSize = run.style.fontSize.value_or(kDefaultFontSize);
    if (!std::isfinite(fontSize) || fontSize <= 0) continue;
    if (run.style.backgroundColor) {
      addRect(cr, run.rect);
      setSourceColor(cr, *run.style.backgroundColor);
      cairo_fill(cr);
    }
    FontDescriptionPtr desc = fonts.describe(run.style, fontSize);
    pango_layout_set_font_description(layout.get(), desc.get());
    auto graphemes = runtime::graphemes(runtime::toValidUtf8(run.text));
    // Leaves before the division below; the background is painted by now, but no decoration
    // follows.
    if (graphemes.empty()) continue;
    double cell = run.rect.width() / static_cast<double>(graphemes.size());
    setSourceColor(cr, run.style.color.value_or(Color(0xFF000000)));
    for (std::size_t i = 0; i < graphemes.size(); ++i) {
      const std::string& g = graphemes[i];
      // Skipped graphemes still count in i, so those after them stay in their own cells.
      if (blank(g) || g.find('\0') != std::string::npos) continue;
      pango_layout_set_text(layout.get(), g.data(), static_cast<int>(g.size()));
      PangoRectangle logical;
      pango_layout_get_extents(layout.get(), nullptr, &logical);
      double w = fromPangoUnits(logical.width);
      double baseline = fromPangoUnits(pango_layout_get_baseline(layout.get()));
      // A run 60 wide with 4 graphemes has cells of 15; the third starts at left + 30, and a glyph
      // 11 wide is set in by 2.
      double x = run.rect.left + cell * static_cast<double>(i) + (cell - w) / 2;
      // Pango draws from the layout's top, so its own baseline is taken off to set the glyph on
      // the run's.
      cairo_move_to(cr, x, run.baseline - baseline);
      pango_cairo_show_layout(cr, layout.get());
    }
    decorate(cr, run, fontSize);
  }
  cairo_restore(cr);
}

}  // namespace ui::raster
