/*
 * Holds back fills, copies and blends for one image surface and plays them in order straight on
 * its pixels. Boxes are clipped when queued, so the replay indexes memory without further bounds
 * checks. A queued source is referenced until its operation has run. Running flushes cairo first,
 * marks the surface dirty after, and only then drops the sources.
 */
#include "platform/ui_raster/pixel_queue.hpp"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/ui_raster/coverage_over.hpp"

namespace ui::raster {

namespace {

// Lets pixman work on a surface's pixels without copying them, so the surface must outlive this
// record. The format is fixed: only ARGB32 surfaces fit.
struct PixmanImage {
  pixman_image_t* image = nullptr;
  explicit PixmanImage(cairo_surface_t* s)
      : image(pixman_image_create_bits(
            PIXMAN_a8r8g8b8, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
            reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s)),
            cairo_image_surface_get_stride(s))) {}
  ~PixmanImage() {
    if (image) pixman_image_unref(image);
  }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;
};

}  // namespace

PixelQueue::PixelQueue(cairo_surface_t* target)
    : target_(cairo_surface_reference(target)),
      width_(cairo_image_surface_get_width(target)),
      height_(cairo_image_surface_get_height(target)) {}

// Work still queued is drawn before the target's reference is given up.
PixelQueue::~PixelQueue() {
  run();
  cairo_surface_destroy(target_);
}

void PixelQueue::fill(const Box& box, std::uint32_t pixel) {
  // On a target 100 wide, columns -5 to 20 become 0 to 20, while 120 to 130 become 120 to 100,
  // which the next line drops as empty.
  const Box b{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_),
              std::min(box.y1, height_)};
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  // A null source is what tells runOps that this is a plain fill.
  ops_.push_back({b, nullptr, 0, 0, pixel, false});
}

void PixelQueue::composite(cairo_surface_t* source, int x, int y, const Box& box, bool blend) {
  const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
  // Clipped to the box, the placed source and the target at once, so offsets into the source are
  // never negative. A source 10 wide at x 95, on a target 100 wide with a box from 90 to 110,
  // leaves columns 95 to 100.
  const Box b{std::max({box.x0, x, 0}), std::max({box.y0, y, 0}), std::min({box.x1, x + w, width_}),
              std::min({box.y1, y + h, height_})};
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  // Only a reference is taken: the source's pixels are read when the queue runs, so it must keep
  // its content until then.
  ops_.push_back({b, cairo_surface_reference(source), x, y, 0, blend});
}

void PixelQueue::fillCoverage(cairo_surface_t* coverage, int x, int y, const Box& box,
                              std::uint32_t pixel, bool blend) {
  const int w = cairo_image_surface_get_width(coverage),
            h = cairo_image_surface_get_height(coverage);
  const Box b{std::max({box.x0, x, 0}), std::max({box.y0, y, 0}), std::min({box.x1, x + w, width_}),
              std::min({box.y1, y + h, height_})};
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  ops_.push_back({b, cairo_surface_reference(coverage), x, y, pixel, blend, true});
}

void PixelQueue::runOps() const {
  unsigned char* data = cairo_image_surface_get_data(target_);
  const int stride = cairo_image_surface_get_stride(target_);
  PixmanImage target(target_);
  cairo_surface_t* lastSource = nullptr;
  std::unique_ptr<PixmanImage> source;
  for (const Op& op : ops_) {
    const int top = op.box.y0, bottom = op.box.y1;
    const int width = op.box.x1 - op.box.x0;
    if (!op.source) {
      // pixman_fill counts the stride in 32-bit words, not bytes: 400 bytes are 100 words.
      pixman_fill(reinterpret_cast<std::uint32_t*>(data), stride / 4, 32, op.box.x0, top, width,
                  bottom - top, op.pixel);
    } else if (op.coverage) {
      // A coverage has one byte per pixel, so its column offset is not multiplied by 4 as the
      // target's is.
      const int coverageStride = cairo_image_surface_get_stride(op.source);
      const unsigned char* coverage = cairo_image_surface_get_data(op.source) +
                                      static_cast<std::ptrdiff_t>(top - op.y) * coverageStride +
                                      (op.box.x0 - op.x);
      filledCoverage(op.pixel, coverage, coverageStride,
                     reinterpret_cast<std::uint32_t*>(
                         data + static_cast<std::ptrdiff_t>(top) * stride + op.box.x0 * 4),
                     stride, width, bottom - top, op.blend);
    } else if (!op.blend) {
      const unsigned char* from = cairo_image_surface_get_data(op.source);
      const int fromStride = cairo_image_surface_get_stride(op.source);
      // Copied row by row, since source and target may differ in stride.
      for (int row = top; row < bottom; ++row) {
        std::memcpy(
            data + static_cast<std::ptrdiff_t>(row) * stride + op.box.x0 * 4,
            from + static_cast<std::ptrdiff_t>(row - op.y) * fromStride + (op.box.x0 - op.x) * 4,
            static_cast<std::size_t>(width) * 4);
      }
    } else {
      // Blends in a row from one source share its pixman record. Comparing addresses is enough, as
      // the queue's references keep a source's address from being reused during the replay.
      if (op.source != lastSource) {
        source = std::make_unique<PixmanImage>(op.source);
        lastSource = op.source;
      }
      if (!source->image || !target.image) continue;  // no memory for pixman's own record
      pixman_image_composite32(PIXMAN_OP_OVER, source->image, nullptr, target.image,
                               op.box.x0 - op.x, top - op.y, 0, 0, op.box.x0, top, width,
                               bottom - top);
    }
  }
}

void PixelQueue::run() {
  if (ops_.empty()) return;
  // Cairo must finish its own pending drawing before the pixels are touched directly, and be told
  // afterwards that they changed.
  cairo_surface_flush(target_);
  runOps();
  cairo_surface_mark_dirty(target_);
  for (const Op& op : ops_)
    if (op.source) cairo_surface_destroy(op.source);
  ops_.clear();
}

}  // namespace ui::raster
