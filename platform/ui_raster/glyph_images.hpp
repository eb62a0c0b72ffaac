#pragma once
// The glyph images a thread composites text from (internal). A glyph's image is the coverage
// cairo draws for it alone on a cleared image, so compositing it gives cairo's pixels. A font's
// images go when Pango no longer holds the font (looked at whenever another font comes), and
// with the thread.
#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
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
    std::vector<std::unique_ptr<std::array<Glyph, 256>>> pages;
  };

  GlyphImages() = default;
  GlyphImages(const GlyphImages&) = delete;
  GlyphImages& operator=(const GlyphImages&) = delete;

  // The calling thread's images.
  static GlyphImages& forThread();

  // The font cairo draws `installed` with after cairo_set_scaled_font on `cr` (an image
  // surface's context, at its current transform); none when cairo cannot make it.
  Font* font(cairo_t* cr, cairo_scaled_font_t* installed);

  // A glyph of a font, drawn the first time it is asked for; none when cairo could not draw it.
  // It stays while its font does.
  const Glyph* glyph(Font& font, unsigned long index);

 private:
  void dropUnheldFonts();
  bool drawGlyph(Font& font, unsigned long index, Glyph& glyph);

  std::vector<std::unique_ptr<Font>> fonts_;
  Font* last_ = nullptr;
};

}  // namespace ui::raster
