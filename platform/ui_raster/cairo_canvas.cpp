#include "platform/ui_raster/cairo_canvas.hpp"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/runtime/debug_print.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/text/paragraph.hpp"
#include "platform/ui_raster/background_map.hpp"
#include "platform/ui_raster/blur.hpp"
#include "platform/ui_raster/cairo_shapes.hpp"
#include "platform/ui_raster/color_blend.hpp"
#include "platform/ui_raster/frame_compositor.hpp"
#include "platform/ui_raster/ink_overlap.hpp"
#include "platform/ui_raster/layer_plan.hpp"
#include "platform/ui_raster/pango_fonts.hpp"
#include "platform/ui_raster/pango_paragraph.hpp"
#include "platform/ui_raster/paragraph_painter.hpp"
#include "platform/ui_raster/pixel_queue.hpp"
#include "platform/ui_raster/raster_handles.hpp"
#include "platform/ui_raster/raster_pool.hpp"
#include "platform/ui_raster/shape_cache.hpp"
#include "platform/ui_raster/tile_clearance.hpp"

namespace ui {

using namespace raster;

namespace {

// Offscreen masks for blurred paints bigger than this many pixels are drawn without blur.
constexpr double kMaxBlurPixels = 16.0 * 1024 * 1024;
// Images a cairo surface can hold.
constexpr int kMaxImageSide = 32767;
constexpr std::size_t kImageCacheSize = 32;

bool finiteMatrix(const cairo_matrix_t& m) {
  return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
         std::isfinite(m.x0) && std::isfinite(m.y0);
}

Rect sorted(const Rect& r) {
  return Rect::fromLTRB(std::min(r.left, r.right), std::min(r.top, r.bottom),
                        std::max(r.left, r.right), std::max(r.top, r.bottom));
}

// Device-space bounds of a user-space box.
Rect deviceBounds(cairo_t* cr, double x1, double y1, double x2, double y2) {
  double xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
  Rect out;
  for (int i = 0; i < 4; ++i) {
    double x = xs[i], y = ys[i];
    cairo_user_to_device(cr, &x, &y);
    Rect p = Rect::fromLTRB(x, y, x, y);
    out = i == 0 ? p : out.expandToInclude(p);
  }
  return out;
}

cairo_extend_t toExtend(TileMode mode) {
  switch (mode) {
    case TileMode::clamp:
      return CAIRO_EXTEND_PAD;
    case TileMode::repeated:
      return CAIRO_EXTEND_REPEAT;
    case TileMode::mirror:
      return CAIRO_EXTEND_REFLECT;
    case TileMode::decal:
      return CAIRO_EXTEND_NONE;
  }
  return CAIRO_EXTEND_PAD;
}

cairo_filter_t toFilter(FilterQuality q) {
  switch (q) {
    case FilterQuality::none:
      return CAIRO_FILTER_NEAREST;
    case FilterQuality::low:
      return CAIRO_FILTER_BILINEAR;
    case FilterQuality::medium:
      return CAIRO_FILTER_GOOD;
    case FilterQuality::high:
      return CAIRO_FILTER_BEST;
  }
  return CAIRO_FILTER_BILINEAR;
}

PatternPtr solidPattern(Color c) {
  return PatternPtr(
      cairo_pattern_create_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.opacity()));
}

// The position along a gradient for an unbounded t, by the tile mode; negative: transparent.
double tiled(TileMode mode, double t, double tile) {
  switch (mode) {
    case TileMode::clamp:
      return std::clamp(t, 0.0, 1.0);
    case TileMode::decal:
      return tile < 0 || tile > 1 ? -1.0 : std::clamp(t, 0.0, 1.0);
    case TileMode::repeated:
    case TileMode::mirror: {
      double k = std::floor(tile);
      double local = std::clamp(t - k, 0.0, 1.0);
      return mode == TileMode::mirror && std::fmod(std::abs(k), 2.0) == 1.0 ? 1 - local : local;
    }
  }
  return std::clamp(t, 0.0, 1.0);
}

// Sweeps drawn pixel by pixel cover at most this many device pixels; larger ones use a mesh.
constexpr double kMaxSweepPixels = 4.0 * 1024 * 1024;
constexpr int kSweepTableSize = 4096;
// Mesh slices are at most this wide (radians); the mesh interpolates colours linearly across
// each one, which is close enough to the exact angle at this width.
constexpr double kSweepSliceAngle = std::numbers::pi / 90;
// More stop crossings than this (a tiny arc repeated all round) are not given edges of their own.
constexpr std::size_t kMaxSweepEdges = 4096;

// A mesh of thin wedges around the centre, each a patch whose colour runs from the colour at one
// edge's angle to the colour at the other's. Cairo's mesh rasteriser is not exact to the pixel,
// so this is only for sweeps too big to compute pixel by pixel.
template <class ColorAt>
PatternPtr sweepMesh(const SweepGradient& g, Offset c, double reach,
                     const std::vector<double>& stops, ColorAt colorAt) {
  const double start = g.startAngle, span = g.endAngle - g.startAngle;
  constexpr double kTurn = 2 * std::numbers::pi;
  std::vector<double> edges;
  int slices = static_cast<int>(std::ceil(kTurn / kSweepSliceAngle));
  for (int i = 0; i <= slices; ++i) edges.push_back(kTurn * i / slices);
  // Stops and tile seams get an edge of their own, so colours change exactly there.
  const bool repeats = g.tileMode == TileMode::repeated || g.tileMode == TileMode::mirror;
  double firstTile = repeats ? std::floor((0 - start) / span) : 0;
  double lastTile = repeats ? std::floor((kTurn - start) / span) : 0;
  if (lastTile - firstTile + 1 <=
      static_cast<double>(kMaxSweepEdges) / static_cast<double>(stops.size() + 1)) {
    for (double k = firstTile; k <= lastTile; ++k) {
      for (double st : stops) {
        if (!std::isfinite(st)) continue;
        bool mirrored = g.tileMode == TileMode::mirror && std::fmod(std::abs(k), 2.0) == 1.0;
        double a = start + (k + (mirrored ? 1 - st : st)) * span;
        if (a > 0 && a < kTurn) edges.push_back(a);
      }
      double seam = start + k * span;
      if (seam > 0 && seam < kTurn) edges.push_back(seam);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(
      std::unique(edges.begin(), edges.end(), [](double a, double b) { return b - a < 1e-9; }),
      edges.end());

  PatternPtr p(cairo_pattern_create_mesh());
  for (std::size_t i = 1; i < edges.size(); ++i) {
    double a0 = edges[i - 1], a1 = edges[i];
    double tileOfSlice = ((a0 + a1) / 2 - start) / span;
    // The outer side is a chord: pushed out so the arc of radius `reach` stays inside.
    double r = reach / std::cos((a1 - a0) / 2) + 1;
    Color c0 = colorAt((a0 - start) / span, tileOfSlice),
          c1 = colorAt((a1 - start) / span, tileOfSlice);
    cairo_mesh_pattern_begin_patch(p.get());
    cairo_mesh_pattern_move_to(p.get(), c.dx, c.dy);
    cairo_mesh_pattern_line_to(p.get(), c.dx + r * std::cos(a0), c.dy + r * std::sin(a0));
    cairo_mesh_pattern_line_to(p.get(), c.dx + r * std::cos(a1), c.dy + r * std::sin(a1));
    cairo_mesh_pattern_line_to(p.get(), c.dx, c.dy);
    unsigned corner = 0;
    for (Color col : {c0, c0, c1, c1})
      cairo_mesh_pattern_set_corner_color_rgba(p.get(), corner++, col.red() / 255.0,
                                               col.green() / 255.0, col.blue() / 255.0,
                                               col.opacity());
    cairo_mesh_pattern_end_patch(p.get());
  }
  return p;
}

// Cairo has no sweep gradient. The pixels under the current path are computed one by one from
// their angle around the centre, into an image aligned with the device pixels.
template <class FinalColor>
PatternPtr sweepPattern(cairo_t* cr, const Paint& paint, const SweepGradient& g, const Rect& rect,
                        const std::vector<double>& stops, FinalColor finalColor) {
  const double start = g.startAngle, end = g.endAngle, span = end - start;
  if (!std::isfinite(start) || !std::isfinite(end) || !(span > 0) || !std::isfinite(span))
    return solidPattern(finalColor(g.colors.back()));
  Offset c = g.center.withinRect(rect);
  if (!isFinite(c)) return {};
  auto colorAt = [&](double t, double tile) {
    double at = tiled(g.tileMode, t, tile);
    return at < 0 ? Color::transparent() : finalColor(g.colorAt(at));
  };

  // Where the shape can show: the current path (with room for a stroke) within the clip.
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  double grow = paint.style == PaintingStyle::stroke ? std::max(paint.strokeWidth, 1.0) * 2 + 1 : 1;
  if (!std::isfinite(grow)) grow = 1;
  Rect area = deviceBounds(cr, x1 - grow, y1 - grow, x2 + grow, y2 + grow);
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  area = area.intersect(deviceBounds(cr, x1, y1, x2, y2));
  double left = std::floor(area.left), top = std::floor(area.top);
  double w = std::ceil(area.right) - left, h = std::ceil(area.bottom) - top;
  if (!(w > 0 && h > 0) || !std::isfinite(w * h)) return solidPattern(Color::transparent());

  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  if (w * h > kMaxSweepPixels || w > kMaxImageSide || h > kMaxImageSide) {
    Rect user = sorted(rect).expandToInclude(Rect::fromLTRB(x1, y1, x2, y2));
    double reach = 1;
    for (Offset corner : {user.topLeft(), user.topRight(), user.bottomLeft(), user.bottomRight()})
      reach = std::max(reach, (corner - c).distance());
    return sweepMesh(g, c, std::min(reach, 1e7), stops, colorAt);
  }
  cairo_matrix_t toUser = toDevice;
  if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return {};

  // Colours along one turn of the gradient, premultiplied as cairo keeps them.
  std::vector<std::uint32_t> table(kSweepTableSize + 1);
  for (int i = 0; i <= kSweepTableSize; ++i) {
    Color col = finalColor(g.colorAt(static_cast<double>(i) / kSweepTableSize));
    std::uint32_t a = static_cast<std::uint32_t>(col.alpha());
    auto pm = [a](int v) { return (static_cast<std::uint32_t>(v) * a + 127) / 255; };
    table[static_cast<std::size_t>(i)] =
        (a << 24) | (pm(col.red()) << 16) | (pm(col.green()) << 8) | pm(col.blue());
  }
  // Every pixel is written below.
  SurfacePtr image =
      RasterPool::shared().newSurface(static_cast<int>(w), static_cast<int>(h), false);
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return {};
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  int stride = cairo_image_surface_get_stride(image.get());
  constexpr double kTurn = 2 * std::numbers::pi;
  for (int j = 0; j < static_cast<int>(h); ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(j) * stride);
    for (int i = 0; i < static_cast<int>(w); ++i) {
      double x = left + i + 0.5, y = top + j + 0.5;
      cairo_matrix_transform_point(&toUser, &x, &y);
      double angle = std::atan2(y - c.dy, x - c.dx);
      if (angle < 0) angle += kTurn;
      double t = tiled(g.tileMode, (angle - start) / span, (angle - start) / span);
      std::uint32_t value = 0;  // decal beyond the arc, and a t lost to overflow
      if (t >= 0 && t <= 1)
        value = table[static_cast<std::size_t>(std::lround(t * kSweepTableSize))];
      std::memcpy(row + i, &value, 4);
    }
  }
  cairo_surface_mark_dirty(image.get());
  PatternPtr p(cairo_pattern_create_for_surface(image.get()));
  // User space to image space: to the device, then to the image's corner.
  cairo_matrix_t toImage, shift;
  cairo_matrix_init_translate(&shift, -left, -top);
  cairo_matrix_multiply(&toImage, &toDevice, &shift);
  cairo_pattern_set_matrix(p.get(), &toImage);
  cairo_pattern_set_filter(p.get(), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_PAD);
  return p;
}

PatternPtr gradientPattern(cairo_t* cr, const Paint& paint) {
  const Shader& shader = *paint.shader;
  const double opacity = paint.color.opacity();
  const std::optional<ColorFilter>& filter = paint.colorFilter;
  const Gradient& g = *shader.gradient;
  const Rect rect = shader.rect;
  std::vector<double> stops = g.resolvedStops();
  if (g.colors.empty() || stops.size() != g.colors.size()) return {};
  auto finalColor = [&](Color c) {
    if (filter) c = applyColorFilter(*filter, c);
    return c.withOpacity(c.opacity() * opacity);
  };
  PatternPtr p;
  if (auto* sweep = dynamic_cast<const SweepGradient*>(&g)) {
    return sweepPattern(cr, paint, *sweep, rect, stops, finalColor);
  } else if (auto* linear = dynamic_cast<const LinearGradient*>(&g)) {
    Offset a = linear->begin.withinRect(rect), b = linear->end.withinRect(rect);
    p.reset(cairo_pattern_create_linear(a.dx, a.dy, b.dx, b.dy));
  } else if (auto* radial = dynamic_cast<const RadialGradient*>(&g)) {
    Offset c = radial->center.withinRect(rect);
    double r = radial->radius * std::abs(rect.size().shortestSide());
    if (!(r > 0) || !std::isfinite(r)) {
      return solidPattern(finalColor(g.colors.back()));
    }
    p.reset(cairo_pattern_create_radial(c.dx, c.dy, 0, c.dx, c.dy, r));
  } else {
    // A kind this canvas does not know: its colours from left to right.
    double mid = (rect.top + rect.bottom) / 2;
    p.reset(cairo_pattern_create_linear(rect.left, mid, rect.right, mid));
  }
  double previous = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    // Stops only go forward, as the platform's shaders take them.
    double t = std::isfinite(stops[i]) ? std::clamp(stops[i], 0.0, 1.0) : previous;
    t = std::max(t, previous);
    previous = t;
    Color c = finalColor(g.colors[i]);
    cairo_pattern_add_color_stop_rgba(p.get(), t, c.red() / 255.0, c.green() / 255.0,
                                      c.blue() / 255.0, c.opacity());
  }
  cairo_pattern_set_extend(p.get(), toExtend(g.tileMode));
  return p;
}

void setSource(cairo_t* cr, const Paint& paint) {
  if (paint.shader && paint.shader->gradient && isFinite(paint.shader->rect)) {
    if (PatternPtr pattern = gradientPattern(cr, paint)) {
      cairo_set_source(cr, pattern.get());
      return;
    }
  }
  Color c = paint.color;
  if (paint.colorFilter) c = applyColorFilter(*paint.colorFilter, c);
  setSourceColor(cr, c);
}

void applyStroke(cairo_t* cr, const Paint& paint) {
  double width = paint.strokeWidth;
  if (!std::isfinite(width) || width <= 0) {
    // A hairline: one device pixel whatever the transform.
    double dx = 1, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  switch (paint.strokeCap) {
    case StrokeCap::butt:
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      break;
    case StrokeCap::round:
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      break;
    case StrokeCap::square:
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
      break;
  }
  switch (paint.strokeJoin) {
    case StrokeJoin::miter:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      break;
    case StrokeJoin::round:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      break;
    case StrokeJoin::bevel:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
      break;
  }
  cairo_set_miter_limit(cr, 4.0);
}

// Cairo premultiplied ARGB pixels from a bitmap, with a colour filter applied to each pixel.
SurfacePtr bitmapSurface(const Bitmap& bitmap, const std::optional<ColorFilter>& filter) {
  int w = bitmap.width(), h = bitmap.height();
  if (w > kMaxImageSide || h > kMaxImageSide) return {};
  SurfacePtr s = RasterPool::shared().newSurface(w, h, false);  // every pixel is written below
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return {};
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  const auto& px = bitmap.pixels();
  const bool straight = bitmap.layout() == PixelLayout::straightRgba;
  if (!filter) {
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row =
          px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4u;
      unsigned char* out = data + static_cast<std::ptrdiff_t>(y) * stride;
      if (straight)
        premultiplyRgba(row, out, static_cast<std::size_t>(w));
      else
        std::memcpy(out, row, static_cast<std::size_t>(w) * 4u);
    }
    cairo_surface_mark_dirty(s.get());
    return s;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(x)) *
                      4u;
      const Color c = applyColorFilter(
          *filter, straight ? Color::fromARGB(px[i + 3], px[i], px[i + 1], px[i + 2])
                            : Color(bitmap.pixelAt(x, y)));
      const auto r = static_cast<std::uint32_t>(c.red()), g = static_cast<std::uint32_t>(c.green()),
                 b = static_cast<std::uint32_t>(c.blue()),
                 a = static_cast<std::uint32_t>(c.alpha());
      auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
      std::uint32_t value = (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
      std::memcpy(
          data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4,
          &value, 4);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// What restore() needs: for a layer, only how it is composited back (never a whole Paint, whose
// shader a plain save would carry around for nothing).
struct SaveEntry {
  bool layer = false;
  bool degenerate = false;
  Color color{0xFF000000};
  BlendMode blendMode = BlendMode::srcOver;
  std::optional<ColorFilter> colorFilter;
};

struct CachedImage {
  std::weak_ptr<const Bitmap> owner;
  const Bitmap* key = nullptr;
  std::optional<ColorFilter> filter;
  SurfacePtr surface;
};

std::vector<CachedImage>& threadImages() {
  thread_local std::vector<CachedImage> images;
  return images;
}

}  // namespace

namespace {

// A layer's picture in device pixels at one scale. Its origin sat at a fractional device
// position (phase) when it first showed; from then on it is drawn at whole pixels from there,
// the origin moved at most half a pixel from where it falls (exactly where it falls when the
// phase is the same). It is drawn straight onto the target at that phase until it is drawn
// again over pixels it drew before (beyond the margin a partial frame adds round what changed):
// only then is it drawn once into an image of its own and composited from there on.
class CairoPictureCache final : public PictureRasterCache {
 public:
  SurfacePtr surface;  // none while the layer is drawn straight
  double scale = 0;
  double phaseX = 0, phaseY = 0;
  int left = 0, top = 0;  // the image's corner, relative to the whole pixel before the origin
  int width = 0, height = 0;
  // What straight draws have covered, as pixels of the image it would have.
  struct Span {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  Span drawn;
  // Drawn straight, it leaves the pixels of its image, wherever it lands on whole pixels and under
  // whatever clip of whole pixels: told once, by a dry run in which the picture clipped nothing
  // itself (the only way the clip it is drawn under could change the answer).
  bool straightAgrees = false;
  // What each tile of the image holds, row by row: fully opaque ones are copied (the same pixels
  // as blending them, for less work), partly covered ones blended, empty ones skipped. Tiles
  // never cleared (nothing was drawn there) are empty from the start; the others are told where
  // the image first shows, not all once it is drawn (a row coming into a list shows a band at a
  // time, and the frame that draws it is the dearest). Told by the canvas compositing it, which
  // changes nothing else of it.
  enum class Tile : std::uint8_t { untold, empty, opaque, blended };
  mutable std::vector<Tile> tiles;
  int tileColumns = 0;
  struct Box {
    int x, y, width, height;
  };
};

// Tells the untold tiles of a cached image (premultiplied ARGB32) within a box of its pixels.
void tellTiles(const CairoPictureCache& cache, int x0, int y0, int x1, int y1) {
  constexpr int kTileWidth = TileClearance::kTileWidth, kTileHeight = TileClearance::kTileHeight;
  cairo_surface_t* surface = cache.surface.get();
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  using Tile = CairoPictureCache::Tile;
  for (int ty = std::max(y0, 0) / kTileHeight * kTileHeight; ty < std::min(y1, height);
       ty += kTileHeight) {
    const int th = std::min(kTileHeight, height - ty);
    for (int tx = std::max(x0, 0) / kTileWidth * kTileWidth; tx < std::min(x1, width);
         tx += kTileWidth) {
      Tile& tile = cache.tiles[static_cast<std::size_t>(ty / kTileHeight) *
                                   static_cast<std::size_t>(cache.tileColumns) +
                               static_cast<std::size_t>(tx / kTileWidth)];
      if (tile != Tile::untold) continue;
      const int tw = std::min(kTileWidth, width - tx);
      // Any ink is an OR of the pixels, all opaque an AND of them: loops without branches, a
      // row at a time. Once a tile has ink and a pixel not opaque, it blends whatever the rest
      // holds (a text's tiles mostly tell so in their first rows).
      std::uint32_t any = 0, all = 0xFFFFFFFFu;
      for (int y = ty; y < ty + th && !(any != 0 && (all >> 24) != 0xFF); ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) +
            tx;
        if (tw == kTileWidth) {
          // A whole tile: a fixed count the compiler unrolls into vector code.
          for (int x = 0; x < kTileWidth; ++x) {
            any |= row[x];
            all &= row[x];
          }
        } else {
          for (int x = 0; x < tw; ++x) {
            any |= row[x];
            all &= row[x];
          }
        }
      }
      tile = (all >> 24) == 0xFF ? Tile::opaque : any ? Tile::blended : Tile::empty;
    }
  }
}

// The tiles of a cached image within a box of its pixels, as opaque and blended boxes of its
// pixels: a run of a band that spans the same columns as a box ending on the band above joins
// it, so an opaque page is one box. Untold tiles are told first when `tell`; otherwise (canvases
// compositing it side by side) they are blended.
void tileBoxes(const CairoPictureCache& cache, int x0, int y0, int x1, int y1, bool tell,
               std::vector<CairoPictureCache::Box>& opaque,
               std::vector<CairoPictureCache::Box>& blended) {
  constexpr int kTileWidth = TileClearance::kTileWidth, kTileHeight = TileClearance::kTileHeight;
  opaque.clear();
  blended.clear();
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, cache.width);
  y1 = std::min(y1, cache.height);
  if (x0 >= x1 || y0 >= y1) return;
  if (tell) tellTiles(cache, x0, y0, x1, y1);
  using Tile = CairoPictureCache::Tile;
  // Boxes of the band above end where this one starts: only those are joined.
  std::size_t opaqueAbove = 0, blendedAbove = 0;
  auto add = [&](Tile kind, int x, int end, int y, int h) {
    if (kind == Tile::empty || end <= x) return;
    auto& boxes = kind == Tile::opaque ? opaque : blended;
    const std::size_t above = kind == Tile::opaque ? opaqueAbove : blendedAbove;
    for (std::size_t i = above; i < boxes.size(); ++i) {
      if (boxes[i].x == x && boxes[i].width == end - x && boxes[i].y + boxes[i].height == y) {
        boxes[i].height += h;
        return;
      }
    }
    boxes.push_back({x, y, end - x, h});
  };
  const int left = x0 / kTileWidth * kTileWidth, right = std::min(cache.width, x1);
  for (int ty = y0 / kTileHeight * kTileHeight; ty < y1; ty += kTileHeight) {
    const int th = std::min(kTileHeight, cache.height - ty);
    // Boxes that can still grow: those reaching this band.
    while (opaqueAbove < opaque.size() && opaque[opaqueAbove].y + opaque[opaqueAbove].height < ty)
      ++opaqueAbove;
    while (blendedAbove < blended.size() &&
           blended[blendedAbove].y + blended[blendedAbove].height < ty)
      ++blendedAbove;
    Tile runKind = Tile::empty;
    int runStart = left;
    for (int tx = left; tx < right; tx += kTileWidth) {
      Tile kind = cache.tiles[static_cast<std::size_t>(ty / kTileHeight) *
                                  static_cast<std::size_t>(cache.tileColumns) +
                              static_cast<std::size_t>(tx / kTileWidth)];
      if (kind == Tile::untold) kind = Tile::blended;
      if (kind != runKind) {
        add(runKind, runStart, tx, ty, th);
        runKind = kind;
        runStart = tx;
      }
    }
    add(runKind, runStart,
        std::min(cache.width, (right + kTileWidth - 1) / kTileWidth * kTileWidth), ty, th);
  }
}

// The clip as boxes of whole device pixels, when it is that (a copy then equals a blend of
// opaque pixels exactly; under an anti-aliased clip edge the two may round differently).
std::optional<std::vector<PixelQueue::Box>> wholePixelClip(cairo_t* cr) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  std::optional<std::vector<PixelQueue::Box>> boxes;
  if (list->status == CAIRO_STATUS_SUCCESS) {
    boxes.emplace();
    // Beyond what a surface can hold, a box is clamped (only pixels of the surface are drawn).
    constexpr double kLimit = 1 << 20;
    for (int i = 0; boxes && i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.width != std::floor(r.width) ||
          r.height != std::floor(r.height)) {
        boxes.reset();
        break;
      }
      auto at = [&](double v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
      boxes->push_back({at(r.x), at(r.y), at(r.x + r.width), at(r.y + r.height)});
    }
  }
  cairo_rectangle_list_destroy(list);
  return boxes;
}

bool sameBoxes(const std::vector<PixelQueue::Box>& a, const std::vector<PixelQueue::Box>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const PixelQueue::Box& p, const PixelQueue::Box& q) {
                      return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1;
                    });
}

// The pixel an ARGB32 surface holds where `color` is drawn with the source operator, as cairo
// computes it.
std::uint32_t solidPixel(Color color) {
  SurfacePtr one(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  {
    CairoPtr cr(cairo_create(one.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    setSourceColor(cr.get(), color);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(one.get());
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, cairo_image_surface_get_data(one.get()), sizeof pixel);
  return pixel;
}

// Targets whose pixels the queue can set itself.
bool plainImageTarget(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  double dx = 0, dy = 0, sx = 1, sy = 1;
  cairo_surface_get_device_offset(target, &dx, &dy);
  cairo_surface_get_device_scale(target, &sx, &sy);
  return dx == 0 && dy == 0 && sx == 1 && sy == 1;
}

// Draws a picture into its cache's pixels (memory not cleared yet: the canvas clears the tiles
// it draws on) and sorts their tiles.
void rasterPicture(const Picture& picture, CairoPictureCache& cache, bool zeroed) {
  TileClearance clearance(cache.surface.get(), zeroed);
  {
    CairoPtr offscreen(cairo_create(cache.surface.get()));
    cairo_translate(offscreen.get(), cache.phaseX - cache.left, cache.phaseY - cache.top);
    cairo_scale(offscreen.get(), cache.scale, cache.scale);
    CairoCanvas canvas(offscreen.get(), true, &clearance);
    picture.replay(canvas);
    canvas.restoreToCount(0);
  }
  cairo_surface_flush(cache.surface.get());
  constexpr int kTileWidth = TileClearance::kTileWidth, kTileHeight = TileClearance::kTileHeight;
  cache.tileColumns = (cache.width + kTileWidth - 1) / kTileWidth;
  const int rows = (cache.height + kTileHeight - 1) / kTileHeight;
  cache.tiles.assign(static_cast<std::size_t>(cache.tileColumns) * static_cast<std::size_t>(rows),
                     CairoPictureCache::Tile::empty);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < cache.tileColumns; ++column)
      if (clearance.cleared(column, row))
        cache.tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(cache.tileColumns) +
                    static_cast<std::size_t>(column)] = CairoPictureCache::Tile::untold;
}

// Larger pictures are drawn directly: a cache would cost more memory than it saves.
constexpr double kMaxCachedPixels = 8.0 * 1024 * 1024;

// Held while canvases drawing side by side draw text: a Pango layout, and the fonts and renderer
// behind it, are not to be used by two threads at once.
std::mutex& textMutex() {
  static std::mutex mutex;
  return mutex;
}

// Offsets that are the same bit for bit (a layer at a NaN offset is still the one it was).
bool sameOffset(Offset a, Offset b) {
  return std::memcmp(&a.dx, &b.dx, sizeof a.dx) == 0 && std::memcmp(&a.dy, &b.dy, sizeof a.dy) == 0;
}

}  // namespace

struct CairoCanvas::Impl {
  cairo_t* cr;
  std::vector<SaveEntry> stack;
  // Set while the transform cannot be inverted: nothing drawn then would be visible.
  bool degenerate = false;
  std::shared_ptr<PangoFonts> fonts;
  GObjectPtr<PangoContext> textContext;
  // Pictures converted for cairo, shared by the thread's canvases: the layers drawn into images
  // of their own each get a canvas, and the icon every row shows is converted once, not per row.
  std::vector<CachedImage>& images = threadImages();
  bool reportedError = false;
  // A fill of the whole target held back until something draws where it lies: what an opaque
  // rectangle covers later is never filled (a frame cleared, then its background drawn).
  struct PixelBox {
    int x0, y0, x1, y1;
  };
  Color pendingColor{0};
  std::uint32_t pendingPixel = 0;  // pendingColor as the target holds it
  std::vector<PixelBox> pending;
  // Whole-pixel fills and copies of the target, held back until something else draws there.
  std::unique_ptr<PixelQueue> queue;
  // While a frame is composed: the target's tiles known to hold its background.
  BackgroundMap* background = nullptr;
  std::vector<BackgroundMap::Box> clearParts;  // reused by fillPending
  std::vector<PixelBox> cutScratch;            // reused by cutPending
  // The tiles of the image composite composites, reused.
  std::vector<CairoPictureCache::Box> opaqueTiles, blendedTiles;
  // On a target whose memory is cleared tile by tile as drawing reaches it, and while a layer is
  // drawn straight onto the target: where something was drawn since (device pixels, generous),
  // until something drew anywhere (everything is cleared then). A shape filled where nothing was
  // may be copied from the shape cache (onto the new memory) or blended from it (onto the
  // target, as the layer's image would have been).
  TileClearance* clearance = nullptr;
  bool tracksInk = false;
  std::vector<PixelBox> inked;
  ShapeCache::Key shapeKey;  // reused by fillFromShapeCache
  // The last colour it filled, as a pixel.
  Color shapeColor{0};
  std::uint32_t shapePixel = 0;
  // While a layer's picture is walked to tell whether it may be drawn straight: nothing is
  // drawn, each drawing is told to it instead.
  InkOverlap* probe = nullptr;
  bool probeClipped = false;  // the picture probed set a clip of its own
  bool probeWhole = false;    // every drawing is told, those outside the clip too
  // While a layer is drawn straight or probed: the clip it is drawn under and its image's box.
  std::vector<PixelQueue::Box> straightClip;
  PixelBox straightImage{0, 0, 0, 0};
  // While a plan is made: the layers' choices go into it and nothing is drawn on the target but
  // what tells the choices after (whether ink is still tracked). While one is followed: the step
  // the next layer is looked for from, the end of the steps within the layer being drawn, and
  // whether a layer was not found.
  LayerPlan* planning = nullptr;
  const LayerPlan* following = nullptr;
  std::size_t followAt = 0;
  std::vector<std::size_t> followEnds;
  bool offPlan = false;

  Impl(cairo_t* c, bool heldBack, TileClearance* tiles)
      : cr(cairo_reference(c)), clearance(tiles), tracksInk(tiles != nullptr) {
    if (heldBack && plainImageTarget(cr))
      queue = std::make_unique<PixelQueue>(cairo_get_target(cr));
  }
  ~Impl() {
    queue.reset();
    cairo_destroy(cr);
  }

  // Before cairo draws on the target: what is held back for it is done first.
  void runQueue() {
    if (queue) queue->run();
  }
  // Whether a copy can be held back now: drawing goes to the target itself.
  bool canQueue() const { return queue && cairo_get_group_target(cr) == cairo_get_target(cr); }

  void checkStatus() {
    cairo_status_t status = cairo_status(cr);
    if (status != CAIRO_STATUS_SUCCESS && !reportedError) {
      reportedError = true;
      runtime::debugPrint(std::string("CairoCanvas: cairo stopped drawing: ") +
                          cairo_status_to_string(status));
    }
  }

  void fillPending(const PixelBox& b) {
    if (queue) {
      if (background && background->pixel() == pendingPixel) {
        // Tiles already holding the background are left as they are.
        background->clear({b.x0, b.y0, b.x1, b.y1}, clearParts);
        for (const auto& part : clearParts)
          queue->fill({part.x0, part.y0, part.x1, part.y1}, pendingPixel);
      } else {
        queue->fill({b.x0, b.y0, b.x1, b.y1}, pendingPixel);
      }
      return;
    }
    CairoPtr target(cairo_create(cairo_get_target(cr)));
    cairo_set_operator(target.get(), CAIRO_OPERATOR_SOURCE);
    setSourceColor(target.get(), pendingColor);
    cairo_rectangle(target.get(), b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_fill(target.get());
  }

  void flushPending() {
    for (const PixelBox& b : pending) fillPending(b);
    pending.clear();
  }

  // Removes `cut` from the held-back boxes; fills what lies under it first when `fill`.
  void cutPending(const PixelBox& cut, bool fill) {
    std::vector<PixelBox>& kept = cutScratch;
    kept.clear();
    for (const PixelBox& b : pending) {
      PixelBox in{std::max(b.x0, cut.x0), std::max(b.y0, cut.y0), std::min(b.x1, cut.x1),
                  std::min(b.y1, cut.y1)};
      if (in.x0 >= in.x1 || in.y0 >= in.y1) {
        kept.push_back(b);
        continue;
      }
      if (fill) fillPending(in);
      if (b.y0 < in.y0) kept.push_back({b.x0, b.y0, b.x1, in.y0});
      if (in.y1 < b.y1) kept.push_back({b.x0, in.y1, b.x1, b.y1});
      if (b.x0 < in.x0) kept.push_back({b.x0, in.y0, in.x0, in.y1});
      if (in.x1 < b.x1) kept.push_back({in.x1, in.y0, b.x1, in.y1});
    }
    pending.swap(kept);
  }

  // Whether drawing must say where it draws: something is held back, a frame is composed, or
  // ink is tracked.
  bool watching() const { return !pending.empty() || background || tracksInk; }

  // Before drawing within `device` (device pixels; nothing: anywhere).
  void touch(const std::optional<Rect>& device) {
    if (!watching()) return;
    if (!device || !isFinite(*device)) {
      flushPending();
      drewAnywhere();
      return;
    }
    const double limit = kMaxImageSide * 4.0;
    auto clampTo = [limit](double v) { return std::clamp(v, -limit, limit); };
    const PixelBox box{static_cast<int>(std::floor(clampTo(device->left))) - 1,
                       static_cast<int>(std::floor(clampTo(device->top))) - 1,
                       static_cast<int>(std::ceil(clampTo(device->right))) + 1,
                       static_cast<int>(std::ceil(clampTo(device->bottom))) + 1};
    if (!pending.empty()) cutPending(box, true);
    drew(box);
  }
  void drew(const PixelBox& box) {
    if (background) background->drew({box.x0, box.y0, box.x1, box.y1});
    if (tracksInk) {
      if (clearance) clearance->clear({box.x0, box.y0, box.x1, box.y1});
      // Past a few boxes one around them all: a shape drawn over earlier ink gains nothing.
      constexpr std::size_t kMaxInkBoxes = 16;
      if (inked.size() >= kMaxInkBoxes) {
        PixelBox all = box;
        for (const PixelBox& b : inked)
          all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                 std::max(all.y1, b.y1)};
        inked.assign(1, all);
      } else {
        inked.push_back(box);
      }
    }
  }
  void drewAnywhere() {
    if (background) background->drewAnywhere();
    inkAnywhere();
  }
  void inkAnywhere() {
    if (!tracksInk) return;
    if (clearance) clearance->clearAll();
    tracksInk = false;
  }
  bool inkedWithin(const PixelBox& box) const {
    for (const PixelBox& b : inked)
      if (b.x0 < box.x1 && box.x0 < b.x1 && b.y0 < box.y1 && box.y0 < b.y1) return true;
    return false;
  }
  // Whether a box (user space) grown by pad lies wholly outside the clip, with what touching it
  // would hold: nothing drawn there could show, or change what is held back.
  bool outsideClip(const Rect& user, double pad) const {
    if (!isFinite(user) || !std::isfinite(pad)) return false;
    const Rect r = sorted(user).inflate(pad);
    const Rect device = deviceBounds(cr, r.left, r.top, r.right, r.bottom).inflate(2);
    double x0, y0, x1, y1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    const Rect visible = Rect::fromLTRB(x0, y0, x1, y1);
    return isFinite(device) && isFinite(visible) && !device.overlaps(visible);
  }
  // Whether the clip's extents meet a box of device pixels.
  bool meetsClip(int x0, int y0, int x1, int y1) const {
    double cx0, cy0, cx1, cy1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr);
    return x0 < cx1 && cx0 < x1 && y0 < cy1 && cy0 < y1;
  }
  // Whether the clip hides all of a layer's picture drawn shifted by `shift`.
  bool hides(const Picture& picture, Offset shift) const {
    const std::optional<Rect>& bounds = picture.bounds();
    if (!bounds || !picture.layerSites().empty() || !isFinite(shift)) return false;
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const Rect visible = Rect::fromLTRB(x0, y0, x1, y1);
    return isFinite(visible) && !bounds->shift(shift).inflate(1).overlaps(visible);
  }
  // Before a layer's picture is drawn shifted by `shift`: what is held back under it is filled.
  void touchLayer(const Picture& picture, Offset shift) {
    const std::optional<Rect>& bounds = picture.bounds();
    if (bounds && isFinite(shift))
      touchUser(bounds->shift(shift), 1);
    else
      touch(std::nullopt);
    runQueue();
  }
  void touchUser(const Rect& user, double pad) {
    if (!watching()) return;
    if (!isFinite(user) || !std::isfinite(pad)) return touch(std::nullopt);
    Rect r = sorted(user).inflate(pad);
    touch(deviceBounds(cr, r.left, r.top, r.right, r.bottom));
  }

  // The current clip in device pixels when it is one rectangle (or none).
  std::optional<Rect> deviceClipRect() {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    std::optional<Rect> out;
    if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1) {
      const cairo_rectangle_t& r = list->rectangles[0];
      out = Rect::fromLTWH(r.x, r.y, r.width, r.height);
    }
    cairo_rectangle_list_destroy(list);
    return out;
  }

  // A plain fill of everything (a frame's clear) is held back when nothing can limit it.
  bool deferFill(Color color, BlendMode mode) {
    if (!(mode == BlendMode::src || (mode == BlendMode::srcOver && color.alpha() == 255)))
      return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (!stack.empty() || cairo_get_group_target(cr) != target ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
      return false;
    double dx = 0, dy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &dx, &dy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (dx != 0 || dy != 0 || sx != 1 || sy != 1) return false;
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    auto clip = deviceClipRect();
    if (!clip) return false;
    const Rect c = clip->intersect(Rect::fromLTWH(0, 0, w, h));
    if (c.isEmpty()) return true;  // nothing shows
    // A clip on whole pixels (a partial frame's box) limits the fill to them; at a clip's partial
    // pixels the fill blends, so that one is drawn at once.
    if (c.left != std::floor(c.left) || c.top != std::floor(c.top) ||
        c.right != std::floor(c.right) || c.bottom != std::floor(c.bottom))
      return false;
    const PixelBox box{static_cast<int>(c.left), static_cast<int>(c.top), static_cast<int>(c.right),
                       static_cast<int>(c.bottom)};
    // What is held back elsewhere keeps its colour.
    if (!pending.empty() && (box.x0 > 0 || box.y0 > 0 || box.x1 < w || box.y1 < h)) flushPending();
    if (pendingColor != color) pendingPixel = solidPixel(color);
    if (background) background->setPixel(pendingPixel);
    pendingColor = color;
    pending.assign(1, box);
    return true;
  }

  // An opaque rectangle drawn with `paint` replaces what is held back under it.
  void cover(const Rect& user, const Paint& paint) {
    if (pending.empty()) return;
    if (const auto inner = opaqueInterior(user, paint)) cutPending(*inner, false);
  }

  // The pixels an opaque rectangle drawn with `paint` on the target sets whole (to its colour,
  // whatever they held), if any.
  std::optional<PixelBox> opaqueInterior(const Rect& user, const Paint& paint) {
    if (degenerate || paint.style != PaintingStyle::fill || paint.shader || paint.colorFilter ||
        paint.maskBlurSigma != 0 || paint.color.alpha() != 255 ||
        !(paint.blendMode == BlendMode::srcOver || paint.blendMode == BlendMode::src) ||
        cairo_get_group_target(cr) != cairo_get_target(cr) ||
        std::any_of(stack.begin(), stack.end(), [](const SaveEntry& e) { return e.layer; }))
      return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !finiteMatrix(m)) return std::nullopt;
    Rect r = sorted(user);
    Rect d = deviceBounds(cr, r.left, r.top, r.right, r.bottom);
    auto clip = deviceClipRect();
    if (!clip || !isFinite(d)) return std::nullopt;
    d = d.intersect(*clip);
    const double limit = kMaxImageSide * 4.0;
    if (!(d.left > -limit && d.top > -limit && d.right < limit && d.bottom < limit))
      return std::nullopt;
    // Only pixels the rectangle covers whole: those at its edges blend with what lies under.
    PixelBox inner{static_cast<int>(std::ceil(d.left)), static_cast<int>(std::ceil(d.top)),
                   static_cast<int>(std::floor(d.right)), static_cast<int>(std::floor(d.bottom))};
    if (inner.x0 >= inner.x1 || inner.y0 >= inner.y1) return std::nullopt;
    return inner;
  }

  // Before a cached layer is copied at (baseX, baseY): its opaque tiles (those composite told),
  // copied within a clip on whole pixels, replace what is held back under them, so that is never
  // filled; it is filled only under the tiles that blend. False when this cannot be done (the
  // caller then fills under the whole layer).
  bool coverWithTiles(double baseX, double baseY, bool copy) {
    if (pending.empty()) return true;
    if (!copy || degenerate || cairo_get_group_target(cr) != cairo_get_target(cr)) return false;
    const auto clip = deviceClipRect();
    const double limit = kMaxImageSide * 4.0;
    if (!clip || !isFinite(*clip) || !(std::abs(baseX) < limit && std::abs(baseY) < limit))
      return false;
    const int x = static_cast<int>(baseX), y = static_cast<int>(baseY);
    const PixelBox within{static_cast<int>(std::ceil(std::max(clip->left, -limit))),
                          static_cast<int>(std::ceil(std::max(clip->top, -limit))),
                          static_cast<int>(std::floor(std::min(clip->right, limit))),
                          static_cast<int>(std::floor(std::min(clip->bottom, limit)))};
    for (const auto& b : opaqueTiles) {
      const PixelBox box{std::max(x + b.x, within.x0), std::max(y + b.y, within.y0),
                         std::min(x + b.x + b.width, within.x1),
                         std::min(y + b.y + b.height, within.y1)};
      if (box.x0 < box.x1 && box.y0 < box.y1) cutPending(box, false);
      if (pending.empty()) return true;
    }
    // What is held back under the blended tiles is filled in one go, empty tiles between them
    // included (the end of the frame would fill those anyway): one cut, not one per tile.
    if (blendedTiles.empty()) return true;
    PixelBox under{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                   std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const auto& b : blendedTiles) {
      under = {std::min(under.x0, x + b.x), std::min(under.y0, y + b.y),
               std::max(under.x1, x + b.x + b.width), std::max(under.y1, y + b.y + b.height)};
    }
    under = {std::max(under.x0, within.x0), std::max(under.y0, within.y0),
             std::min(under.x1, within.x1), std::min(under.y1, within.y1)};
    if (under.x0 < under.x1 && under.y0 < under.y1) cutPending(under, true);
    return true;
  }

  // The pixels of a layer's image the clip may show, its corner at (baseX, baseY) of the target:
  // round the boxes of a clip on whole pixels that meet it (a partial frame's boxes elsewhere on
  // the screen do not widen it), else within the clip's extents.
  PixelBox shownOf(const CairoPictureCache& image, double baseX, double baseY,
                   const std::optional<std::vector<PixelQueue::Box>>& clip) const {
    const double limit = kMaxImageSide * 4.0;
    if (!(std::abs(baseX) < limit && std::abs(baseY) < limit))
      return {0, 0, image.width, image.height};
    const int x = static_cast<int>(baseX), y = static_cast<int>(baseY);
    if (clip) {
      PixelBox shown{image.width, image.height, 0, 0};
      for (const auto& c : *clip) {
        const PixelBox in{std::max(c.x0 - x, 0), std::max(c.y0 - y, 0),
                          std::min(c.x1 - x, image.width), std::min(c.y1 - y, image.height)};
        if (in.x0 >= in.x1 || in.y0 >= in.y1) continue;
        shown = {std::min(shown.x0, in.x0), std::min(shown.y0, in.y0), std::max(shown.x1, in.x1),
                 std::max(shown.y1, in.y1)};
      }
      return shown;
    }
    double x0, y0, x1, y1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    auto at = [&](double v, double base) {
      return static_cast<int>(std::clamp(v - base, -1.0, limit));
    };
    return {at(std::floor(x0), baseX), at(std::floor(y0), baseY), at(std::ceil(x1), baseX),
            at(std::ceil(y1), baseY)};
  }

  // Composites a layer's image, its corner at (baseX, baseY) of the target.
  void composite(const CairoPictureCache& image, double baseX, double baseY) {
    const auto clip = wholePixelClip(cr);
    const bool copy = clip.has_value();
    const double limit = kMaxImageSide * 4.0;
    const bool placed = std::abs(baseX) < limit && std::abs(baseY) < limit;
    const CairoPictureCache* cache = &image;
    // Only the tiles the clip may show; told here unless canvases composite side by side.
    const PixelBox shown = shownOf(image, baseX, baseY, clip);
    tileBoxes(image, shown.x0, shown.y0, shown.x1, shown.y1, !following, opaqueTiles, blendedTiles);
    if (!coverWithTiles(baseX, baseY, copy)) {
      // What is held back under the image is filled before it is composited.
      const int x = static_cast<int>(baseX), y = static_cast<int>(baseY);
      touch(placed ? std::optional<Rect>(Rect::fromLTWH(x, y, image.width, image.height))
                   : std::nullopt);
    }
    if (copy && canQueue() && placed) {
      // The tiles are disjoint, and so are the clip's boxes: each pixel is set once.
      const int x = static_cast<int>(baseX), y = static_cast<int>(baseY);
      auto put = [&](const std::vector<CairoPictureCache::Box>& boxes, bool blend) {
        for (const auto& b : boxes) {
          for (const auto& c : *clip) {
            const PixelQueue::Box box{std::max(x + b.x, c.x0), std::max(y + b.y, c.y0),
                                      std::min(x + b.x + b.width, c.x1),
                                      std::min(y + b.y + b.height, c.y1)};
            if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
            queue->composite(cache->surface.get(), x, y, box, blend);
            drew({box.x0, box.y0, box.x1, box.y1});
          }
        }
      };
      put(opaqueTiles, false);
      put(blendedTiles, true);
      return;
    }
    runQueue();
    if (background) {
      if (placed) {
        const int x = static_cast<int>(baseX), y = static_cast<int>(baseY);
        drew({x, y, x + cairo_image_surface_get_width(cache->surface.get()),
              y + cairo_image_surface_get_height(cache->surface.get())});
      } else {
        drewAnywhere();
      }
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, cache->surface.get(), baseX, baseY);
    auto fill = [&](const std::vector<CairoPictureCache::Box>& boxes, cairo_operator_t op) {
      if (boxes.empty()) return;
      cairo_new_path(cr);
      for (const auto& b : boxes) cairo_rectangle(cr, baseX + b.x, baseY + b.y, b.width, b.height);
      cairo_set_operator(cr, op);
      cairo_fill(cr);
    };
    fill(opaqueTiles, copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    fill(blendedTiles, CAIRO_OPERATOR_OVER);
    cairo_restore(cr);
    checkStatus();
  }

  // Draws a layer's picture straight onto the target, its origin at device pixel (x, y) under
  // scale s: the pixels its image would leave composited there (the shapes it fills first are
  // blended from the shape cache, as they would have been copied into the image).
  void drawStraight(CairoCanvas& canvas, const Picture& picture, double x, double y, double s) {
    TileClearance* const outer = clearance;
    clearance = nullptr;
    tracksInk = true;
    inked.clear();
    replayAt(canvas, picture, x, y, s);
    tracksInk = false;
    inked.clear();
    clearance = outer;
  }
  // Whether drawing the picture straight there leaves the pixels of its image composited there
  // (nothing is drawn); kept with the cache when that holds anywhere.
  bool agreesStraight(CairoCanvas& canvas, const Picture& picture, CairoPictureCache& cache,
                      double x, double y, double s) {
    if (cache.straightAgrees) return true;
    // Every drawing first, what the clip hides too; failing that, only those it shows (a band
    // along an edge of the layer may show none of what meets).
    for (const bool whole : {true, false}) {
      InkOverlap overlap;
      probe = &overlap;
      probeWhole = whole;
      probeClipped = false;
      replayAt(canvas, picture, x, y, s);
      probe = nullptr;
      if (overlap.agrees()) {
        cache.straightAgrees = whole && !probeClipped;
        return true;
      }
      // Drawings that meet where the clip shows them meet when only those it shows are told.
      if (const auto met = overlap.firstMeeting();
          met && meetsClip(met->x0, met->y0, met->x1, met->y1))
        return false;
    }
    return false;
  }
  void replayAt(CairoCanvas& canvas, const Picture& picture, double x, double y, double s) {
    straightClip = wholePixelClip(cr).value_or(std::vector<PixelQueue::Box>{});
    const std::size_t depth = stack.size();
    canvas.save();
    cairo_identity_matrix(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    picture.replay(canvas);
    while (stack.size() > depth) restore();
  }

  void concat(const cairo_matrix_t& m) {
    if (degenerate) return;
    cairo_matrix_t current, next;
    cairo_get_matrix(cr, &current);
    cairo_matrix_multiply(&next, &m, &current);
    double det = next.xx * next.yy - next.xy * next.yx;
    cairo_matrix_t probe = next;
    if (!finiteMatrix(next) || !(std::abs(det) > 1e-12) ||
        cairo_matrix_invert(&probe) != CAIRO_STATUS_SUCCESS) {
      degenerate = true;
      return;
    }
    cairo_set_matrix(cr, &next);
  }

  // A curved shape (not a plain rectangle, which cairo fills fast) filled with one colour where
  // nothing was drawn yet on a target that started transparent: a copy of the pixels the same
  // fill drew before, kept by the shape cache. False when it cannot be (the caller draws it).
  template <class Build>
  bool fillFromShapeCache(const Paint& paint, Build build, cairo_fill_rule_t rule) {
    // Onto a layer's new memory, or straight onto the target (a fill held back there is done
    // under the shape first).
    const bool straight = tracksInk && !clearance;
    if (!tracksInk || degenerate || (!straight && !pending.empty()) || !canQueue() ||
        paint.style != PaintingStyle::fill || paint.shader || paint.maskBlurSigma != 0 ||
        paint.blendMode != BlendMode::srcOver)
      return false;
    const Color color =
        paint.colorFilter ? applyColorFilter(*paint.colorFilter, paint.color) : paint.color;
    cairo_save(cr);
    cairo_new_path(cr);
    build(cr);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    const Rect d = deviceBounds(cr, x1, y1, x2, y2);
    cairo_surface_t* target = cairo_get_target(cr);
    const double width = cairo_image_surface_get_width(target),
                 height = cairo_image_surface_get_height(target);
    // A pixel round the path: anti-aliased edges reach into it.
    const double l = std::floor(d.left) - 1, t = std::floor(d.top) - 1, r = std::ceil(d.right) + 1,
                 b = std::ceil(d.bottom) + 1;
    // Straight onto the target, the shape may reach past its edges (what lies on it is
    // blended), not past the layer's image.
    bool ok = isFinite(d) && l < r && t < b &&
              (straight ? l >= straightImage.x0 && t >= straightImage.y0 && r <= straightImage.x1 &&
                              b <= straightImage.y1
                        : l >= 0 && t >= 0 && r <= width && b <= height);
    const PixelBox box = ok ? PixelBox{static_cast<int>(l), static_cast<int>(t),
                                       static_cast<int>(r), static_cast<int>(b)}
                            : PixelBox{0, 0, 0, 0};
    ok = ok && !inkedWithin(box);
    std::optional<std::vector<PixelQueue::Box>> clip;
    if (ok) {
      // Only a clip the box lies in whole leaves the fill as it would be on its own. Straight,
      // the fill is blended within the clip the layer is drawn under, as its image would be,
      // where the picture adds no clip of its own (see probeFill).
      clip = wholePixelClip(cr);
      ok =
          clip &&
          (straight ? sameBoxes(*clip, straightClip)
                    : std::any_of(clip->begin(), clip->end(), [&](const PixelQueue::Box& c) {
                        return c.x0 <= box.x0 && c.y0 <= box.y0 && c.x1 >= box.x1 && c.y1 >= box.y1;
                      }));
    }
    shapeKey.antialias = paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
    shapeKey.rule = rule;
    shapeKey.tolerance = cairo_get_tolerance(cr);
    shapeKey.width = box.x1 - box.x0;
    shapeKey.height = box.y1 - box.y0;
    ok = ok && ShapeCache::keyOf(cr, box.x0, box.y0, shapeKey);
    cairo_new_path(cr);  // a saved state keeps no path: nothing drawn after may start from it
    cairo_restore(cr);
    if (!ok) return false;
    cairo_surface_t* coverage = ShapeCache::forThisThread().coverage(shapeKey);
    if (!coverage) return false;
    if (color != shapeColor) {
      shapePixel = solidPixel(color);
      shapeColor = color;
    }
    if (straight) {
      if (!pending.empty()) cutPending(box, true);
      for (const auto& c : *clip) {
        const PixelQueue::Box in{std::max(box.x0, c.x0), std::max(box.y0, c.y0),
                                 std::min(box.x1, c.x1), std::min(box.y1, c.y1)};
        if (in.x0 < in.x1 && in.y0 < in.y1)
          queue->fillCoverage(coverage, box.x0, box.y0, in, shapePixel, true);
      }
    } else {
      // Transparent under the box: what the fill leaves there is written as it is.
      queue->fillCoverage(coverage, box.x0, box.y0, {box.x0, box.y0, box.x1, box.y1}, shapePixel,
                          false);
    }
    drew(box);
    return true;
  }

  template <class Build>
  void fillShape(const Paint& paint, Build build, cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING,
                 const std::optional<InkOverlap::Solid>& solid = std::nullopt) {
    if (degenerate || changesNothing(paint)) return;
    if (probe) {
      // A fill the layer's image might take from the shape cache (and straight it would not)
      // under a clip of the picture's own on whole pixels: which one cannot be told here.
      const auto clip =
          paint.shader || paint.maskBlurSigma != 0 || paint.blendMode != BlendMode::srcOver
              ? std::nullopt
              : wholePixelClip(cr);
      if (clip && !sameBoxes(*clip, straightClip)) return probe->addUnknown();
      return probeShape(paint, build, false, solid);
    }
    if (!planning && fillFromShapeCache(paint, build, rule)) return;
    drawShape(paint, build, false, rule);
  }

  // A plain see-through colour blended over leaves every pixel as it was (a transparent box a
  // row is tapped through): nothing to clear, fill or mark as drawn.
  static bool changesNothing(const Paint& paint) {
    return paint.color.alpha() == 0 && paint.blendMode == BlendMode::srcOver && !paint.shader &&
           !paint.colorFilter;
  }

  template <class Build>
  void drawShape(const Paint& paint, Build build, bool stroke,
                 cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING,
                 const std::optional<InkOverlap::Solid>& solid = std::nullopt) {
    if (degenerate || changesNothing(paint)) return;
    if (probe) return probeShape(paint, build, stroke, solid);
    if (watching()) touchShape(paint, build, stroke);
    if (planning) return;
    runQueue();
    if (paint.maskBlurSigma > 0 && std::isfinite(paint.maskBlurSigma)) {
      if (drawBlurred(paint, build, stroke, rule)) return;
      // Too big to blur: drawn sharp, and an outer blur, which shows nothing of the shape itself,
      // not at all.
      if (paint.maskBlurStyle == BlurStyle::outer) return;
    }
    cairo_save(cr);
    cairo_new_path(cr);
    build(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_set_antialias(cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, toCairoOperator(paint.blendMode));
    setSource(cr, paint);
    if (stroke) applyStroke(cr, paint);
    if (!stroke && isUnbounded(paint.blendMode)) {
      // Cairo would apply these modes to the whole clip; the platform only under the shape.
      cairo_clip(cr);
      cairo_paint(cr);
    } else if (const auto apart =
                   paint.shader ? std::vector<PixelQueue::Box>{} : clipBoxesMet(stroke);
               !apart.empty()) {
      // Cairo covers a shape of boxes (a rectangle, a straight line) exactly under a clip of
      // one box, but one that meets several boxes of the clip is cut into a polygon and its
      // fractional edges sampled: drawn under each box in turn, the shape leaves the pixels a
      // clip of one box (a whole frame's, no clip in a layer's image) would.
      cairo_matrix_t m;
      cairo_get_matrix(cr, &m);
      for (const auto& c : apart) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        build(cr);
        stroke ? cairo_stroke(cr) : cairo_fill(cr);
        cairo_restore(cr);
      }
      cairo_new_path(cr);
    } else {
      stroke ? cairo_stroke(cr) : cairo_fill(cr);
    }
    cairo_restore(cr);
    checkStatus();
  }

  // The boxes of a clip on whole pixels that the current path, filled or stroked, may touch,
  // when that is more than one of them (none otherwise).
  std::vector<PixelQueue::Box> clipBoxesMet(bool stroke) {
    auto clip = wholePixelClip(cr);
    if (!clip || clip->size() < 2) return {};
    double x1, y1, x2, y2;
    stroke ? cairo_stroke_extents(cr, &x1, &y1, &x2, &y2)
           : cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    const Rect d = deviceBounds(cr, x1, y1, x2, y2);
    if (isFinite(d)) {
      // Anti-aliasing reaches no pixel outside the bounds.
      const double l = std::floor(d.left), t = std::floor(d.top), r = std::ceil(d.right),
                   b = std::ceil(d.bottom);
      std::erase_if(*clip, [&](const PixelQueue::Box& c) {
        return !(c.x0 < r && c.x1 > l && c.y0 < b && c.y1 > t);
      });
    }
    if (clip->size() < 2) return {};
    return std::move(*clip);
  }

  template <class Build>
  void touchShape(const Paint& paint, Build build, bool stroke) {
    touch(shapeBounds(paint, build, stroke));
  }
  template <class Build>
  void probeShape(const Paint& paint, Build build, bool stroke,
                  const std::optional<InkOverlap::Solid>& solid) {
    // A gradient's colours are worked out from the target's pixels through fixed point, not the
    // same at every whole pixel.
    if (paint.shader) return probe->addUnknown();
    probeInk(shapeBounds(paint, build, stroke), solid);
  }

  // The device pixels a shape drawn with paint may touch; none when it is unbounded.
  template <class Build>
  std::optional<Rect> shapeBounds(const Paint& paint, Build build, bool stroke) {
    if (isUnbounded(paint.blendMode)) return std::nullopt;
    cairo_save(cr);
    cairo_new_path(cr);
    build(cr);
    double x1, y1, x2, y2;
    if (stroke) {
      applyStroke(cr, paint);
      cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    } else {
      cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    }
    cairo_new_path(cr);
    Rect device = deviceBounds(cr, x1, y1, x2, y2);
    cairo_restore(cr);
    if (paint.maskBlurSigma > 0) {
      cairo_matrix_t m;
      cairo_get_matrix(cr, &m);
      double pad = 3 * paint.maskBlurSigma * std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)) + 2;
      if (!std::isfinite(pad)) return std::nullopt;
      device = device.inflate(pad);
    }
    return device;
  }

  // While a layer is probed (nothing is drawn): a drawing that may touch `device` (anywhere when
  // none), setting the pixels of `solid` whole.
  void probeInk(const std::optional<Rect>& device,
                const std::optional<InkOverlap::Solid>& solid = std::nullopt) {
    const double limit = kMaxImageSide * 4.0;
    if (!device || !isFinite(*device) ||
        !(device->left > -limit && device->top > -limit && device->right < limit &&
          device->bottom < limit))
      return probe->addUnknown();
    // Anti-aliasing reaches no pixel outside the bounds.
    probe->add(
        {static_cast<int>(std::floor(device->left)), static_cast<int>(std::floor(device->top)),
         static_cast<int>(std::ceil(device->right)), static_cast<int>(std::ceil(device->bottom))},
        solid);
  }
  void probeUser(const Rect& user, double pad) {
    if (!isFinite(user) || !std::isfinite(pad)) return probe->addUnknown();
    const Rect r = sorted(user).inflate(pad);
    probeInk(deviceBounds(cr, r.left, r.top, r.right, r.bottom));
  }
  // What an opaque fill of the rounded box sets whole, when the paint and the clip let one tell.
  std::optional<InkOverlap::Solid> solidOf(const Rect& user, double radius, const Paint& paint) {
    if (paint.style != PaintingStyle::fill || paint.shader || paint.colorFilter ||
        paint.maskBlurSigma != 0 || paint.color.alpha() != 255 ||
        !(paint.blendMode == BlendMode::srcOver || paint.blendMode == BlendMode::src) ||
        cairo_get_group_target(cr) != cairo_get_target(cr))
      return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !finiteMatrix(m) || !isFinite(user) || !std::isfinite(radius))
      return std::nullopt;
    Rect r = sorted(user);
    Rect d = deviceBounds(cr, r.left, r.top, r.right, r.bottom);
    // A clip on whole pixels leaves each pixel set whole or untouched; another one only within
    // a box of it. A clip of the picture's own leaves those outside it untouched: the solid is
    // what shows of it in one box of the clip.
    if (const auto clip = wholePixelClip(cr)) {
      if (!sameBoxes(*clip, straightClip)) {
        Rect in;
        for (const auto& c : *clip) {
          const Rect shown = d.intersect(Rect::fromLTRB(c.x0, c.y0, c.x1, c.y1));
          if (!shown.isEmpty() &&
              (in.isEmpty() || shown.width() * shown.height() > in.width() * in.height()))
            in = shown;
        }
        d = in;
      }
    } else {
      const auto within = deviceClipRect();
      if (!within) return std::nullopt;
      d = d.intersect(*within);
    }
    if (!isFinite(d) || d.isEmpty()) return std::nullopt;
    return InkOverlap::Solid{d.left, d.top, d.right, d.bottom,
                             std::max(radius, 0.0) * std::max(std::abs(m.xx), std::abs(m.yy))};
  }

  static bool isUnbounded(BlendMode mode) {
    return mode == BlendMode::srcIn || mode == BlendMode::srcOut || mode == BlendMode::dstIn ||
           mode == BlendMode::dstATop;
  }

  // Draws the shape into an offscreen mask, blurs it and composites it. False when the mask
  // would be too big, so the caller draws it sharp instead.
  template <class Build>
  bool drawBlurred(const Paint& paint, Build build, bool stroke, cairo_fill_rule_t rule) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    double sigma = std::min(paint.maskBlurSigma * scale, kMaxBlurSigma);
    double pad = std::ceil(3 * sigma) + 2;

    cairo_save(cr);
    cairo_new_path(cr);
    build(cr);
    cairo_set_fill_rule(cr, rule);
    double x1, y1, x2, y2;
    if (stroke) {
      applyStroke(cr, paint);
      cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    } else {
      cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    }
    cairo_new_path(cr);
    Rect area = deviceBounds(cr, x1, y1, x2, y2).inflate(pad);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    area = area.intersect(deviceBounds(cr, x1, y1, x2, y2).inflate(pad));
    double left = std::floor(area.left), top = std::floor(area.top);
    double w = std::ceil(area.right) - left, h = std::ceil(area.bottom) - top;
    if (!(w > 0 && h > 0)) {
      cairo_restore(cr);
      return true;  // nothing of it is visible
    }
    if (w * h > kMaxBlurPixels || w > kMaxImageSide || h > kMaxImageSide) {
      cairo_restore(cr);
      return false;
    }
    SurfacePtr mask = RasterPool::shared().newSurface(static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) {
      cairo_restore(cr);
      return false;
    }
    {
      CairoPtr off(cairo_create(mask.get()));
      cairo_translate(off.get(), -left, -top);
      cairo_transform(off.get(), &m);
      build(off.get());
      cairo_set_fill_rule(off.get(), rule);
      setSource(off.get(), paint);
      if (stroke) {
        applyStroke(off.get(), paint);
        cairo_stroke(off.get());
      } else {
        cairo_fill(off.get());
      }
    }
    cairo_surface_flush(mask.get());
    gaussianBlurArgb32(cairo_image_surface_get_data(mask.get()), static_cast<int>(w),
                       static_cast<int>(h), cairo_image_surface_get_stride(mask.get()), sigma);
    cairo_surface_mark_dirty(mask.get());
    if (paint.maskBlurStyle != BlurStyle::normal) {
      // The shape once more, sharp, decides where the blur stays: solid puts the shape itself
      // over the blur, inner keeps the blur only inside, outer only outside.
      CairoPtr off(cairo_create(mask.get()));
      cairo_translate(off.get(), -left, -top);
      cairo_transform(off.get(), &m);
      build(off.get());
      cairo_set_fill_rule(off.get(), rule);
      switch (paint.maskBlurStyle) {
        case BlurStyle::solid:
          setSource(off.get(), paint);
          cairo_set_operator(off.get(), CAIRO_OPERATOR_SOURCE);
          break;
        case BlurStyle::inner:
          cairo_set_source_rgba(off.get(), 0, 0, 0, 1);
          cairo_set_operator(off.get(), CAIRO_OPERATOR_DEST_IN);
          break;
        case BlurStyle::outer:
        case BlurStyle::normal:
          cairo_set_source_rgba(off.get(), 0, 0, 0, 1);
          cairo_set_operator(off.get(), CAIRO_OPERATOR_DEST_OUT);
          break;
      }
      if (stroke) {
        applyStroke(off.get(), paint);
        cairo_stroke(off.get());
      } else {
        cairo_fill(off.get());
      }
      cairo_surface_flush(mask.get());
    }
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, toCairoOperator(paint.blendMode));
    cairo_set_source_surface(cr, mask.get(), left, top);
    cairo_paint(cr);
    cairo_restore(cr);
    checkStatus();
    return true;
  }

  // The picture as cairo draws it. A premultiplied one is drawn from its own pixels, which the
  // surface keeps alive for as long as cairo holds it (an opaque one copied pixel for pixel as
  // one without alpha: the same pixels, by pixman's fastest path; scaled, it samples faster
  // with alpha); one that needs converting (straight, or under a colour filter) is converted
  // once and kept with the thread's canvases.
  SurfacePtr imageSurface(const std::shared_ptr<const Bitmap>& image,
                          const std::optional<ColorFilter>& filter, bool copied) {
    if (!filter && image->layout() == PixelLayout::premultipliedArgb) {
      if (image->width() > kMaxImageSide || image->height() > kMaxImageSide) return {};
      const cairo_format_t format =
          copied && image->isOpaque() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
      SurfacePtr s(cairo_image_surface_create_for_data(
          const_cast<unsigned char*>(image->pixels().data()), format, image->width(),
          image->height(), image->width() * 4));
      static const cairo_user_data_key_t kOwner{};
      auto* owner = new std::shared_ptr<const Bitmap>(image);
      if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS ||
          cairo_surface_set_user_data(s.get(), &kOwner, owner, [](void* p) {
            delete static_cast<std::shared_ptr<const Bitmap>*>(p);
          }) != CAIRO_STATUS_SUCCESS) {
        delete owner;
        return {};
      }
      return s;
    }
    std::erase_if(images, [](const CachedImage& c) { return c.owner.expired(); });
    for (auto& c : images)
      if (c.key == image.get() && c.filter == filter && c.owner.lock() == image)
        return SurfacePtr(cairo_surface_reference(c.surface.get()));
    SurfacePtr s = bitmapSurface(*image, filter);
    if (!s) return {};
    if (images.size() >= kImageCacheSize) images.erase(images.begin());
    images.push_back({image, image.get(), filter, std::move(s)});
    return SurfacePtr(cairo_surface_reference(images.back().surface.get()));
  }

  PangoContext* context() {
    if (!textContext) {
      fonts = PangoFonts::shared();
      textContext = fonts->newContext(TextDirection::ltr);
    }
    return textContext.get();
  }

  void restore() {
    if (stack.empty()) return;
    if (!probe) runQueue();
    const SaveEntry e = stack.back();
    stack.pop_back();
    if (e.layer) {
      drewAnywhere();
      cairo_pop_group_to_source(cr);
      if (!e.degenerate && !planning) {
        if (e.colorFilter) {
          PatternPtr layer(cairo_pattern_reference(cairo_get_source(cr)));
          cairo_push_group(cr);
          cairo_set_source(cr, layer.get());
          cairo_paint(cr);
          setSourceColor(cr, e.colorFilter->color);
          cairo_set_operator(cr, toCairoOperator(e.colorFilter->mode));
          cairo_paint(cr);
          cairo_pop_group_to_source(cr);
        }
        cairo_set_operator(cr, toCairoOperator(e.blendMode));
        cairo_paint_with_alpha(cr, e.color.opacity());
      }
    }
    cairo_restore(cr);
    degenerate = e.degenerate;
    checkStatus();
  }
};

CairoCanvas::CairoCanvas(cairo_t* cr, bool heldBackPixels, raster::TileClearance* clearance)
    : impl_(std::make_unique<Impl>(cr, heldBackPixels, clearance)) {}

CairoCanvas::~CairoCanvas() { restoreToCount(0); }

cairo_t* CairoCanvas::context() const {
  impl_->flushPending();
  impl_->runQueue();
  return impl_->cr;
}

void CairoCanvas::setBackgroundMap(raster::BackgroundMap* map) {
  impl_->flushPending();
  impl_->runQueue();
  impl_->background = map;
}

void CairoCanvas::retarget(cairo_t* cr) {
  restoreToCount(0);
  // A queue is kept only with held-back pixels on a plain image target, as every retarget's is.
  const bool heldBack = impl_->queue != nullptr;
  impl_->queue.reset();
  cairo_destroy(impl_->cr);
  impl_->cr = cairo_reference(cr);
  if (heldBack && plainImageTarget(cr))
    impl_->queue = std::make_unique<PixelQueue>(cairo_get_target(cr));
}

void CairoCanvas::flush() {
  impl_->flushPending();
  impl_->runQueue();
}

void CairoCanvas::save() {
  cairo_save(impl_->cr);
  SaveEntry entry;
  entry.degenerate = impl_->degenerate;
  impl_->stack.push_back(entry);
}

void CairoCanvas::saveLayer(const std::optional<Rect>& bounds, const Paint& paint) {
  if (impl_->probe) {
    // What the layer's group leaves is not told drawing by drawing.
    impl_->probe->addUnknown();
    save();
    return;
  }
  impl_->flushPending();
  impl_->runQueue();
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  if (bounds && !impl_->degenerate && isFinite(*bounds)) {
    cairo_new_path(cr);
    addRect(cr, sorted(*bounds));
    cairo_clip(cr);
  }
  cairo_push_group(cr);
  SaveEntry entry;
  entry.layer = true;
  entry.degenerate = impl_->degenerate;
  entry.color = paint.color;
  entry.blendMode = paint.blendMode;
  entry.colorFilter = paint.colorFilter;
  impl_->stack.push_back(entry);
}

void CairoCanvas::restore() { impl_->restore(); }

void CairoCanvas::restoreToCount(int count) {
  std::size_t target = count > 0 ? static_cast<std::size_t>(count) : 0;
  while (impl_->stack.size() > target) impl_->restore();
  if (target == 0) {
    impl_->flushPending();
    impl_->runQueue();
  }
}

int CairoCanvas::getSaveCount() const { return static_cast<int>(impl_->stack.size()); }

void CairoCanvas::translate(double dx, double dy) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, dx, dy);
  impl_->concat(m);
}

void CairoCanvas::scale(double sx, double sy) {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sx, sy);
  impl_->concat(m);
}

void CairoCanvas::rotate(double radians) {
  if (!std::isfinite(radians)) {
    impl_->degenerate = true;
    return;
  }
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, radians);
  impl_->concat(m);
}

void CairoCanvas::transform(const Matrix4& matrix) {
  // The 2-D part of the 4x4 transform; perspective is not drawn.
  cairo_matrix_t m;
  cairo_matrix_init(&m, matrix.entry(0, 0), matrix.entry(1, 0), matrix.entry(0, 1),
                    matrix.entry(1, 1), matrix.entry(0, 3), matrix.entry(1, 3));
  impl_->concat(m);
}

void CairoCanvas::clipRect(const Rect& rect, ClipOp op, bool antiAlias) {
  if (impl_->degenerate || !isFinite(rect)) return;
  if (impl_->probe) impl_->probeClipped = true;
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  Rect r = sorted(rect);
  if (op == ClipOp::difference) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    addRect(cr, Rect::fromLTRB(x1, y1, x2, y2).inflate(1));
    addRect(cr, r);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  } else {
    addRect(cr, r);
  }
  cairo_set_antialias(cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

void CairoCanvas::clipRRect(const RRect& rrect, bool antiAlias) {
  if (impl_->degenerate || !isFinite(rrect)) return;
  if (impl_->probe) impl_->probeClipped = true;
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  addRRect(cr, rrect);
  cairo_set_antialias(cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

void CairoCanvas::clipPath(const Path& path, bool antiAlias) {
  if (impl_->degenerate || !isFinite(path)) return;
  if (impl_->probe) impl_->probeClipped = true;
  cairo_t* cr = impl_->cr;
  cairo_new_path(cr);
  addPath(cr, path);
  cairo_set_fill_rule(cr, path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                 : CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

std::optional<Rect> CairoCanvas::localClipBounds() const {
  if (impl_->probe && impl_->probeWhole) return std::nullopt;
  double x0, y0, x1, y1;
  cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
  const Rect r = Rect::fromLTRB(x0, y0, x1, y1);
  if (!isFinite(r)) return std::nullopt;
  return r;
}

void CairoCanvas::drawColor(Color color, BlendMode mode) {
  if (impl_->degenerate) return;
  if (impl_->probe) return impl_->probe->addUnknown();
  if (impl_->planning) return impl_->inkAnywhere();
  if (impl_->deferFill(color, mode)) {
    impl_->inkAnywhere();
    return;
  }
  impl_->flushPending();
  impl_->runQueue();
  impl_->drewAnywhere();
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, toCairoOperator(mode));
  setSourceColor(cr, color);
  cairo_paint(cr);
  cairo_restore(cr);
}

void CairoCanvas::drawRect(const Rect& rect, const Paint& paint) {
  if (!isFinite(rect) || Impl::changesNothing(paint)) return;
  Rect r = sorted(rect);
  const bool stroke = paint.style == PaintingStyle::stroke;
  if (impl_->probe) {
    impl_->drawShape(
        paint, [&](cairo_t* c) { addRect(c, r); }, stroke, CAIRO_FILL_RULE_WINDING,
        impl_->solidOf(r, 0, paint));
    return;
  }
  impl_->cover(r, paint);
  // Tiles the fill sets whole need no clearing first.
  if (impl_->clearance && impl_->tracksInk)
    if (const auto inner = impl_->opaqueInterior(r, paint))
      impl_->clearance->willCover({inner->x0, inner->y0, inner->x1, inner->y1});
  impl_->drawShape(
      paint, [&](cairo_t* c) { addRect(c, r); }, stroke);
}

void CairoCanvas::drawRRect(const RRect& rrect, const Paint& paint) {
  if (!isFinite(rrect)) return;
  auto build = [&](cairo_t* c) { addRRect(c, rrect); };
  if (paint.style == PaintingStyle::fill) {
    std::optional<InkOverlap::Solid> solid;
    if (impl_->probe) {
      const BorderRadius& r = rrect.radius;
      solid = impl_->solidOf(
          rrect.rect,
          std::max({r.topLeft.x, r.topLeft.y, r.topRight.x, r.topRight.y, r.bottomLeft.x,
                    r.bottomLeft.y, r.bottomRight.x, r.bottomRight.y}),
          paint);
    }
    impl_->fillShape(paint, build, CAIRO_FILL_RULE_WINDING, solid);
  } else
    impl_->drawShape(paint, build, true);
}

void CairoCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  if (!isFinite(outer) || !isFinite(inner)) return;
  Rect o = sorted(outer.rect), i = sorted(inner.rect);
  // Like the platform, nothing is drawn unless the inner shape lies within the outer one.
  if (i.left < o.left || i.top < o.top || i.right > o.right || i.bottom > o.bottom) return;
  auto build = [&](cairo_t* c) {
    addRRect(c, outer);
    addRRect(c, inner);
  };
  if (paint.style == PaintingStyle::fill)
    impl_->fillShape(paint, build, CAIRO_FILL_RULE_EVEN_ODD);
  else
    impl_->drawShape(paint, build, true, CAIRO_FILL_RULE_EVEN_ODD);
}

void CairoCanvas::drawOval(const Rect& rect, const Paint& paint) {
  if (!isFinite(rect)) return;
  auto build = [&](cairo_t* c) { addOval(c, rect); };
  if (paint.style == PaintingStyle::fill)
    impl_->fillShape(paint, build);
  else
    impl_->drawShape(paint, build, true);
}

void CairoCanvas::drawCircle(Offset center, double radius, const Paint& paint) {
  if (!isFinite(center) || !std::isfinite(radius) || radius < 0) return;
  drawOval(Rect::fromCenter(center, 2 * radius, 2 * radius), paint);
}

void CairoCanvas::drawLine(Offset p1, Offset p2, const Paint& paint) {
  if (!isFinite(p1) || !isFinite(p2)) return;
  impl_->drawShape(
      paint,
      [&](cairo_t* c) {
        cairo_move_to(c, p1.dx, p1.dy);
        cairo_line_to(c, p2.dx, p2.dy);
      },
      true);
}

void CairoCanvas::drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
                          const Paint& paint) {
  if (!isFinite(rect) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
  constexpr double kTurn = 2 * std::numbers::pi;
  double sweep = std::clamp(sweepAngle, -kTurn, kTurn);
  impl_->drawShape(
      paint,
      [&](cairo_t* c) {
        if (useCenter) {
          Offset centre = rect.center();
          cairo_move_to(c, centre.dx, centre.dy);
          addArc(c, rect, startAngle, sweep, true);
          cairo_close_path(c);
        } else {
          addArc(c, rect, startAngle, sweep, false);
        }
      },
      paint.style == PaintingStyle::stroke);
}

void CairoCanvas::drawPath(const Path& path, const Paint& paint) {
  if (path.isEmpty() || !isFinite(path)) return;
  auto build = [&](cairo_t* c) { addPath(c, path); };
  const cairo_fill_rule_t rule =
      path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
  if (paint.style == PaintingStyle::fill)
    impl_->fillShape(paint, build, rule);
  else
    impl_->drawShape(paint, build, true, rule);
}

void CairoCanvas::drawShadow(const Path& path, Color color, double elevation,
                             bool transparentOccluder) {
  (void)transparentOccluder;  // the occluder is drawn over the shadow either way
  if (path.isEmpty() || !isFinite(path) || !std::isfinite(elevation) || elevation <= 0 ||
      color.isTransparent())
    return;
  elevation = std::min(elevation, 1000.0);
  auto layer = [&](double alphaFactor, double dy, double sigma) {
    Paint p;
    p.color = color.withOpacity(color.opacity() * alphaFactor);
    p.maskBlurSigma = sigma;
    Path shifted = path.shift({0, dy});
    impl_->drawShape(
        p, [&](cairo_t* c) { addPath(c, shifted); }, false,
        path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                               : CAIRO_FILL_RULE_WINDING);
  };
  // An ambient shadow all round and a key-light shadow below, as material surfaces cast them.
  layer(0.12, 0, elevation * 0.5);
  layer(0.24, elevation * 0.6, elevation * 0.6);
}

void CairoCanvas::drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src,
                                const Rect& dst, const Paint& paint) {
  if (impl_->degenerate || !image || !isFinite(src) || !isFinite(dst)) return;
  Rect s = sorted(src), d = sorted(dst);
  if (s.isEmpty() || d.isEmpty()) return;
  if (impl_->probe) {
    // Pixman samples the picture through a transform in 16.16 fixed point: only steps exact in
    // it sample the same pixels at any whole pixel (a picture drawn at its own size, or halved).
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    auto exact = [](double step) {
      const double fixed = step * 65536;
      return std::isfinite(fixed) && fixed == std::floor(fixed);
    };
    if (m.xy != 0 || m.yx != 0 || !exact(s.width() / (d.width() * m.xx)) ||
        !exact(s.height() / (d.height() * m.yy)))
      return impl_->probe->addUnknown();
    return impl_->probeUser(d, 0);
  }
  if (impl_->planning) return;  // a finite box: ink stays tracked
  if (impl_->outsideClip(d, 1)) return;
  cairo_t* cr = impl_->cr;
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, s.left, s.top);
  cairo_matrix_scale(&m, s.width() / d.width(), s.height() / d.height());
  cairo_matrix_translate(&m, -d.left, -d.top);
  // Each device pixel takes one whole pixel of the picture: a copy, which pixman does fastest
  // from an opaque picture told to have no alpha.
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  bool copied = false;
  if (cairo_matrix_invert(&device) == CAIRO_STATUS_SUCCESS) {
    cairo_matrix_t step;
    cairo_matrix_multiply(&step, &device, &m);
    copied = step.xx == 1 && step.yy == 1 && step.xy == 0 && step.yx == 0 &&
             step.x0 == std::floor(step.x0) && step.y0 == std::floor(step.y0);
  }
  const SurfacePtr surface = impl_->imageSurface(image, paint.colorFilter, copied);
  if (!surface) {
    runtime::debugPrint("CairoCanvas: image too large to draw");
    return;
  }
  impl_->touchUser(d, 1);
  impl_->runQueue();
  PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
  cairo_matrix_t probe = m;
  if (!finiteMatrix(m) || cairo_matrix_invert(&probe) != CAIRO_STATUS_SUCCESS) return;
  cairo_pattern_set_matrix(pattern.get(), &m);
  cairo_pattern_set_filter(pattern.get(), toFilter(paint.filterQuality));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  cairo_save(cr);
  cairo_new_path(cr);
  addRect(cr, d);
  cairo_set_antialias(cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  cairo_set_operator(cr, toCairoOperator(paint.blendMode));
  cairo_set_source(cr, pattern.get());
  cairo_paint_with_alpha(cr, paint.color.opacity());
  cairo_restore(cr);
  impl_->checkStatus();
}

void CairoCanvas::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) {
  if (impl_->degenerate || !paragraph || !isFinite(offset)) return;
  // Glyphs may reach beyond the line boxes (accents, italics): a generous margin.
  const double width = std::max({paragraph->width(), paragraph->longestLine(), 0.0});
  if (impl_->probe) {
    if (auto* pango = dynamic_cast<const PangoParagraph*>(paragraph.get())) {
      const auto inks = pango->glyphRunInks();
      if (!inks) return impl_->probe->addUnknown();
      // Each run of glyphs is drawn on its own, its glyphs at whole device pixels (moved by up
      // to half a pixel from where Pango measured them).
      for (const Rect& ink : *inks) {
        const Rect r = ink.shift(offset);
        impl_->probeInk(deviceBounds(impl_->cr, r.left, r.top, r.right, r.bottom).inflate(1));
      }
      return;
    }
    // Glyphs reach past their line boxes by far less than a line's height.
    double line = 0;
    for (const LineMetrics& metrics : paragraph->computeLineMetrics())
      line = std::max(line, metrics.height);
    impl_->probeUser(Rect::fromLTWH(offset.dx, offset.dy, width, paragraph->height()), line / 2);
    return;
  }
  impl_->touchUser(Rect::fromLTWH(offset.dx, offset.dy, width, paragraph->height()),
                   paragraph->height() + 8);
  auto* pango = dynamic_cast<const PangoParagraph*>(paragraph.get());
  if (impl_->planning) {
    // Canvases following the plan draw its glyphs side by side without the layout.
    if (pango) pango->takeGlyphs();
    return;
  }
  impl_->runQueue();
  if (impl_->following && pango && pango->paintTakenGlyphs(impl_->cr, offset))
    return impl_->checkStatus();
  std::unique_lock<std::mutex> text;
  if (impl_->following) text = std::unique_lock(textMutex());
  if (pango) {
    pango->paint(impl_->cr, offset);
  } else {
    PangoContext* ctx = impl_->context();
    paintParagraphRuns(impl_->cr, ctx, *impl_->fonts, *paragraph, offset);
  }
  impl_->checkStatus();
}

void CairoCanvas::drawLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset) {
  if (!layer || !layer->picture() || impl_->degenerate) return;
  if (impl_->probe) return impl_->probe->addUnknown();
  if (impl_->following) return followLayer(layer, offset);
  const Picture& picture = *layer->picture();
  Offset shift = offset - layer->pictureOffset();
  cairo_t* cr = impl_->cr;
  const std::optional<Rect>& bounds = picture.bounds();
  picture.noteUse();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // While a plan is made: this layer's step, its kind set where the choice is made below, its
  // end once the layers met within it have theirs.
  LayerPlan* const plan = impl_->planning;
  const std::size_t step = plan ? plan->steps.size() : 0;
  if (plan) {
    plan->steps.emplace_back();
    plan->steps.back().layer = layer.get();
    plan->steps.back().offset = offset;
  }
  const struct EndStep {
    LayerPlan* plan;
    std::size_t step;
    ~EndStep() {
      if (plan) plan->steps[step].end = plan->steps.size();
    }
  } endStep{plan, step};
  auto chose = [&](LayerPlan::Kind kind) -> LayerPlan::Step* {
    if (!plan) return nullptr;
    plan->steps[step].kind = kind;
    return &plan->steps[step];
  };
  // Only pictures that look the same from an offscreen, under a plain scale and move.
  // A volatile picture (its predecessor lasted one frame) is cached once it is drawn again.
  bool cacheable = picture.rasterCacheable() && (!picture.isVolatile() || picture.useCount() > 1) &&
                   bounds && isFinite(shift) && m.xy == 0 && m.yx == 0 && m.xx > 0 &&
                   m.xx == m.yy && finiteMatrix(m);
  // A layer wholly outside the clip (a row in a list's cache extent, one outside a partial
  // frame's boxes) shows nothing: it is counted as used, but neither drawn into a cache nor
  // composited. A picture that draws layers is always walked (its bounds leave them out).
  auto hidden = [&] { return impl_->hides(picture, shift); };
  // Drawn from its own picture, not a cache.
  auto drawWhole = [&] {
    chose(LayerPlan::Kind::whole);
    // What is held back under the layer is filled before it is drawn; a cached layer does that
    // itself, only where its tiles need it.
    impl_->touchLayer(picture, shift);
    Canvas::drawLayer(layer, offset);
  };
  if (!cacheable || bounds->isEmpty()) {
    if (cacheable || hidden()) return;  // nothing drawn
    drawWhole();
    return;
  }
  const double s = m.xx;
  const double ox = m.x0 + s * shift.dx, oy = m.y0 + s * shift.dy;
  auto* cache = dynamic_cast<CairoPictureCache*>(picture.rasterCache().get());
  if (!cache || cache->scale != s) {
    // A layer that shows nothing yet (a row in a list's cache extent) takes its phase when it
    // first shows: in a fast fling most such rows are gone before they would.
    if (hidden()) return;
    double phaseX = ox - std::floor(ox), phaseY = oy - std::floor(oy);
    double l = std::floor(phaseX + bounds->left * s) - 1,
           t = std::floor(phaseY + bounds->top * s) - 1;
    double r = std::ceil(phaseX + bounds->right * s) + 1,
           b = std::ceil(phaseY + bounds->bottom * s) + 1;
    double w = r - l, h = b - t;
    if (!(w > 0 && h > 0 && w * h <= kMaxCachedPixels && w <= kMaxImageSide && h <= kMaxImageSide &&
          std::abs(l) < kMaxImageSide * 4.0 && std::abs(t) < kMaxImageSide * 4.0)) {
      drawWhole();
      return;
    }
    auto entry = std::make_shared<CairoPictureCache>();
    entry->scale = s;
    entry->phaseX = phaseX;
    entry->phaseY = phaseY;
    entry->left = static_cast<int>(l);
    entry->top = static_cast<int>(t);
    entry->width = static_cast<int>(w);
    entry->height = static_cast<int>(h);
    cache = entry.get();
    picture.setRasterCache(std::move(entry));
  }
  if (hidden()) return;
  // Halves round up, above and below zero alike: a layer moved by whole pixels lands that many
  // pixels away (a compositor may move its pixels instead of drawing it again).
  const double baseX = std::floor(ox - cache->phaseX + 0.5) + cache->left,
               baseY = std::floor(oy - cache->phaseY + 0.5) + cache->top;
  const auto clip = wholePixelClip(cr);
  const bool copy = clip.has_value();
  const double limit = kMaxImageSide * 4.0;
  const bool placed = std::abs(baseX) < limit && std::abs(baseY) < limit;
  if (!cache->surface) {
    // Straight only where the canvas does its own pixel work, as it does in the image.
    if (copy && placed && !impl_->tracksInk && impl_->canQueue()) {
      // What this draw covers, as pixels of the image: the image within the clip.
      const int x = static_cast<int>(baseX), y = static_cast<int>(baseY);
      CairoPictureCache::Span reach{cache->width, cache->height, 0, 0};
      for (const auto& c : *clip) {
        const CairoPictureCache::Span in{std::max(c.x0 - x, 0), std::max(c.y0 - y, 0),
                                         std::min(c.x1 - x, cache->width),
                                         std::min(c.y1 - y, cache->height)};
        if (in.empty()) continue;
        reach = {std::min(reach.x0, in.x0), std::min(reach.y0, in.y0), std::max(reach.x1, in.x1),
                 std::max(reach.y1, in.y1)};
      }
      const CairoPictureCache::Span& drawn = cache->drawn;
      const CairoPictureCache::Span again{
          std::max(drawn.x0, reach.x0), std::max(drawn.y0, reach.y0), std::min(drawn.x1, reach.x1),
          std::min(drawn.y1, reach.y1)};
      // Drawn again only along an edge of what it drew (the margin round a band that came in),
      // it is drawn straight again; drawn again over more, it is kept as an image.
      if (drawn.empty() || again.empty() ||
          std::min(again.x1 - again.x0, again.y1 - again.y0) <= FrameCompositor::kRedrawnEdge) {
        if (!reach.empty())
          cache->drawn = drawn.empty()
                             ? reach
                             : CairoPictureCache::Span{
                                   std::min(drawn.x0, reach.x0), std::min(drawn.y0, reach.y0),
                                   std::max(drawn.x1, reach.x1), std::max(drawn.y1, reach.y1)};
        const double originX = baseX - cache->left + cache->phaseX,
                     originY = baseY - cache->top + cache->phaseY;
        impl_->straightImage = {x, y, x + cache->width, y + cache->height};
        if (impl_->agreesStraight(*this, picture, *cache, originX, originY, s)) {
          if (LayerPlan::Step* chosen = chose(LayerPlan::Kind::straight)) {
            chosen->x = originX;
            chosen->y = originY;
            chosen->scale = s;
            chosen->boxed = true;
            chosen->x0 = impl_->straightImage.x0;
            chosen->y0 = impl_->straightImage.y0;
            chosen->x1 = impl_->straightImage.x1;
            chosen->y1 = impl_->straightImage.y1;
          }
          impl_->drawStraight(*this, picture, originX, originY, s);
          return;
        }
        // Drawings that meet where none sets the pixels whole round otherwise than their image
        // composited: the layer is drawn into its image (and keeps it, for the band's margin
        // reaches it again next frame).
      }
    }
    // Cleared where the picture draws, as it draws.
    bool zeroed = false;
    cache->surface = RasterPool::shared().newSurface(cache->width, cache->height, false, &zeroed);
    if (cairo_surface_status(cache->surface.get()) != CAIRO_STATUS_SUCCESS) {
      cache->surface.reset();
      drawWhole();
      return;
    }
    rasterPicture(picture, *cache, zeroed);
  }
  if (LayerPlan::Step* chosen = chose(LayerPlan::Kind::image)) {
    // Composited by the canvases that follow the plan, side by side: the tiles they may show
    // are told now.
    const Impl::PixelBox shown = impl_->shownOf(*cache, baseX, baseY, clip);
    tellTiles(*cache, shown.x0, shown.y0, shown.x1, shown.y1);
    chosen->x = baseX;
    chosen->y = baseY;
    chosen->cache = picture.rasterCache();
    if (placed) {
      chosen->boxed = true;
      chosen->x0 = static_cast<int>(baseX);
      chosen->y0 = static_cast<int>(baseY);
      chosen->x1 = chosen->x0 + cache->width;
      chosen->y1 = chosen->y0 + cache->height;
    }
    return;
  }
  impl_->composite(*cache, baseX, baseY);
}

void CairoCanvas::followLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset) {
  // The layer's step among those of the layers around it: a picture skips the calls outside
  // the clip, and this canvas's clip may be less than the plan's.
  Impl& d = *impl_;
  const std::vector<LayerPlan::Step>& steps = d.following->steps;
  const std::size_t limit = d.followEnds.empty() ? steps.size() : d.followEnds.back();
  while (d.followAt < limit &&
         !(steps[d.followAt].layer == layer.get() && sameOffset(steps[d.followAt].offset, offset)))
    d.followAt = steps[d.followAt].end;
  if (d.followAt >= limit) {
    d.offPlan = true;
    return;
  }
  const std::size_t at = d.followAt;
  const LayerPlan::Step& step = steps[at];
  d.followAt = step.end;
  // Under a clip less than the plan's, a layer may show nothing here.
  if (step.boxed ? !d.meetsClip(step.x0, step.y0, step.x1, step.y1)
                 : d.hides(*layer->picture(), offset - layer->pictureOffset()))
    return;
  d.followAt = at + 1;
  d.followEnds.push_back(step.end);
  switch (step.kind) {
    case LayerPlan::Kind::nothing:
      break;
    case LayerPlan::Kind::whole:
      d.touchLayer(*layer->picture(), offset - layer->pictureOffset());
      Canvas::drawLayer(layer, offset);
      break;
    case LayerPlan::Kind::straight:
      d.straightImage = {step.x0, step.y0, step.x1, step.y1};
      d.drawStraight(*this, *layer->picture(), step.x, step.y, step.scale);
      break;
    case LayerPlan::Kind::image:
      d.composite(static_cast<const CairoPictureCache&>(*step.cache), step.x, step.y);
      break;
  }
  d.followEnds.pop_back();
  d.followAt = step.end;
}

void CairoCanvas::makePlan(raster::LayerPlan* plan) {
  impl_->flushPending();
  impl_->runQueue();
  impl_->planning = plan;
}

bool CairoCanvas::followPlan(const raster::LayerPlan* plan) {
  const bool off = impl_->offPlan;
  impl_->following = plan;
  impl_->followAt = 0;
  impl_->followEnds.clear();
  impl_->offPlan = false;
  return off;
}

bool CairoCanvas::holdsBackPixels() const { return impl_->queue != nullptr; }

}  // namespace ui
