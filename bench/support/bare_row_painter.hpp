// The floor of a frame: what a bare program, Pango and cairo called directly, pays to draw the
// rows a frame brings in. Each row is cleared, its boxes filled (rounded where they are), its
// pictures scaled in and its texts laid out from their strings (ellipsised where the row does)
// and drawn, all into one screen-sized surface at the screen's pixel ratio; a row reaching past
// the screen's edge is drawn whole, as the frames after show the rest of it. Nothing here knows
// the toolkit: the rows come as plain descriptions (floor_rows.hpp reads them off a frame).
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/support/thread_clock.hpp"

namespace bench {

struct BareBox {
  double x = 0, y = 0, width = 0, height = 0;  // logical pixels, relative to the screen
  double radius = 0;
  std::uint32_t argb = 0;
};

// Premultiplied ARGB32 pixels, as a program keeps a decoded picture ready to draw.
struct BarePixels {
  BarePixels(int w, int h) : width(w), height(h), stride(w * 4), data(std::size_t(w) * h * 4) {}
  int width, height, stride;
  std::vector<unsigned char> data;
};

struct BarePicture {
  double x = 0, y = 0, width = 0, height = 0;
  std::shared_ptr<const BarePixels> pixels;
};

struct BareText {
  double x = 0, y = 0, width = 0;
  std::string text;
  std::string family;  // a Pango family list
  double size = 14;
  int weight = 400;
  std::uint32_t argb = 0xFF000000;
  int maxLines = 0;  // 0: as many as the text needs
  bool ellipsis = false;
};

struct BareRow {
  double top = 0, height = 0, width = 0;
  std::vector<BareBox> boxes;
  std::vector<BarePicture> pictures;
  std::vector<BareText> texts;
};

class BareRowPainter {
 public:
  BareRowPainter(double width, double height, double ratio) : ratio_(ratio), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width * ratio),
                                          static_cast<int>(height * ratio));
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, ratio, ratio);
    map_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(map_);
    pango_context_set_language(context_, pango_language_from_string("zh-cn"));
    pango_context_set_round_glyph_positions(context_, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Its fonts keep glyph caches of their own, as a program of its own would: cairo shares
    // fonts of the same options across a process, so drawn after the frames beside it this
    // painter would find every new glyph already rendered. Under grey antialiasing the
    // subpixel order changes nothing drawn, only which fonts are shared.
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96.0);
    layout_ = pango_layout_new(context_);
  }
  ~BareRowPainter() {
    for (auto& [key, font] : fonts_) pango_font_description_free(font);
    g_object_unref(layout_);
    g_object_unref(context_);
    g_object_unref(map_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  BareRowPainter(const BareRowPainter&) = delete;
  BareRowPainter& operator=(const BareRowPainter&) = delete;

  // Draws the rows; answers the thread's CPU seconds it took.
  double draw(const std::vector<BareRow>& rows) {
    const double start = threadSeconds();
    for (const BareRow& row : rows) drawRow(row);
    cairo_surface_flush(surface_);
    return threadSeconds() - start;
  }

  cairo_surface_t* surface() const { return surface_; }

 private:
  static void setColour(cairo_t* cr, std::uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
  }

  void drawRow(const BareRow& row) {
    cairo_save(cr_);
    // A row that comes in across the screen's edge is drawn whole, once: every pixel of it shows
    // as the scroll goes on. It is moved onto the surface by whole device pixels, so its pixels
    // fall as on the screen.
    double into = 0;
    if (row.top < 0 || row.top + row.height > height_) {
      const double wanted = row.top < 0 ? -row.top : std::max(height_ - row.height, 0.0) - row.top;
      into = std::round(wanted * ratio_) / ratio_;
    }
    cairo_translate(cr_, 0, into);
    cairo_rectangle(cr_, 0, row.top, row.width, row.height);
    cairo_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    for (const BareBox& b : row.boxes) {
      setColour(cr_, b.argb);
      if (b.radius > 0) {
        const double r = std::min({b.radius, b.width / 2, b.height / 2});
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, b.x + b.width - r, b.y + r, r, -G_PI / 2, 0);
        cairo_arc(cr_, b.x + b.width - r, b.y + b.height - r, r, 0, G_PI / 2);
        cairo_arc(cr_, b.x + r, b.y + b.height - r, r, G_PI / 2, G_PI);
        cairo_arc(cr_, b.x + r, b.y + r, r, G_PI, 3 * G_PI / 2);
        cairo_close_path(cr_);
      } else {
        cairo_rectangle(cr_, b.x, b.y, b.width, b.height);
      }
      cairo_fill(cr_);
    }
    for (const BarePicture& p : row.pictures) {
      if (!p.pixels || p.pixels->width <= 0 || p.pixels->height <= 0) continue;
      cairo_surface_t* image = cairo_image_surface_create_for_data(
          const_cast<unsigned char*>(p.pixels->data.data()), CAIRO_FORMAT_ARGB32, p.pixels->width,
          p.pixels->height, p.pixels->stride);
      cairo_save(cr_);
      cairo_rectangle(cr_, p.x, p.y, p.width, p.height);
      cairo_clip(cr_);
      cairo_translate(cr_, p.x, p.y);
      cairo_scale(cr_, p.width / p.pixels->width, p.height / p.pixels->height);
      cairo_set_source_surface(cr_, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
      cairo_paint(cr_);
      cairo_restore(cr_);
      cairo_surface_destroy(image);
    }
    for (const BareText& t : row.texts) {
      pango_layout_set_font_description(layout_, font(t));
      pango_layout_set_width(layout_, static_cast<int>(t.width * PANGO_SCALE));
      pango_layout_set_ellipsize(layout_, t.ellipsis ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
      pango_layout_set_height(layout_, t.maxLines > 0 ? -t.maxLines : -1);
      pango_layout_set_text(layout_, t.text.data(), static_cast<int>(t.text.size()));
      setColour(cr_, t.argb);
      cairo_move_to(cr_, t.x, t.y);
      pango_cairo_show_layout(cr_, layout_);
    }
    cairo_restore(cr_);
  }

  // A program makes its few font descriptions once.
  const PangoFontDescription* font(const BareText& t) {
    auto key = std::make_tuple(t.family, t.size, t.weight);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    PangoFontDescription* d = pango_font_description_new();
    if (!t.family.empty()) pango_font_description_set_family(d, t.family.c_str());
    pango_font_description_set_absolute_size(d, std::max(1.0, t.size * PANGO_SCALE));
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(t.weight, 100, 1000)));
    return fonts_.emplace(key, d).first->second;
  }

  double ratio_ = 1, height_ = 0;  // the screen's pixel ratio and logical height
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  std::map<std::tuple<std::string, double, int>, PangoFontDescription*> fonts_;
};

}  // namespace bench
