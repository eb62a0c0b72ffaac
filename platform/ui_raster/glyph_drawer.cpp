/*
 * Draws a laid-out text's glyphs from cached coverage images straight into the pixels of a cairo
 * image surface, aiming at the pixels Pango and cairo would give. A first pass settles each run's
 * colour and font, places its glyphs on whole device pixels and gets their images; a second pass
 * composites run by run under the clip. Refusals all happen in the first pass, before a pixel is
 * written. The glyph list and the mask are scratch kept per thread, so calls on different threads
 * do not share them.
 */
#include "platform/ui_raster/glyph_drawer.hpp"

#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui_raster/coverage_over.hpp"
#include "platform/ui_raster/glyph_images.hpp"

namespace ui::raster {

namespace {

using Kind = GlyphImages::Kind;

// cairo's rounding of a glyph's device position to a whole pixel.
int roundPosition(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Expects v within 0 to 1, which the caller's clamping ensures. 0.5 becomes 32768, whose high byte
// is 128.
std::uint16_t colorShort(double v) { return static_cast<std::uint16_t>(v * 65535.0 + 0.5); }

// Frees the region on every way out, the early returns included. It is not copyable because two
// copies would free the same rectangles.
struct Region {
  Region() { pixman_region32_init(&r); }
  ~Region() { pixman_region32_fini(&r); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  pixman_region32_t r;
};

// A glyph placed at a whole device pixel.
struct Placed {
  int x = 0, y = 0;
  unsigned long index = 0;
  // Points into the glyph cache and is held while later runs ask for more slots, so the cache must
  // keep its glyphs in place until the text is drawn.
  GlyphImages::Glyph* glyph = nullptr;
};

// What a thread reuses from one text to the next.
struct Scratch {
  std::vector<Placed> placed;
  std::vector<std::uint8_t> mask;
  std::vector<unsigned long> indices;
};
// The buffers keep their capacity between texts, but also their old contents: each user clears or
// reassigns its buffer first.
Scratch& threadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

// The clip as whole device pixels of the target, within the target: false when it is not.
bool clipBoxes(cairo_t* cr, int width, int height, pixman_region32_t* out) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  // cairo reports an error status when the clip cannot be given as rectangles, such as a rounded
  // one. The list has to be destroyed then too.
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
      // The trip through user space leaves tiny errors, so 12.0004 is taken as 12 while 12.5 is
      // refused. The negated comparison refuses NaN as well, and the limit keeps later integer
      // arithmetic from overflowing.
      if (!(std::fabs(v[k] - n) < 1e-3) || std::fabs(n) > INT_MAX / 2) whole = false;
      p[k] = whole ? static_cast<int>(n) : 0;
    }
    if (whole && p[0] < p[2] && p[1] < p[3]) boxes.push_back({p[0], p[1], p[2], p[3]});
  }
  cairo_rectangle_list_destroy(list);
  if (!whole) return false;
  Region all;
  pixman_region32_init_rects(&all.r, boxes.data(), static_cast<int>(boxes.size()));
  // The compositing below writes to memory without asking cairo, so this cut to the target's
  // bounds is what keeps it inside the pixel buffer. A clip with no boxes gives an empty region
  // and still counts as success.
  pixman_region32_intersect_rect(out, &all.r, 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height));
  return true;
}

// Carries a run from the first pass to the second. Its glyphs are kept as indices because `placed`
// may reallocate as later runs are added.
struct RunPlan {
  GlyphImages::Font* font = nullptr;
  std::size_t first = 0, count = 0;  // its glyphs in `placed`
  std::uint32_t color = 0;           // premultiplied, as pixman has it
};

// Composites a glyph's coverage at (x, y), within a box.
void compositeGlyph(std::uint32_t color, const GlyphImages::Glyph& g, int x, int y,
                    const pixman_box32_t& box, unsigned char* pixels, int stride) {
  // Cuts the glyph's image to the box and skips the coverage left out. With left -1, a glyph at x
  // 10 starts at pixel 9; a box starting at 12 makes x0 12 and skips 12 - 10 + 1 = 3 columns.
  const int x0 = std::max(x + g.left, box.x1), y0 = std::max(y + g.top, box.y1);
  const int x1 = std::min(x + g.left + g.width, box.x2);
  const int y1 = std::min(y + g.top + g.height, box.y2);
  if (x0 >= x1 || y0 >= y1) return;
  coverageOver(color, g.coverage.data() + std::size_t(y0 - y - g.top) * g.width + (x0 - x - g.left),
               g.width, reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y0) * stride) + x0,
               stride, x1 - x0, y1 - y0);
}

}  // namespace

// False means the target's pixels were left alone and the text still has to be drawn another way.
// True means nothing is left to do, also when there are no runs or the clip is empty. One run that
// cannot be drawn here refuses the whole text, so it is never half drawn.
bool drawLayoutGlyphs(cairo_t* cr, const LayoutGlyphs& glyphs) {
  if (glyphs.onlyPango || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  if (glyphs.runs.empty()) return true;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  // Between a push and a pop of a group, drawing goes to the group's surface, so that one is asked
  // for rather than the context's own target.
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32) return false;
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
  // Succeeds only for a solid pattern. With any other source the defaults stay, and each run must
  // bring a colour or an alpha of its own.
  const bool solidSource =
      cairo_pattern_get_rgba(cairo_get_source(cr), &sr, &sg, &sb, &sa) == CAIRO_STATUS_SUCCESS;

  // Without a current point the text starts at the user-space origin.
  double originX = 0, originY = 0;
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &originX, &originY);

  GlyphImages& images = GlyphImages::forThread();
  std::vector<RunPlan> plans;
  plans.reserve(glyphs.runs.size());
  std::vector<Placed>& placed = threadScratch().placed;
  placed.clear();

  for (const LayoutGlyphs::Run& run : glyphs.runs) {
    RunPlan plan;
    double r = sr, g = sg, b = sb, a = sa;
    // A run's own colour comes first and starts opaque; a run with only an alpha uses the solid
    // source's colour, or black when the source is a pattern.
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
    // The run's alpha replaces the source's instead of multiplying it; 0 means none was set. Full
    // red with alpha 32768 ends as 0x80800000, the red premultiplied to 0x80.
    if (run.alpha) a = run.alpha / 65535.;
    r = std::clamp(r, 0., 1.);
    g = std::clamp(g, 0., 1.);
    b = std::clamp(b, 0., 1.);
    a = std::clamp(a, 0., 1.);
    // cairo keeps 16 bits a channel, premultiplied; pixman composites their high bytes.
    plan.color = std::uint32_t(colorShort(a) >> 8) << 24 |
                 std::uint32_t(colorShort(r * a) >> 8) << 16 |
                 std::uint32_t(colorShort(g * a) >> 8) << 8 | std::uint32_t(colorShort(b * a) >> 8);

    plan.font = images.font(cr, run.font.get(), run.colourFont);
    if (!plan.font) return false;
    // Glyphs this large cairo fills as paths.
    if (plan.font->maxScale > 10240) return false;
    cairo_matrix_t fontMatrix;
    cairo_scaled_font_get_font_matrix(run.font.get(), &fontMatrix);

    // From Pango's positions to cairo's device positions, with cairo's arithmetic.
    const double baseX = originX + static_cast<double>(run.x) / PANGO_SCALE;
    const double baseY = originY + static_cast<double>(run.y) / PANGO_SCALE;
    // The three ways of computing a position agree on paper but not in the last bit, and near half
    // a pixel that bit moves a glyph by a whole pixel. That is why the offsets are summed before
    // they are added, and why the identity case adds nothing.
    const bool identity = ctm.xx == 1 && ctm.yy == 1 && ctm.x0 == 0 && ctm.y0 == 0 &&
                          device.xx == 1 && device.yy == 1 && device.x0 == 0 && device.y0 == 0 &&
                          fontMatrix.x0 == 0 && fontMatrix.y0 == 0;
    const bool translation = ctm.xx == 1 && ctm.yy == 1 && device.xx == 1 && device.yy == 1;
    const double tx = fontMatrix.x0 + ctm.x0 + device.x0;
    const double ty = fontMatrix.y0 + ctm.y0 + device.y0;
    cairo_matrix_t aggregate;
    cairo_matrix_init_translate(&aggregate, fontMatrix.x0, fontMatrix.y0);
    // The first matrix given applies first: the font's offset, then the user transform, then the
    // device's.
    cairo_matrix_multiply(&aggregate, &aggregate, &ctm);
    cairo_matrix_multiply(&aggregate, &aggregate, &device);
    // cairo leaves out glyphs whose origin is far outside the clip.
    const double reach = 10 * plan.font->maxScale;
    const double keepX1 = clipExtents->x1 - reach, keepY1 = clipExtents->y1 - reach;
    const double keepX2 = clipExtents->x2 + reach, keepY2 = clipExtents->y2 + reach;

    plan.first = placed.size();
    std::vector<unsigned long>& unknown = threadScratch().indices;
    unknown.clear();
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
      // At a maxScale of 20 a glyph is kept up to 200 pixels outside the clip's extents. Written
      // so that NaN positions are dropped. A dropped glyph also takes no part in the overlap test
      // below.
      if (!(keepX1 <= x && x <= keepX2 && keepY1 <= y && y <= keepY2)) continue;
      GlyphImages::Glyph& slot = images.slot(*plan.font, lg.index);
      placed.push_back({roundPosition(x), roundPosition(y), lg.index, &slot});
      // A glyph repeated in the run can be listed more than once. A lone unknown glyph is left to
      // the draw call in the loop below.
      if (slot.kind == Kind::unknown) unknown.push_back(lg.index);
    }
    // The run's glyphs not drawn yet are drawn together.
    if (unknown.size() > 1) images.prepare(*plan.font, unknown);
    for (std::size_t i = plan.first; i < placed.size(); ++i) {
      if (!images.draw(*plan.font, placed[i].index, *placed[i].glyph) ||
          placed[i].glyph->kind == Kind::colour)
        return false;
    }
    plan.count = placed.size() - plan.first;
    plans.push_back(plan);
  }

  // Drawing cairo still holds back must reach the pixels before they are read and written
  // directly.
  cairo_surface_flush(target);
  unsigned char* const pixels = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  std::vector<std::uint8_t>& mask = threadScratch().mask;
  bool changed = false;
  for (const RunPlan& plan : plans) {
    // Premultiplied, a colour of 0 changes nothing under OVER. An alpha of 200 out of 65535
    // already comes to this, as its high byte is 0.
    if (plan.count == 0 || plan.color == 0) continue;
    // The box cairo measures the glyphs by, and whether one's box meets those before it: then
    // cairo adds them up in a mask first, else it composites them one by one.
    std::int32_t bx1 = INT32_MAX, by1 = INT32_MAX, bx2 = INT32_MIN, by2 = INT32_MIN;
    bool overlap = false, ink = false;
    for (std::size_t i = plan.first; i < plan.first + plan.count; ++i) {
      const GlyphImages::Glyph& m = *placed[i].glyph;
      // Boxes are in 1/256 pixel. At x 10, an x1 of -64 gives 2496 and an x2 of 1600 gives 4160,
      // which round outwards to pixels 9 up to, not including, 17.
      const std::int32_t x = placed[i].x * 256, y = placed[i].y * 256;
      const std::int32_t l = x + m.x1, t = y + m.y1, r = x + m.x2, b = y + m.y2;
      // Tested against the box around all earlier glyphs, not each one: after 0 to 10 and 30 to
      // 40, a glyph at 15 to 20 in the same rows counts as overlapping. Edges that only touch do
      // not, and the starting extremes keep the first glyph from matching.
      if (!overlap && l != r && t != b) overlap = r > bx1 && l < bx2 && b > by1 && t < by2;
      bx1 = std::min(bx1, l);
      by1 = std::min(by1, t);
      bx2 = std::max(bx2, r);
      by2 = std::max(by2, b);
      ink = ink || m.kind == Kind::image;
    }
    // A run of nothing but blank glyphs, such as spaces, ends here.
    if (!ink || bx1 >= bx2 || by1 >= by2) continue;
    // Without antialiasing a pixel is covered fully or not at all, and painting an opaque colour
    // twice gives the same pixel, so the mask can be skipped. A half-transparent colour would
    // darken where glyphs meet.
    if (overlap && plan.font->antialiasNone && (plan.color >> 24) == 0xFF) overlap = false;
    // Whole pixels round the boxes, within the clip: nothing is drawn outside them.
    const pixman_box32_t bounded{
        std::max(bx1 >> 8, clipExtents->x1), std::max(by1 >> 8, clipExtents->y1),
        std::min((bx2 + 255) >> 8, clipExtents->x2), std::min((by2 + 255) >> 8, clipExtents->y2)};
    if (bounded.x1 >= bounded.x2 || bounded.y1 >= bounded.y2) continue;
    const int w = bounded.x2 - bounded.x1, h = bounded.y2 - bounded.y1;
    Region runClip;
    pixman_region32_intersect_rect(&runClip.r, &clip.r, bounded.x1, bounded.y1,
                                   static_cast<unsigned>(w), static_cast<unsigned>(h));
    int boxes = 0;
    // The boxes belong to runClip and are valid only while it lives.
    const pixman_box32_t* box = pixman_region32_rectangles(&runClip.r, &boxes);
    if (overlap) {
      // Coverage added up, saturating, then composited once.
      mask.assign(std::size_t(w) * h, 0);
      for (std::size_t i = plan.first; i < plan.first + plan.count; ++i) {
        const GlyphImages::Glyph& g = *placed[i].glyph;
        if (g.kind != Kind::image) continue;
        const int gx = placed[i].x + g.left, gy = placed[i].y + g.top;
        const int x0 = std::max(gx, bounded.x1), y0 = std::max(gy, bounded.y1);
        const int x1 = std::min(gx + g.width, bounded.x2), y1 = std::min(gy + g.height, bounded.y2);
        for (int y = y0; y < y1; ++y) {
          const std::uint8_t* in = g.coverage.data() + std::size_t(y - gy) * g.width + (x0 - gx);
          std::uint8_t* out = mask.data() + std::size_t(y - bounded.y1) * w + (x0 - bounded.x1);
          for (int x = 0; x < x1 - x0; ++x) {
            // Coverages of 200 and 100 add up to 300 and are held at 255 instead of wrapping round
            // to 44.
            const unsigned sum = unsigned(out[x]) + in[x];
            out[x] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
          }
        }
      }
      // A pixman region's boxes never overlap, so no pixel gets the colour twice.
      for (int k = 0; k < boxes; ++k) {
        const pixman_box32_t& b = box[k];
        coverageOver(
            plan.color, mask.data() + std::size_t(b.y1 - bounded.y1) * w + (b.x1 - bounded.x1), w,
            reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(b.y1) * stride) + b.x1, stride,
            b.x2 - b.x1, b.y2 - b.y1);
      }
    } else {
      for (std::size_t i = plan.first; i < plan.first + plan.count; ++i) {
        const GlyphImages::Glyph& g = *placed[i].glyph;
        if (g.kind != Kind::image) continue;
        for (int k = 0; k < boxes; ++k)
          compositeGlyph(plan.color, g, placed[i].x, placed[i].y, box[k], pixels, stride);
      }
    }
    changed = true;
  }
  if (changed) cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace ui::raster
