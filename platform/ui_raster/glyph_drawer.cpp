#include "platform/ui_raster/glyph_drawer.hpp"

#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui_raster/glyph_images.hpp"

namespace ui::raster {

namespace {

using Kind = GlyphImages::Kind;

// cairo's rounding of a glyph's device position to a whole pixel.
int roundPosition(double v) { return static_cast<int>(std::floor(v + 0.5)); }

std::uint16_t colorShort(double v) { return static_cast<std::uint16_t>(v * 65535.0 + 0.5); }

struct Region {
  Region() { pixman_region32_init(&r); }
  ~Region() { pixman_region32_fini(&r); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  pixman_region32_t r;
};

struct ImageUnref {
  void operator()(pixman_image_t* p) const {
    if (p) pixman_image_unref(p);
  }
};
using ImagePtr = std::unique_ptr<pixman_image_t, ImageUnref>;

// The clip as whole device pixels of the target, within the target: false when it is not.
bool clipBoxes(cairo_t* cr, int width, int height, pixman_region32_t* out) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  if (list->status != CAIRO_STATUS_SUCCESS) {
    cairo_rectangle_list_destroy(list);
    return false;
  }
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(static_cast<std::size_t>(list->num_rectangles));
  bool whole = true;
  for (int i = 0; i < list->num_rectangles && whole; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double v[4] = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    int p[4];
    for (int k = 0; k < 4; ++k) {
      const double n = std::nearbyint(v[k]);
      if (!(std::fabs(v[k] - n) < 1e-3) || std::fabs(n) > INT_MAX / 2) whole = false;
      p[k] = whole ? static_cast<int>(n) : 0;
    }
    if (whole && p[0] < p[2] && p[1] < p[3]) boxes.push_back({p[0], p[1], p[2], p[3]});
  }
  cairo_rectangle_list_destroy(list);
  if (!whole) return false;
  Region all;
  pixman_region32_init_rects(&all.r, boxes.data(), static_cast<int>(boxes.size()));
  pixman_region32_intersect_rect(out, &all.r, 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height));
  return true;
}

struct RunPlan {
  GlyphImages::Font* font = nullptr;
  std::size_t first = 0, count = 0;  // its glyphs in `placed`
  pixman_color_t color{};
  bool opaque = false;
};

}  // namespace

bool drawLayoutGlyphs(cairo_t* cr, const LayoutGlyphs& glyphs) {
  if (glyphs.onlyPango || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  if (glyphs.runs.empty()) return true;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);

  // Glyphs that keep their shape: a transform that only scales and moves.
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xy != 0 || ctm.yx != 0 || !(ctm.xx > 0) || !(ctm.yy > 0)) return false;
  cairo_matrix_t device;
  {
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_matrix_init(&device, sx, 0, 0, sy, ox, oy);
    if (!(sx > 0) || !(sy > 0)) return false;
  }

  Region clip;
  if (!clipBoxes(cr, width, height, &clip.r)) return false;
  const pixman_box32_t* clipExtents = pixman_region32_extents(&clip.r);
  if (clipExtents->x1 >= clipExtents->x2 || clipExtents->y1 >= clipExtents->y2) return true;

  // The source each run gets: Pango sets its colour, or keeps a solid source.
  double sr = 0, sg = 0, sb = 0, sa = 1;
  const bool solidSource =
      cairo_pattern_get_rgba(cairo_get_source(cr), &sr, &sg, &sb, &sa) == CAIRO_STATUS_SUCCESS;

  double originX = 0, originY = 0;
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &originX, &originY);

  GlyphImages& images = GlyphImages::forThread();
  std::vector<RunPlan> plans;
  plans.reserve(glyphs.runs.size());
  std::vector<pixman_glyph_t> placed;
  std::vector<const GlyphImages::Glyph*> metrics;
  placed.reserve(glyphs.glyphs.size());
  metrics.reserve(glyphs.glyphs.size());

  images.freeze();
  struct Thaw {
    GlyphImages& images;
    ~Thaw() { images.thaw(); }
  } thaw{images};

  for (const LayoutGlyphs::Run& run : glyphs.runs) {
    RunPlan plan;
    double r = sr, g = sg, b = sb, a = sa;
    if (run.hasColor) {
      r = run.red / 65535.;
      g = run.green / 65535.;
      b = run.blue / 65535.;
      a = 1.;
    } else if (run.alpha && !solidSource) {
      r = g = b = 0.;
      a = 1.;
    } else if (!solidSource) {
      return false;  // Pango draws with the pattern
    }
    if (run.alpha) a = run.alpha / 65535.;
    r = std::clamp(r, 0., 1.);
    g = std::clamp(g, 0., 1.);
    b = std::clamp(b, 0., 1.);
    a = std::clamp(a, 0., 1.);
    plan.color = {colorShort(r * a), colorShort(g * a), colorShort(b * a), colorShort(a)};
    plan.opaque = plan.color.alpha == 0xFFFF;

    plan.font = images.font(cr, run.font.get());
    if (!plan.font) return false;
    // Glyphs this large cairo fills as paths.
    if (plan.font->maxScale > 10240) return false;
    cairo_matrix_t fontMatrix;
    cairo_scaled_font_get_font_matrix(run.font.get(), &fontMatrix);

    // From Pango's positions to cairo's device positions, with cairo's arithmetic.
    const double baseX = originX + static_cast<double>(run.x) / PANGO_SCALE;
    const double baseY = originY + static_cast<double>(run.y) / PANGO_SCALE;
    const bool identity = ctm.xx == 1 && ctm.yy == 1 && ctm.x0 == 0 && ctm.y0 == 0 &&
                          device.xx == 1 && device.yy == 1 && device.x0 == 0 && device.y0 == 0 &&
                          fontMatrix.x0 == 0 && fontMatrix.y0 == 0;
    const bool translation = ctm.xx == 1 && ctm.yy == 1 && device.xx == 1 && device.yy == 1;
    const double tx = fontMatrix.x0 + ctm.x0 + device.x0;
    const double ty = fontMatrix.y0 + ctm.y0 + device.y0;
    cairo_matrix_t aggregate;
    cairo_matrix_init_translate(&aggregate, fontMatrix.x0, fontMatrix.y0);
    cairo_matrix_multiply(&aggregate, &aggregate, &ctm);
    cairo_matrix_multiply(&aggregate, &aggregate, &device);
    // cairo leaves out glyphs whose origin is far outside the clip.
    const double reach = 10 * plan.font->maxScale;
    const double keepX1 = clipExtents->x1 - reach, keepY1 = clipExtents->y1 - reach;
    const double keepX2 = clipExtents->x2 + reach, keepY2 = clipExtents->y2 + reach;

    plan.first = placed.size();
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
      const LayoutGlyphs::Glyph& lg = glyphs.glyphs[i];
      double x = baseX + static_cast<double>(lg.x) / PANGO_SCALE;
      double y = lg.yOffset == 0 ? baseY : baseY + static_cast<double>(lg.yOffset) / PANGO_SCALE;
      if (identity) {
      } else if (translation) {
        x += tx;
        y += ty;
      } else {
        cairo_matrix_transform_point(&aggregate, &x, &y);
      }
      if (!(keepX1 <= x && x <= keepX2 && keepY1 <= y && y <= keepY2)) continue;
      const void* image = nullptr;
      const GlyphImages::Glyph* glyph = images.glyph(*plan.font, lg.index, &image);
      if (!glyph || glyph->kind == Kind::colour) return false;
      placed.push_back({roundPosition(x), roundPosition(y), image});
      metrics.push_back(glyph);
    }
    plan.count = placed.size() - plan.first;
    plans.push_back(plan);
  }

  cairo_surface_flush(target);
  ImagePtr dest(pixman_image_create_bits(
      format == CAIRO_FORMAT_ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height,
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)),
      cairo_image_surface_get_stride(target)));
  if (!dest) return false;
  std::vector<pixman_glyph_t> drawn;
  bool changed = false;
  for (const RunPlan& plan : plans) {
    if (plan.count == 0 || plan.color.alpha == 0) continue;
    // The box cairo measures the glyphs by, and whether one's box meets those before it: then
    // cairo adds them up in a mask first, else it composites them one by one.
    std::int32_t bx1 = INT32_MAX, by1 = INT32_MAX, bx2 = INT32_MIN, by2 = INT32_MIN;
    bool overlap = false;
    drawn.clear();
    for (std::size_t i = plan.first; i < plan.first + plan.count; ++i) {
      const GlyphImages::Glyph& m = *metrics[i];
      const std::int32_t x = placed[i].x * 256, y = placed[i].y * 256;
      const std::int32_t l = x + m.x1, t = y + m.y1, r = x + m.x2, b = y + m.y2;
      if (!overlap && l != r && t != b) overlap = r > bx1 && l < bx2 && b > by1 && t < by2;
      bx1 = std::min(bx1, l);
      by1 = std::min(by1, t);
      bx2 = std::max(bx2, r);
      by2 = std::max(by2, b);
      if (m.kind == Kind::image) drawn.push_back(placed[i]);
    }
    if (drawn.empty() || bx1 >= bx2 || by1 >= by2) continue;
    if (overlap && plan.font->antialiasNone && plan.opaque) overlap = false;
    // Whole pixels round the boxes, within the clip.
    pixman_box32_t bounded{std::max(bx1 >> 8, clipExtents->x1), std::max(by1 >> 8, clipExtents->y1),
                           std::min((bx2 + 255) >> 8, clipExtents->x2),
                           std::min((by2 + 255) >> 8, clipExtents->y2)};
    if (bounded.x1 >= bounded.x2 || bounded.y1 >= bounded.y2) continue;
    // Nothing is drawn outside that box, nor outside the clip.
    Region runClip;
    pixman_region32_intersect_rect(&runClip.r, &clip.r, bounded.x1, bounded.y1,
                                   static_cast<unsigned>(bounded.x2 - bounded.x1),
                                   static_cast<unsigned>(bounded.y2 - bounded.y1));
    pixman_image_set_clip_region32(dest.get(), &runClip.r);
    ImagePtr source(pixman_image_create_solid_fill(&plan.color));
    if (!source) return false;
    const int n = static_cast<int>(drawn.size());
    if (overlap) {
      pixman_composite_glyphs(PIXMAN_OP_OVER, source.get(), dest.get(),
                              pixman_glyph_get_mask_format(images.cache(), n, drawn.data()),
                              bounded.x1, bounded.y1, bounded.x1, bounded.y1, bounded.x1,
                              bounded.y1, bounded.x2 - bounded.x1, bounded.y2 - bounded.y1,
                              images.cache(), n, drawn.data());
    } else {
      pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, source.get(), dest.get(), 0, 0, 0, 0,
                                      images.cache(), n, drawn.data());
    }
    changed = true;
  }
  if (changed) cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace ui::raster
