#include "platform/ui_raster/glyph_images.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ui::raster {

namespace {

// cairo's 24.8 fixed point of a device distance (it rounds to nearest, ties to even).
std::int32_t toFixed(double v) { return static_cast<std::int32_t>(std::nearbyint(v * 256.0)); }

}  // namespace

GlyphImages& GlyphImages::forThread() {
  thread_local GlyphImages images;
  return images;
}

GlyphImages::Font* GlyphImages::font(cairo_t* cr, cairo_scaled_font_t* installed) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &sx, &sy);
  cairo_matrix_t device;
  cairo_matrix_init_scale(&device, sx, sy);
  cairo_matrix_multiply(&ctm, &ctm, &device);
  ctm.x0 = ctm.y0 = 0;
  auto same = [&](const Font& f) {
    return f.installed.get() == installed && f.ctm.xx == ctm.xx && f.ctm.yx == ctm.yx &&
           f.ctm.xy == ctm.xy && f.ctm.yy == ctm.yy;
  };
  if (last_ && same(*last_)) return last_;
  for (const auto& f : fonts_)
    if (same(*f)) return last_ = f.get();
  dropUnheldFonts();
  // The font the context draws with once the run's font is set: cairo makes it from the run's
  // face, size and options, the context's transform and the surface's font options.
  cairo_save(cr);
  cairo_set_scaled_font(cr, installed);
  cairo_scaled_font_t* drawn = cairo_get_scaled_font(cr);
  auto font = std::make_unique<Font>();
  font->installed.reset(cairo_scaled_font_reference(installed));
  font->ctm = ctm;
  font->drawn.reset(cairo_scaled_font_reference(drawn));
  cairo_restore(cr);
  if (cairo_scaled_font_status(font->drawn.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_matrix_t scale;
  cairo_scaled_font_get_scale_matrix(font->drawn.get(), &scale);
  font->maxScale = std::max(std::fabs(scale.xx) + std::fabs(scale.xy),
                            std::fabs(scale.yx) + std::fabs(scale.yy));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(font->drawn.get(), options);
  font->antialiasNone = cairo_font_options_get_antialias(options) == CAIRO_ANTIALIAS_NONE;
  cairo_font_options_destroy(options);
  fonts_.push_back(std::move(font));
  return last_ = fonts_.back().get();
}

void GlyphImages::dropUnheldFonts() {
  // A font only this cache holds is one no layout draws any more.
  fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(),
                              [](const std::unique_ptr<Font>& f) {
                                return cairo_scaled_font_get_reference_count(f->installed.get()) <=
                                       1;
                              }),
               fonts_.end());
  last_ = nullptr;
}

const GlyphImages::Glyph* GlyphImages::glyph(Font& font, unsigned long index) {
  const std::size_t page = index / 256;
  if (page >= font.pages.size()) font.pages.resize(page + 1);
  if (!font.pages[page]) font.pages[page] = std::make_unique<std::array<Glyph, 256>>();
  Glyph& g = (*font.pages[page])[index % 256];
  if (g.kind == Kind::unknown && !drawGlyph(font, index, g)) return nullptr;
  return &g;
}

bool GlyphImages::drawGlyph(Font& font, unsigned long index, Glyph& glyph) {
  cairo_scaled_font_t* sf = font.drawn.get();
  cairo_glyph_t one{index, 0, 0};
  cairo_text_extents_t ext;
  cairo_scaled_font_glyph_extents(sf, &one, 1, &ext);
  if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) return false;
  // The ink box in device units, as cairo keeps it for telling overlapping glyphs.
  const cairo_matrix_t& m = font.ctm;
  double xs[2] = {ext.x_bearing, ext.x_bearing + ext.width};
  double ys[2] = {ext.y_bearing, ext.y_bearing + ext.height};
  double dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
  bool first = true;
  for (double ux : xs)
    for (double uy : ys) {
      double x = ux, y = uy;
      cairo_matrix_transform_distance(&m, &x, &y);
      if (first || x < dx0) dx0 = x;
      if (first || x > dx1) dx1 = x;
      if (first || y < dy0) dy0 = y;
      if (first || y > dy1) dy1 = y;
      first = false;
    }
  glyph.x1 = toFixed(dx0);
  glyph.y1 = toFixed(dy0);
  glyph.x2 = toFixed(dx1);
  glyph.y2 = toFixed(dy1);

  // Drawn alone by cairo at a whole device pixel onto a cleared image, in opaque white: a
  // coverage glyph leaves its coverage in every channel, a colour glyph leaves colours.
  for (int margin = 2;; margin *= 2) {
    const int left = static_cast<int>(std::floor(dx0)) - margin;
    const int top = static_cast<int>(std::floor(dy0)) - margin;
    const int width = static_cast<int>(std::ceil(dx1)) + margin - left;
    const int height = static_cast<int>(std::ceil(dy1)) + margin - top;
    SurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(scratch.get()) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_set_device_offset(scratch.get(), -left, -top);
    {
      CairoPtr c(cairo_create(scratch.get()));
      cairo_set_matrix(c.get(), &m);
      cairo_set_scaled_font(c.get(), sf);
      if (cairo_get_scaled_font(c.get()) != sf) return false;
      cairo_set_source_rgb(c.get(), 1, 1, 1);
      cairo_show_glyphs(c.get(), &one, 1);
      if (cairo_status(c.get()) != CAIRO_STATUS_SUCCESS) return false;
    }
    cairo_surface_flush(scratch.get());
    const unsigned char* data = cairo_image_surface_get_data(scratch.get());
    const int stride = cairo_image_surface_get_stride(scratch.get());
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    bool colour = false;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = row[x];
        if (!p) continue;
        const std::uint32_t a = p >> 24;
        if (((p >> 16) & 0xFF) != a || ((p >> 8) & 0xFF) != a || (p & 0xFF) != a) colour = true;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
    }
    if (colour) {
      glyph.kind = Kind::colour;
      return true;
    }
    if (x0 >= x1) {
      glyph.kind = Kind::blank;
      return true;
    }
    // Ink on the edge may go on past it: once more with more room.
    const bool edge = x0 == 0 || y0 == 0 || x1 == width || y1 == height;
    if (edge && margin < 4 * (font.maxScale + 16)) continue;
    if (edge) {
      glyph.kind = Kind::colour;  // beyond any glyph's reach: left to cairo
      return true;
    }
    // The glyph's origin sat at pixel (-left, -top) of the scratch image.
    glyph.left = x0 + left;
    glyph.top = y0 + top;
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.coverage.resize(std::size_t(glyph.width) * glyph.height);
    for (int y = y0; y < y1; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      std::uint8_t* out = glyph.coverage.data() + std::size_t(y - y0) * glyph.width;
      for (int x = x0; x < x1; ++x) out[x - x0] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    glyph.kind = Kind::image;
    return true;
  }
}

}  // namespace ui::raster
