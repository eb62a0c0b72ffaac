#include "platform/ui_raster/raster_surface.hpp"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/runtime/atomic_write.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_handles.hpp"
#include "platform/ui_raster/screen_pixels.hpp"

namespace ui {

struct RasterSurface::Impl {
  raster::SurfacePtr surface;
  raster::CairoPtr cr;
  std::unique_ptr<CairoCanvas> canvas;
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
