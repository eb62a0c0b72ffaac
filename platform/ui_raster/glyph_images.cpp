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

GlyphImages::Font* GlyphImages::font(cairo_t* cr, cairo_scaled_font_t* installed, bool colour) {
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
  font->colour = colour;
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

bool GlyphImages::measure(Font& font, unsigned long index, Glyph& glyph, DeviceBox& box) {
  cairo_scaled_font_t* sf = font.drawn.get();
  cairo_glyph_t one{index, 0, 0};
  cairo_text_extents_t ext;
  cairo_scaled_font_glyph_extents(sf, &one, 1, &ext);
  if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) return false;
  // The ink box in device units, as cairo keeps it for telling overlapping glyphs.
  const cairo_matrix_t& m = font.ctm;
  double xs[2] = {ext.x_bearing, ext.x_bearing + ext.width};
  double ys[2] = {ext.y_bearing, ext.y_bearing + ext.height};
  bool first = true;
  for (double ux : xs)
    for (double uy : ys) {
      double x = ux, y = uy;
      cairo_matrix_transform_distance(&m, &x, &y);
      if (first || x < box.x0) box.x0 = x;
      if (first || x > box.x1) box.x1 = x;
      if (first || y < box.y0) box.y0 = y;
      if (first || y > box.y1) box.y1 = y;
      first = false;
    }
  glyph.x1 = toFixed(box.x0);
  glyph.y1 = toFixed(box.y0);
  glyph.x2 = toFixed(box.x1);
  glyph.y2 = toFixed(box.y1);
  return true;
}

void GlyphImages::prepare(Font& font, std::vector<unsigned long>& indices) {
  // A glyph drawn alone pays for a surface, a context and cairo's set-up of a drawing; the new
  // glyphs of a run are drawn together instead, each in a cell of its own with room round its
  // ink box, so none meets another and each cell holds what the glyph drawn alone would.
  struct Cell {
    unsigned long index;
    Glyph* glyph;
    int x, y, width, height;  // in the scratch image, margin included
    int left, top;            // the glyph's ink corner rounded out, from its origin
  };
  std::vector<Cell> cells;
  constexpr int kMargin = 2;
  constexpr int kRowWidth = 2048;
  int x = 0, y = 0, rowHeight = 0, width = 0;
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (const unsigned long index : indices) {
    Glyph& g = font.glyphs[index];
    if (g.kind != Kind::unknown) continue;
    DeviceBox box;
    if (!measure(font, index, g, box)) continue;
    const int left = static_cast<int>(std::floor(box.x0));
    const int top = static_cast<int>(std::floor(box.y0));
    const int w = static_cast<int>(std::ceil(box.x1)) - left + 2 * kMargin;
    const int h = static_cast<int>(std::ceil(box.y1)) - top + 2 * kMargin;
    if (w > kRowWidth) continue;  // drawn alone
    if (x + w > kRowWidth) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    cells.push_back({index, &g, x, y, w, h, left, top});
    x += w;
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, h);
  }
  if (cells.size() < 2) return;  // one is drawn alone as well
  const int height = y + rowHeight;
  const cairo_format_t format = font.colour ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8;
  SurfacePtr scratch(cairo_image_surface_create(format, width, height));
  if (cairo_surface_status(scratch.get()) != CAIRO_STATUS_SUCCESS) return;
  std::vector<cairo_glyph_t> placed;
  placed.reserve(cells.size());
  cairo_matrix_t inverse = font.ctm;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
  for (const Cell& c : cells) {
    // The glyph's origin at a whole device pixel, its ink box inside the cell's margin.
    double ux = c.x + kMargin - c.left, uy = c.y + kMargin - c.top;
    cairo_matrix_transform_distance(&inverse, &ux, &uy);
    placed.push_back({c.index, ux, uy});
  }
  {
    CairoPtr cr(cairo_create(scratch.get()));
    cairo_set_matrix(cr.get(), &font.ctm);
    cairo_set_scaled_font(cr.get(), font.drawn.get());
    if (cairo_get_scaled_font(cr.get()) != font.drawn.get()) return;
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_show_glyphs(cr.get(), placed.data(), static_cast<int>(placed.size()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return;
  }
  cairo_surface_flush(scratch.get());
  const unsigned char* data = cairo_image_surface_get_data(scratch.get());
  const int stride = cairo_image_surface_get_stride(scratch.get());
  for (const Cell& c : cells) {
    // A cell whose edge is inked holds a glyph reaching past its measured box: drawn alone,
    // with room to find its ink.
    if (!takeImage(data, stride, format, c.x, c.y, c.width, c.height, *c.glyph)) continue;
    c.glyph->left += c.left - kMargin;
    c.glyph->top += c.top - kMargin;
  }
}

bool GlyphImages::takeImage(const unsigned char* data, int stride, cairo_format_t format, int x,
                            int y, int width, int height, Glyph& glyph) {
  const int bytes = format == CAIRO_FORMAT_A8 ? 1 : 4;
  auto row = [&](int py) {
    return data + std::ptrdiff_t(y + py) * stride + std::ptrdiff_t(x) * bytes;
  };
  auto alpha = [&](const unsigned char* at) -> std::uint8_t {
    if (bytes == 1) return *at;
    std::uint32_t p;
    std::memcpy(&p, at, 4);
    return static_cast<std::uint8_t>(p >> 24);
  };
  // Premultiplied pixels: a clear pixel is all zero, and an inked one has alpha.
  auto clear = [](const unsigned char* from, std::size_t n) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= from[i];
    return any == 0;
  };
  if (!clear(row(0), std::size_t(width) * bytes) ||
      !clear(row(height - 1), std::size_t(width) * bytes))
    return false;
  for (int py = 1; py + 1 < height; ++py)
    if (!clear(row(py), bytes) || !clear(row(py) + std::ptrdiff_t(width - 1) * bytes, bytes))
      return false;
  const int w = width - 2, h = height - 2;
  if (bytes == 4) {
    for (int py = 1; py + 1 < height; ++py)
      for (int px = 1; px + 1 < width; ++px) {
        std::uint32_t p;
        std::memcpy(&p, row(py) + std::ptrdiff_t(px) * 4, 4);
        const std::uint32_t a = p >> 24;
        if (((p >> 16) & 0xFF) != a || ((p >> 8) & 0xFF) != a || (p & 0xFF) != a) {
          glyph.kind = Kind::colour;
          return true;
        }
      }
  }
  // The inner pixels (the box's edge is clear); the cleared pixels round the ink add nothing
  // where the image is composited.
  glyph.coverage.resize(std::size_t(w) * h);
  for (int py = 0; py < h; ++py) {
    const unsigned char* from = row(py + 1) + bytes;
    std::uint8_t* out = glyph.coverage.data() + std::size_t(py) * w;
    if (bytes == 1) {
      std::memcpy(out, from, std::size_t(w));
    } else {
      for (int px = 0; px < w; ++px) out[px] = alpha(from + std::ptrdiff_t(px) * 4);
    }
  }
  if (clear(glyph.coverage.data(), glyph.coverage.size())) {
    glyph.coverage = {};
    glyph.kind = Kind::blank;
    return true;
  }
  // From the box's corner; the caller makes it from the glyph's origin.
  glyph.left = 1;
  glyph.top = 1;
  glyph.width = w;
  glyph.height = h;
  glyph.kind = Kind::image;
  return true;
}

bool GlyphImages::drawGlyph(Font& font, unsigned long index, Glyph& glyph) {
  DeviceBox box;
  if (!measure(font, index, glyph, box)) return false;
  const double dx0 = box.x0, dy0 = box.y0, dx1 = box.x1, dy1 = box.y1;
  cairo_scaled_font_t* sf = font.drawn.get();
  cairo_glyph_t one{index, 0, 0};
  const cairo_matrix_t& m = font.ctm;

  // Drawn alone by cairo at a whole device pixel onto a cleared image, in opaque white: a
  // coverage glyph leaves its coverage, a colour glyph (only in a font with colour glyphs) leaves
  // colours, so only such a font's glyphs are drawn with colour channels to look at.
  const cairo_format_t format = font.colour ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_A8;
  for (int margin = 2;; margin *= 2) {
    const int left = static_cast<int>(std::floor(dx0)) - margin;
    const int top = static_cast<int>(std::floor(dy0)) - margin;
    const int width = static_cast<int>(std::ceil(dx1)) + margin - left;
    const int height = static_cast<int>(std::ceil(dy1)) + margin - top;
    SurfacePtr scratch(cairo_image_surface_create(format, width, height));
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
    if (takeImage(data, stride, format, 0, 0, width, height, glyph)) {
      // The glyph's origin sat at pixel (-left, -top) of the scratch image.
      glyph.left += left;
      glyph.top += top;
      return true;
    }
    // Ink on the edge may go on past it: once more with more room.
    if (margin < 4 * (font.maxScale + 16)) continue;
    glyph.kind = Kind::colour;  // beyond any glyph's reach: left to cairo
    return true;
  }
}

}  // namespace ui::raster
