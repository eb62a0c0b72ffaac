#include "platform/ui_raster/frame_compositor.hpp"

#include <cairo.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/worker_pool.hpp"
#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui_raster/background_map.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/layer_plan.hpp"
#include "platform/ui_raster/raster_handles.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {

namespace {

// A clip of many boxes costs more to draw under than one: past a few, one box around them all.
constexpr std::size_t kMaxBoxes = 4;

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
  // Past a few, the two whose common box adds the least are joined, until a few are left (the
  // band a scroll brought in and a change far from it stay apart).
  while (boxes.size() > kMaxBoxes) {
    std::size_t bestI = 0, bestJ = 1;
    long long least = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const long long added = area(around(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
        if (least < 0 || added < least) {
          least = added;
          bestI = i;
          bestJ = j;
        }
      }
    }
    boxes[bestI] = around(boxes[bestI], boxes[bestJ]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
}

// The workers that draw strips of frames, apart from those of background work: a frame waits for
// its strips, not behind a decode. Never destroyed, so a strip in hand at exit still finds them;
// their threads are joined at exit.
runtime::WorkerPool& stripWorkers() {
  static runtime::WorkerPool* pool = new runtime::WorkerPool();
  static const struct StopAtExit {
    runtime::WorkerPool* pool;
    ~StopAtExit() { pool->stop(); }
  } stop{pool};
  return *pool;
}

// The cores the process may run on now (those a frame's strips can run on side by side).
long long coresToRunOn() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
  return std::max(std::thread::hardware_concurrency(), 1u);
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
      tracker_.update(root, Rect::fromLTWH(origin.dx, origin.dy, size.width, size.height), ratio);
  boxes_.clear();
  move_.reset();
  if (!damage.full && damage.copy) {
    const auto& copy = *damage.copy;
    const long x0 = std::lround((copy.area.left - origin.dx) * ratio),
               y0 = std::lround((copy.area.top - origin.dy) * ratio),
               x1 = std::lround((copy.area.right - origin.dx) * ratio),
               y1 = std::lround((copy.area.bottom - origin.dy) * ratio),
               dx = std::lround(copy.by.dx * ratio), dy = std::lround(copy.by.dy * ratio);
    if (x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height && x0 < x1 && y0 < y1 && x0 - dx >= 0 &&
        y0 - dy >= 0 && x1 - dx <= width && y1 - dy <= height) {
      move_ = Move{{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                    static_cast<int>(y1 - y0)},
                   static_cast<int>(dx),
                   static_cast<int>(dy)};
    }
  }
  if (!damage.full && damage.copy && !move_) {
    // The copy cannot be made: everything is composed.
    cleared_->drewAnywhere();
    boxes_.push_back({0, 0, width, height});
    compose(root, origin);
    return boxes_;
  }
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
    if (move_ && move_->dx == 0 && 2 * move_->into.height < height) {
      // Moved by where the screen starts in memory, the rows the moved box leaves out hold what
      // left the screen, and past half the screen they wrap round over the rows their own
      // sides are read from: what of them no box covers is copied aside and back, a run at each
      // side of each row, each in pages of its own. A box there covering most of its rows' width
      // (the band a fling brought in, beside it the list's edges) is widened across the screen
      // instead: its sides are composed with the rest of its rows.
      const Box& into = move_->into;
      for (Box& box : boxes_) {
        const bool outside = box.y < into.y || box.y + box.height > into.y + into.height;
        if (outside && box.width > width - box.width) {
          box.x = 0;
          box.width = width;
        }
      }
    }
    join(boxes_);
  }
  if (move_) movePixels(*move_);
  compose(root, origin);
  return boxes_;
}

void FrameCompositor::movePixels(const Move& move) {
  const Box& b = move.into;
  // A scroll of most of the screen (a list under a bar): the screen starts further on in its
  // memory and only what stays outside the box is copied, not the rows that moved. What of that
  // lies inside a box is cleared and composed after and is not copied either (of a band a
  // scroll brought in, only its edges beside the rows' boxes are); such a box no longer holds
  // the background where it was known to. Chosen when that copies less than moving the box's
  // pixels does.
  const int width = surface_.pixelWidth(), height = surface_.pixelHeight();
  std::vector<bool> repainted(boxes_.size());
  // The runs of row `row` between x0 and x1 that no box covers, in order; `mark` notes the boxes
  // that cover some of it.
  auto uncovered = [&](int row, int x0, int x1, bool mark, auto&& run) {
    std::array<std::pair<int, int>, kMaxBoxes> covered;
    std::size_t count = 0;
    for (std::size_t i = 0; i < boxes_.size() && count < covered.size(); ++i) {
      const Box& box = boxes_[i];
      const int from = std::max(box.x, x0), to = std::min(box.x + box.width, x1);
      if (row < box.y || row >= box.y + box.height || from >= to) continue;
      if (mark) repainted[i] = true;
      covered[count++] = {from, to};
    }
    std::sort(covered.begin(), covered.begin() + static_cast<std::ptrdiff_t>(count));
    int at = x0;
    for (std::size_t i = 0; i < count; ++i) {
      if (at < covered[i].first) run(at, covered[i].first);
      at = std::max(at, covered[i].second);
    }
    if (at < x1) run(at, x1);
  };
  // What that copies, counted once for each run of rows the same boxes cross.
  std::vector<int> edges{0, height, b.y, b.y + b.height};
  for (const Box& box : boxes_) {
    edges.push_back(std::clamp(box.y, 0, height));
    edges.push_back(std::clamp(box.y + box.height, 0, height));
  }
  std::sort(edges.begin(), edges.end());
  long long copied = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int row = edges[i], rows = edges[i + 1] - row;
    if (rows <= 0 || row < 0 || row >= height) continue;
    auto count = [&](int x0, int x1) {
      uncovered(row, x0, x1, false,
                [&](int from, int to) { copied += static_cast<long long>(to - from) * rows; });
    };
    if (row < b.y || row >= b.y + b.height) {
      count(0, width);
    } else {
      count(0, b.x);
      count(b.x + b.width, width);
    }
  }
  auto kept = [&](int row, int x0, int x1, RasterSurface::Runs& pieces) {
    uncovered(row, x0, x1, true, [&](int from, int to) { pieces.push_back({row, from, to}); });
  };
  if (move.dx == 0 && copied < area(b) &&
      surface_.moveByStart(b.x, b.y, b.width, b.height, move.dy, kept)) {
    cleared_->drew({b.x, b.y, b.x + b.width, b.y + b.height});
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const Box& box = boxes_[i];
      if (repainted[i]) cleared_->drew({box.x, box.y, box.x + box.width, box.y + box.height});
    }
    return;
  }
  auto& canvas = static_cast<CairoCanvas&>(surface_.canvas());
  cairo_surface_t* target = cairo_get_target(canvas.context());
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const std::size_t bytes = static_cast<std::size_t>(b.width) * 4;
  auto row = [&](int y) {
    std::memmove(data + static_cast<std::ptrdiff_t>(y) * stride + b.x * 4,
                 data + static_cast<std::ptrdiff_t>(y - move.dy) * stride + (b.x - move.dx) * 4,
                 bytes);
  };
  // Rows in the order that reads each source row before it is overwritten.
  if (move.dy > 0) {
    for (int y = b.y + b.height - 1; y >= b.y; --y) row(y);
  } else {
    for (int y = b.y; y < b.y + b.height; ++y) row(y);
  }
  cairo_surface_mark_dirty(target);
  // Tiles known to hold the background may hold something else now.
  cleared_->drew({b.x, b.y, b.x + b.width, b.y + b.height});
}

void FrameCompositor::compose(const std::shared_ptr<const OffsetLayer>& root, Offset origin) {
  if (const int strips = stripCount(); strips > 1 && root && root->picture())
    return composeInStrips(root, origin, strips);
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

int FrameCompositor::stripCount() const {
  if (boxes_.empty()) return 1;
  if (strips_) return std::max(*strips_, 1);
  long long pixels = 0;
  for (const Box& box : boxes_) pixels += area(box);
  // A strip more than the cores there are waits for one of them to finish another.
  const long long most =
      std::min(static_cast<long long>(stripWorkers().size()) + 1, coresToRunOn());
  return static_cast<int>(std::clamp(pixels / kStripPixels, 1LL, most));
}

void FrameCompositor::composeInStrips(const std::shared_ptr<const OffsetLayer>& root, Offset origin,
                                      int count) {
  auto& canvas = static_cast<CairoCanvas&>(surface_.canvas());
  canvas.restoreToCount(0);
  cairo_t* cr = canvas.context();
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // The boxes within rows y0 to y1, and the origin, on a context in its first state.
  auto clipTo = [&](cairo_t* c, int y0, int y1) {
    cairo_identity_matrix(c);
    cairo_new_path(c);
    for (const Box& box : boxes_) {
      const int top = std::max(box.y, y0), bottom = std::min(box.y + box.height, y1);
      if (top < bottom) cairo_rectangle(c, box.x, top, box.width, bottom - top);
    }
    cairo_clip(c);
    cairo_set_matrix(c, &matrix);
    cairo_translate(c, -origin.dx, -origin.dy);
  };

  // Every choice for the layers, under the clip of all the boxes, as one thread drawing the
  // frame makes it (their images drawn here too).
  raster::LayerPlan plan;
  cairo_save(cr);
  clipTo(cr, INT_MIN, INT_MAX);
  canvas.makePlan(&plan);
  root->picture()->replay(canvas);
  canvas.restoreToCount(0);
  canvas.makePlan(nullptr);
  cairo_restore(cr);

  // Strips of about the same height, each edge moved to where it cuts least of what the layers
  // draw straight or from images (between a list's rows): a layer a strip's edge cuts is drawn
  // by both strips, each under its own clip.
  int top = INT_MAX, bottom = INT_MIN;
  for (const Box& box : boxes_) {
    top = std::min(top, box.y);
    bottom = std::max(bottom, box.y + box.height);
  }
  std::vector<std::pair<int, int>> spans;  // rows of each layer smaller than the boxes' rows
  for (const raster::LayerPlan::Step& step : plan.steps)
    if (step.boxed && step.y1 - step.y0 < bottom - top) spans.emplace_back(step.y0, step.y1);
  auto cut = [&](int y) {
    long long rows = 0;
    for (const auto& [y0, y1] : spans)
      if (y0 < y && y < y1) rows += std::min(y - y0, y1 - y);
    return rows;
  };
  struct Strip {
    int y0, y1;
    raster::BackgroundMap map;
    bool offPlan = false;
  };
  std::vector<Strip> strips;
  const long long rows = bottom - top;
  for (int i = 0, y0 = top; i < count && y0 < bottom; ++i) {
    int y1 = bottom;
    if (i + 1 < count) {
      const int even = static_cast<int>(top + rows * (i + 1) / count);
      const int reach = static_cast<int>(rows / count / 2);
      long long least = -1;
      for (int y = std::max(y0 + 1, even - reach); y <= std::min(bottom - 1, even + reach); ++y) {
        const long long c = cut(y);
        if (least < 0 || c < least || (c == least && std::abs(y - even) < std::abs(y1 - even))) {
          least = c;
          y1 = y;
        }
      }
    }
    if (y1 <= y0) continue;
    strips.push_back({y0, y1, *cleared_});
    y0 = y1;
  }

  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  unsigned char* const data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int width = cairo_image_surface_get_width(target),
            height = cairo_image_surface_get_height(target);
  const bool heldBack = canvas.holdsBackPixels();
  // Each strip on a surface of its own over the same pixels, so no cairo object is shared.
  auto draw = [&](Strip& strip) {
    raster::SurfacePtr pixels(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    {
      raster::CairoPtr c(cairo_create(pixels.get()));
      clipTo(c.get(), strip.y0, strip.y1);
      CairoCanvas part(c.get(), heldBack);
      part.followPlan(&plan);
      part.setBackgroundMap(&strip.map);
      part.drawColor(background_, BlendMode::src);
      root->picture()->replay(part);
      part.restoreToCount(0);
      part.setBackgroundMap(nullptr);
      strip.offPlan = part.followPlan(nullptr);
    }
    cairo_surface_finish(pixels.get());
  };
  stripWorkers().runSideBySide(strips.size(), [&](std::size_t i) { draw(strips[i]); });

  if (std::any_of(strips.begin(), strips.end(), [](const Strip& s) { return s.offPlan; })) {
    // A strip met a layer the plan did not have: the frame is drawn again here, whole, as the
    // plan says, over boxes known to hold nothing.
    Strip all{top, bottom, *cleared_};
    for (const Box& box : boxes_)
      all.map.drew({box.x, box.y, box.x + box.width, box.y + box.height});
    draw(all);
    if (all.offPlan) runtime::debugPrint("FrameCompositor: a frame's layers were not as planned");
    strips.clear();
    strips.push_back(std::move(all));
  }
  std::vector<raster::BackgroundMap::Part> parts;
  for (const Strip& strip : strips) parts.push_back({&strip.map, strip.y0, strip.y1});
  cleared_->join(parts);
  cairo_surface_mark_dirty(target);
}

}  // namespace ui
