/*
 * Runs a Pango layout through a renderer subclass whose hooks record glyph runs instead of
 * painting, and keeps the result on the layout object itself. layoutGlyphs compares the layout's
 * serial with the kept one and takes the glyphs again only when they differ, while
 * takenLayoutGlyphs returns whatever was kept last. A hook that meets something other than plain
 * glyphs sets onlyPango, and the result is then emptied so that the caller draws through Pango.
 * Results are handed out as shared pointers to const data, so one still held outlives a later
 * retake.
 */
#include "platform/ui_raster/layout_glyphs.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

namespace ui::raster {

namespace {

// A renderer that draws nothing: Pango walks the layout as it does for its cairo renderer (run
// origins, rises, colours from attributes) and hands over each run's glyphs.
struct GlyphTaker {
  // Must stay the first member: the hooks cast the PangoRenderer they are given back to a
  // GlyphTaker.
  PangoRenderer parent;
  // Not owned. The hooks dereference it unchecked, so it has to be set before the renderer draws.
  LayoutGlyphs* out;
};
struct GlyphTakerClass {
  PangoRendererClass parent;
};

void onlyPango(PangoRenderer* renderer) {
  LayoutGlyphs* out = reinterpret_cast<GlyphTaker*>(renderer)->out;
  out->onlyPango = true;
}

void takeGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
  LayoutGlyphs& out = *reinterpret_cast<GlyphTaker*>(renderer)->out;
  // Once the flag is set the result will be emptied, so later runs are not worth collecting.
  if (out.onlyPango) return;
  cairo_scaled_font_t* scaled = font && PANGO_IS_CAIRO_FONT(font)
                                    ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))
                                    : nullptr;
  // Without a font Pango draws every glyph as a box.
  if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    out.onlyPango = true;
    return;
  }
  LayoutGlyphs::Run run;
  // Pango keeps ownership of the font it returns; the extra reference lets the run outlive the
  // layout.
  run.font.reset(cairo_scaled_font_reference(scaled));
  if (PANGO_IS_FC_FONT(font)) {
    FcBool colour = FcTrue;
    // A pattern that does not state FC_COLOR leaves colourFont true, the cautious answer.
    if (FcPatternGetBool(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_COLOR, 0, &colour) ==
        FcResultMatch)
      run.colourFont = colour != FcFalse;
  }
  if (const PangoColor* c = pango_renderer_get_color(renderer, PANGO_RENDER_PART_FOREGROUND)) {
    run.hasColor = true;
    run.red = c->red;
    run.green = c->green;
    run.blue = c->blue;
  }
  run.alpha = pango_renderer_get_alpha(renderer, PANGO_RENDER_PART_FOREGROUND);
  run.x = x;
  run.y = y;
  run.first = out.glyphs.size();
  int position = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    if (g.glyph != PANGO_GLYPH_EMPTY) {
      if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
        // Pango draws a box of the character's code, but none for a space.
        if (g.glyph != (0x20 | PANGO_GLYPH_UNKNOWN_FLAG)) {
          out.onlyPango = true;
          // Glyphs already pushed for this run have no Run entry now; layoutGlyphs clears both
          // lists.
          return;
        }
      } else {
        // The offset moves this glyph alone, not the pen. After a first glyph 10240 units wide, a
        // second with an x_offset of 512 lands at 10752, which is 10.5 pixels.
        out.glyphs.push_back({g.glyph, position + g.geometry.x_offset, g.geometry.y_offset});
      }
    }
    // Empty glyphs and undrawn spaces advance the pen too, or the glyphs after them would shift
    // left.
    position += g.geometry.width;
  }
  run.count = out.glyphs.size() - run.first;
  out.runs.push_back(std::move(run));
}

void drawsRectangle(PangoRenderer* renderer, PangoRenderPart, int, int, int, int) {
  onlyPango(renderer);
}
void drawsErrorUnderline(PangoRenderer* renderer, int, int, int, int) { onlyPango(renderer); }
void drawsShape(PangoRenderer* renderer, PangoAttrShape*, int, int) { onlyPango(renderer); }
void drawsTrapezoid(PangoRenderer* renderer, PangoRenderPart, double, double, double, double,
                    double, double) {
  onlyPango(renderer);
}
void drawsGlyph(PangoRenderer* renderer, PangoFont*, PangoGlyph, double, double) {
  onlyPango(renderer);
}

void initTakerClass(void* klass, void*) {
  auto* c = static_cast<PangoRendererClass*>(klass);
  c->draw_glyphs = takeGlyphs;
  c->draw_rectangle = drawsRectangle;
  c->draw_error_underline = drawsErrorUnderline;
  c->draw_shape = drawsShape;
  c->draw_trapezoid = drawsTrapezoid;
  c->draw_glyph = drawsGlyph;
}

GType takerType() {
  // A GType name can be registered only once per process; the static's initialisation runs once
  // even when threads race to it.
  static const GType type =
      g_type_register_static_simple(PANGO_TYPE_RENDERER, "NimboGlyphTaker", sizeof(GlyphTakerClass),
                                    initTakerClass, sizeof(GlyphTaker), nullptr, GTypeFlags{});
  return type;
}

struct Kept {
  guint serial = 0;
  std::shared_ptr<const LayoutGlyphs> glyphs;
};

GQuark keptQuark() {
  static const GQuark quark = g_quark_from_static_string("nimbo-layout-glyphs");
  return quark;
}

void dropKept(void* p) { delete static_cast<Kept*>(p); }

}  // namespace

std::shared_ptr<const LayoutGlyphs> layoutGlyphs(PangoLayout* layout) {
  if (!layout) return nullptr;
  const guint serial = pango_layout_get_serial(layout);
  auto* kept = static_cast<Kept*>(g_object_get_qdata(G_OBJECT(layout), keptQuark()));
  if (kept && kept->serial == serial) return kept->glyphs;
  auto glyphs = std::make_shared<LayoutGlyphs>();
  GObjectPtr<GlyphTaker> taker(static_cast<GlyphTaker*>(g_object_new(takerType(), nullptr)));
  taker->out = glyphs.get();
  // Drawn at the origin, so the recorded positions are relative to the layout and whoever draws
  // them translates first.
  pango_renderer_draw_layout(&taker->parent, layout, 0, 0);
  if (glyphs->onlyPango) {
    glyphs->runs.clear();
    glyphs->glyphs.clear();
  }
  if (!kept) {
    kept = new Kept;
    // The layout owns the record from here and frees it through dropKept. Later retakes update the
    // same record in place.
    g_object_set_qdata_full(G_OBJECT(layout), keptQuark(), kept, dropKept);
  }
  kept->serial = serial;
  kept->glyphs = std::move(glyphs);
  return kept->glyphs;
}

std::shared_ptr<const LayoutGlyphs> takenLayoutGlyphs(PangoLayout* layout) {
  if (!layout) return nullptr;
  auto* kept = static_cast<Kept*>(g_object_get_qdata(G_OBJECT(layout), keptQuark()));
  return kept ? kept->glyphs : nullptr;
}

}  // namespace ui::raster
