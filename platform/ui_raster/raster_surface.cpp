#include "platform/ui_raster/raster_surface.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/runtime/atomic_write.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/pixel_ring.hpp"
#include "platform/ui_raster/raster_handles.hpp"
#include "platform/ui_raster/screen_pixels.hpp"

namespace ui {

struct RasterSurface::Impl {
  // Once the picture has moved by where it starts: the memory it wraps around in, and the
  // offset of its first pixel there. The ring outlives the surface and context on it.
  raster::PixelRing ring;
  std::ptrdiff_t start = 0;
  bool noRing = false;                 // the system gave none: pixels are moved instead
  std::vector<unsigned char> wrapped;  // reused by moveByStart
  Runs kept;                           // reused by moveByStart
  raster::SurfacePtr surface;
  raster::CairoPtr cr;
  std::unique_ptr<CairoCanvas> canvas;
  ~Impl() {
    canvas.reset();
    cr.reset();
    surface.reset();
    raster::unmapPixelRing(ring);
  }
};

namespace {

int pixelsFor(double logical, double ratio, const char* what) {
  double px = std::ceil(logical * ratio - 1e-9);
  if (!std::isfinite(logical) || !(logical > 0) || !std::isfinite(px) || px < 1 ||
      px > RasterSurface::kMaxSide)
    throw runtime::ArgumentError(std::string("RasterSurface ") + what + " out of range");
  return static_cast<int>(px);
}

// The ARGB of a premultiplied cairo pixel, with its colour divided back out of its alpha.
std::uint32_t unpremultiplied(const unsigned char* pixel) {
  std::uint32_t v;
  std::memcpy(&v, pixel, 4);
  std::uint32_t a = v >> 24;
  if (a == 0) return 0;
  if (a == 0xFF) return v;  // most of a frame: nothing to divide
  auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

RasterSurface::RasterSurface(double width, double height, double devicePixelRatio,
                             bool heldBackPixels)
    : impl_(std::make_unique<Impl>()), logicalSize_{width, height}, ratio_(devicePixelRatio) {
  if (!std::isfinite(devicePixelRatio) || !(devicePixelRatio > 0) || devicePixelRatio > 16)
    throw runtime::ArgumentError("RasterSurface device pixel ratio out of range");
  pixelWidth_ = pixelsFor(width, devicePixelRatio, "width");
  pixelHeight_ = pixelsFor(height, devicePixelRatio, "height");
  if (static_cast<std::int64_t>(pixelWidth_) * pixelHeight_ > kMaxPixels)
    throw runtime::ArgumentError("RasterSurface has too many pixels");
  impl_->surface = raster::newScreenSurface(pixelWidth_, pixelHeight_);
  if (cairo_surface_status(impl_->surface.get()) != CAIRO_STATUS_SUCCESS)
    throw runtime::ArgumentError("RasterSurface cannot be allocated");
  impl_->cr.reset(cairo_create(impl_->surface.get()));
  cairo_scale(impl_->cr.get(), devicePixelRatio, devicePixelRatio);
  impl_->canvas = std::make_unique<CairoCanvas>(impl_->cr.get(), heldBackPixels);
}

RasterSurface::~RasterSurface() { impl_->canvas.reset(); }

Canvas& RasterSurface::canvas() { return *impl_->canvas; }

bool RasterSurface::moveByStart(int x, int y, int width, int height, int dy,
                                const std::function<void(int, int, int, Runs&)>& kept) {
  Impl& m = *impl_;
  if (m.noRing || dy <= -pixelHeight_ || dy >= pixelHeight_) return false;
  m.canvas->restoreToCount(0);
  cairo_surface_flush(m.surface.get());
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(m.surface.get());
  const std::size_t bytes =
      static_cast<std::size_t>(stride) * static_cast<std::size_t>(pixelHeight_);
  // Read below for the pixels that stay; held until then (the first time, its memory is not the
  // ring's).
  const raster::SurfacePtr before(cairo_surface_reference(m.surface.get()));
  const unsigned char* from = cairo_image_surface_get_data(before.get());
  const bool first = !m.ring.data;
  if (first) {
    m.ring = raster::mapPixelRing(bytes);
    if (!m.ring.data) {
      m.noRing = true;
      return false;
    }
    std::memcpy(m.ring.data, from, bytes);
    m.start = 0;
  }
  const auto turn = static_cast<std::ptrdiff_t>(m.ring.length);
  std::ptrdiff_t start = (m.start - static_cast<std::ptrdiff_t>(dy) * stride) % turn;
  if (start < 0) start += turn;
  raster::SurfacePtr window(
      cairo_image_surface_create_for_data(m.ring.data + start, CAIRO_FORMAT_ARGB32, pixelWidth_,
                                          pixelHeight_, static_cast<int>(stride)));
  raster::CairoPtr cr;
  if (cairo_surface_status(window.get()) == CAIRO_STATUS_SUCCESS)
    cr.reset(cairo_create(window.get()));
  if (!cr || cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    if (first) {
      raster::unmapPixelRing(m.ring);
      m.ring = {};
    }
    m.noRing = true;
    return false;
  }
  cairo_scale(cr.get(), ratio_, ratio_);
  m.canvas->retarget(cr.get());
  m.cr = std::move(cr);
  m.surface = std::move(window);
  m.start = start;
  // The pixels outside the box that are read again, as (row, first column, end column), in the
  // order that reads each before it is overwritten: row r is written where row r - dy was (the
  // first time the two are apart and any order does).
  const int top = std::clamp(y, 0, pixelHeight_),
            bottom = std::clamp(y + height, top, pixelHeight_);
  const bool sides = x > 0 || x + width < pixelWidth_;
  Runs& parts = m.kept;
  parts.clear();
  auto keep = [&](int row, int x0, int x1) {
    if (x0 < x1) kept(row, x0, x1, parts);
  };
  auto rows = [&](int firstRow, int endRow, bool whole) {
    auto one = [&](int row) {
      if (whole) {
        keep(row, 0, pixelWidth_);
      } else {
        keep(row, 0, x);
        keep(row, x + width, pixelWidth_);
      }
    };
    if (dy < 0) {
      for (int row = endRow - 1; row >= firstRow; --row) one(row);
    } else {
      for (int row = firstRow; row < endRow; ++row) one(row);
    }
  };
  if (dy < 0) {
    rows(bottom, pixelHeight_, true);
    if (sides) rows(top, bottom, false);
    rows(0, top, true);
  } else {
    rows(0, top, true);
    if (sides) rows(top, bottom, false);
    rows(bottom, pixelHeight_, true);
  }
  // A row written round past the memory's turn lies over rows at the picture's other end: the
  // runs read from those rows are read from a copy of them taken first (only those runs, not
  // the rows: of a band that came in, what is copied is mostly its edges beside what is drawn).
  int wrapFrom = 0, wrapTo = 0;
  if (!first && !parts.empty()) {
    int low = pixelHeight_, high = -1;
    for (const auto& part : parts) {
      low = std::min(low, part[0]);
      high = std::max(high, part[0]);
    }
    const std::ptrdiff_t over =
        dy < 0 ? (high + 1 - dy) * stride - turn : (dy - low + pixelHeight_) * stride - turn;
    if (over > 0) {
      const int wrappedRows =
          static_cast<int>(std::min<std::ptrdiff_t>((over + stride - 1) / stride, pixelHeight_));
      wrapFrom = dy < 0 ? 0 : pixelHeight_ - wrappedRows;
      wrapTo = dy < 0 ? wrappedRows : pixelHeight_;
    }
  }
  auto wraps = [&](int row) { return row >= wrapFrom && row < wrapTo; };
  m.wrapped.clear();
  for (const auto& [row, x0, x1] : parts) {
    if (!wraps(row)) continue;
    const unsigned char* source = from + static_cast<std::ptrdiff_t>(row) * stride + x0 * 4;
    m.wrapped.insert(m.wrapped.end(), source, source + static_cast<std::size_t>(x1 - x0) * 4);
  }
  unsigned char* to = cairo_image_surface_get_data(m.surface.get());
  const unsigned char* aside = m.wrapped.data();
  for (const auto& [row, x0, x1] : parts) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * stride + x0 * 4;
    const std::size_t length = static_cast<std::size_t>(x1 - x0) * 4;
    if (wraps(row)) {
      std::memcpy(to + at, aside, length);
      aside += length;
    } else {
      std::memcpy(to + at, from + at, length);
    }
  }
  cairo_surface_mark_dirty(m.surface.get());
  return true;
}

std::uint32_t RasterSurface::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_)
    throw runtime::RangeError("pixel outside the surface");
  impl_->canvas->flush();
  cairo_surface_flush(impl_->surface.get());
  const unsigned char* data = cairo_image_surface_get_data(impl_->surface.get());
  int stride = cairo_image_surface_get_stride(impl_->surface.get());
  return unpremultiplied(data + static_cast<std::ptrdiff_t>(y) * stride +
                         static_cast<std::ptrdiff_t>(x) * 4);
}

std::uint32_t RasterSurface::pixelAtLogical(Offset logical) const {
  double x = std::floor(logical.dx * ratio_), y = std::floor(logical.dy * ratio_);
  if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x >= pixelWidth_ ||
      y >= pixelHeight_)
    throw runtime::RangeError("point outside the surface");
  return pixelAt(static_cast<int>(x), static_cast<int>(y));
}

std::shared_ptr<const Bitmap> RasterSurface::toBitmap() const {
  // Flushed once and read row by row: the screen checks read every pixel of a frame this way,
  // and asking cairo for the surface again for each pixel was most of their time.
  impl_->canvas->flush();
  cairo_surface_flush(impl_->surface.get());
  const unsigned char* data = cairo_image_surface_get_data(impl_->surface.get());
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(impl_->surface.get());
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixelWidth_) *
                                 static_cast<std::size_t>(pixelHeight_) * 4u);
  std::size_t i = 0;
  for (int y = 0; y < pixelHeight_; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < pixelWidth_; ++x) {
      std::uint32_t p = unpremultiplied(row + static_cast<std::ptrdiff_t>(x) * 4);
      rgba[i++] = static_cast<std::uint8_t>(p >> 16);
      rgba[i++] = static_cast<std::uint8_t>(p >> 8);
      rgba[i++] = static_cast<std::uint8_t>(p);
      rgba[i++] = static_cast<std::uint8_t>(p >> 24);
    }
  }
  return std::make_shared<Bitmap>(pixelWidth_, pixelHeight_, std::move(rgba));
}

std::vector<std::uint8_t> RasterSurface::encodePng() const {
  impl_->canvas->flush();
  cairo_surface_flush(impl_->surface.get());
  std::vector<std::uint8_t> out;
  cairo_status_t status =
      cairo_surface_write_to_png_stream(impl_->surface.get(), appendBytes, &out);
  if (status != CAIRO_STATUS_SUCCESS)
    throw RasterIoError(std::string("cannot encode PNG: ") + cairo_status_to_string(status));
  return out;
}

void RasterSurface::writePng(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = encodePng();
  std::error_code error;
  if (!runtime::writeFileAtomically(path, bytes, error)) {
    throw RasterIoError("cannot write " + path + ": " + error.message());
  }
}

void renderToPng(double width, double height, double devicePixelRatio,
                 const std::function<void(Canvas&)>& paint, const std::string& path) {
  RasterSurface surface(width, height, devicePixelRatio);
  if (paint) paint(surface.canvas());
  static_cast<CairoCanvas&>(surface.canvas()).restoreToCount(0);
  surface.writePng(path);
}

}  // namespace ui
