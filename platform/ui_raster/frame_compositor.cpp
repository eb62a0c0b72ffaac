#include "platform/ui_raster/frame_compositor.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui_raster/background_map.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {

namespace {

// A clip of many boxes costs more to draw under than one: past a few, one box around them all.
constexpr std::size_t kMaxBoxes = 4;
// Device pixels added around a damaged area: anti-aliased edges reach into the next pixel.
constexpr int kMargin = 2;

long long area(const FrameCompositor::Box& b) {
  return static_cast<long long>(b.width) * static_cast<long long>(b.height);
}

FrameCompositor::Box around(const FrameCompositor::Box& a, const FrameCompositor::Box& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width),
            y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Joins boxes whose common box is no bigger than the two apart (overlapping or lined-up ones).
void join(std::vector<FrameCompositor::Box>& boxes) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < boxes.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const FrameCompositor::Box both = around(boxes[i], boxes[j]);
        if (area(both) <= area(boxes[i]) + area(boxes[j])) {
          boxes[i] = both;
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          break;
        }
      }
    }
  }
  if (boxes.size() > kMaxBoxes) {
    FrameCompositor::Box all = boxes.front();
    for (const auto& b : boxes) all = around(all, b);
    boxes.assign(1, all);
  }
}

}  // namespace

FrameCompositor::FrameCompositor(RasterSurface& surface, Color background)
    : surface_(surface),
      background_(background),
      cleared_(
          std::make_unique<raster::BackgroundMap>(surface.pixelWidth(), surface.pixelHeight())) {}

FrameCompositor::~FrameCompositor() = default;

const std::vector<FrameCompositor::Box>& FrameCompositor::present(
    const std::shared_ptr<const OffsetLayer>& root, Offset origin) {
  const Size size = surface_.logicalSize();
  const double ratio = surface_.devicePixelRatio();
  const int width = surface_.pixelWidth(), height = surface_.pixelHeight();
  const DamageTracker::Damage damage =
      tracker_.update(root, Rect::fromLTWH(origin.dx, origin.dy, size.width, size.height));
  boxes_.clear();
  if (damage.full) {
    // Whatever else drew on the surface is not known: everything is cleared.
    cleared_->drewAnywhere();
    boxes_.push_back({0, 0, width, height});
  } else {
    for (const Rect& r : damage.rects) {
      const double x0 = std::floor((r.left - origin.dx) * ratio) - kMargin,
                   y0 = std::floor((r.top - origin.dy) * ratio) - kMargin,
                   x1 = std::ceil((r.right - origin.dx) * ratio) + kMargin,
                   y1 = std::ceil((r.bottom - origin.dy) * ratio) + kMargin;
      if (!(x0 < width && y0 < height && x1 > 0 && y1 > 0)) continue;  // off the surface, or NaN
      const int left = static_cast<int>(std::max(x0, 0.0)),
                top = static_cast<int>(std::max(y0, 0.0)),
                right = static_cast<int>(std::min(x1, static_cast<double>(width))),
                bottom = static_cast<int>(std::min(y1, static_cast<double>(height)));
      if (left < right && top < bottom) boxes_.push_back({left, top, right - left, bottom - top});
    }
    join(boxes_);
  }
  compose(root, origin);
  return boxes_;
}

void FrameCompositor::compose(const std::shared_ptr<const OffsetLayer>& root, Offset origin) {
  auto& canvas = static_cast<CairoCanvas&>(surface_.canvas());
  canvas.restoreToCount(0);
  cairo_t* cr = canvas.context();
  // The boxes and the origin are set on the context itself, so the canvas starts the frame with
  // nothing saved (as a whole frame does) and keeps its shortcuts for opaque drawing. The tree
  // is drawn once, even with no box: every layer is drawn once a frame, as in a whole recompose,
  // so raster caches are made and pictures counted as used in the same frames.
  cairo_save(cr);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  for (const Box& box : boxes_) cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
  cairo_set_matrix(cr, &matrix);
  cairo_translate(cr, -origin.dx, -origin.dy);
  canvas.setBackgroundMap(cleared_.get());
  if (!boxes_.empty()) canvas.drawColor(background_, BlendMode::src);
  if (root && root->picture()) root->picture()->replay(canvas);
  canvas.restoreToCount(0);
  canvas.setBackgroundMap(nullptr);
  cairo_restore(cr);
}

}  // namespace ui
