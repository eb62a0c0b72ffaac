#pragma once
// The glyph images a thread composites text from, in one pixman glyph cache per thread
// (internal). A glyph's image is what cairo draws for it alone on a cleared image, so
// compositing it gives cairo's pixels. A font's images go when Pango no longer holds the font
// (looked at whenever another font comes), and with the thread; pixman's cache drops images
// not used for long.
#include <cairo.h>
#include <pixman.h>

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
    image,    // an image in pixman's cache (drawn again when pixman dropped it)
    blank,    // draws nothing
    colour,   // not a coverage mask: only cairo draws it
  };
  struct Glyph {
    Kind kind = Kind::unknown;
    // The ink box cairo measures the glyph by, in 24.8 fixed device units from its origin.
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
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

  GlyphImages();
  ~GlyphImages();
  GlyphImages(const GlyphImages&) = delete;
  GlyphImages& operator=(const GlyphImages&) = delete;

  // The calling thread's images.
  static GlyphImages& forThread();

  // The font cairo draws `installed` with after cairo_set_scaled_font on `cr` (an image
  // surface's context, at its current transform); none when cairo cannot make it.
  Font* font(cairo_t* cr, cairo_scaled_font_t* installed);

  // Images found or added between freeze and thaw stay valid until thaw.
  void freeze() { pixman_glyph_cache_freeze(cache_); }
  void thaw() { pixman_glyph_cache_thaw(cache_); }
  pixman_glyph_cache_t* cache() const { return cache_; }

  // A glyph of a font, its image (while frozen) in `image` when its kind is image; none when
  // pixman's cache holds no more images until it thaws.
  const Glyph* glyph(Font& font, unsigned long index, const void** image);

 private:
  void dropUnheldFonts();
  void forget(Font& font);
  bool drawGlyph(Font& font, unsigned long index, Glyph& glyph);

  pixman_glyph_cache_t* cache_;
  std::vector<std::unique_ptr<Font>> fonts_;
  Font* last_ = nullptr;
};

}  // namespace ui::raster
