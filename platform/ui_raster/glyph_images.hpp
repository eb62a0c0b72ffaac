#pragma once
// The glyph images a thread composites text from (internal). A glyph's image is the coverage
// cairo draws for it alone on a cleared image, so compositing it gives cairo's pixels. A font's
// images go when Pango no longer holds the font (looked at whenever another font comes), and
// with the thread.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

class GlyphImages {
 public:
  enum class Kind : std::uint8_t {
    unknown,  // not drawn yet
    image,    // coverage
    blank,    // draws nothing
    colour,   // not a coverage mask: only cairo draws it
  };
  struct Glyph {
    Kind kind = Kind::unknown;
    // The ink box cairo measures the glyph by, in 24.8 fixed device units from its origin.
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The image: its corner in device pixels from the glyph's origin, one byte a pixel.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
  };
  // A scaled font as cairo draws it on an image at one transform.
  struct Font {
    ScaledFontPtr installed;  // what the run names (Pango's), kept to know when Pango drops it
    cairo_matrix_t ctm{};     // the device transform without translation
    ScaledFontPtr drawn;      // what cairo draws the run with
    double maxScale = 0;
    bool antialiasNone = false;
    bool colour = false;  // its face may hold colour glyphs
    // By glyph index: a page's glyphs are few and far apart in a large font (CJK), so a table
    // of index ranges would be mostly empty memory, every piece of it touched.
    std::unordered_map<unsigned long, Glyph> glyphs;
  };

  GlyphImages() = default;
  GlyphImages(const GlyphImages&) = delete;
  GlyphImages& operator=(const GlyphImages&) = delete;

  // The calling thread's images.
  static GlyphImages& forThread();

  // The font cairo draws `installed` with after cairo_set_scaled_font on `cr` (an image
  // surface's context, at its current transform); none when cairo cannot make it.
  // `colour`: its face may hold colour glyphs.
  Font* font(cairo_t* cr, cairo_scaled_font_t* installed, bool colour);

  // A glyph's place in its font's table, added not drawn yet (Kind::unknown) when new; it stays
  // where it is while its font does.
  Glyph& slot(Font& font, unsigned long index) { return font.glyphs[index]; }
  // Draws the glyphs of `indices` not drawn yet, together (glyph() then finds them); the
  // indices are sorted and made distinct in place.
  void prepare(Font& font, std::vector<unsigned long>& indices);

  // Draws a glyph of a font's table not drawn yet; false when cairo could not draw it.
  bool draw(Font& font, unsigned long index, Glyph& glyph) {
    return glyph.kind != Kind::unknown || drawGlyph(font, index, glyph);
  }

 private:
  struct DeviceBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  void dropUnheldFonts();
  // The glyph's ink box as cairo measures it, kept in `glyph`.
  bool measure(Font& font, unsigned long index, Glyph& glyph, DeviceBox& box);
  bool drawGlyph(Font& font, unsigned long index, Glyph& glyph);
  // The image of a glyph drawn in a box of a scratch image, its corner there; false when ink
  // reaches the box's edge. Its corner is left relative to the box.
  static bool takeImage(const unsigned char* data, int stride, cairo_format_t format, int x, int y,
                        int width, int height, Glyph& glyph);

  std::vector<std::unique_ptr<Font>> fonts_;
  Font* last_ = nullptr;
};

}  // namespace ui::raster
