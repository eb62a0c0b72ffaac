#include "platform/viewkit/view_blur.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui_raster/blur.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace viewkit {
namespace {

// Blurs straight-alpha RGBA pixels through the raster back end's premultiplied blur. The source
// is let go once it is converted, and the blurred pixels are made straight in the same buffer:
// at most two pictures of the blur's size are held at once.
std::shared_ptr<const ui::Bitmap> blurred(std::shared_ptr<const ui::Bitmap> source, double sigma) {
  const int w = source->width();
  const int h = source->height();
  std::vector<unsigned char> argb(source->pixels().size());
  {
    const auto& in = source->pixels();
    for (std::size_t i = 0; i + 3 < in.size(); i += 4) {
      const unsigned a = in[i + 3];
      // Cairo's ARGB32 is a native-endian 32-bit word: B, G, R, A in memory on little-endian.
      argb[i + 0] = static_cast<unsigned char>(in[i + 2] * a / 255);
      argb[i + 1] = static_cast<unsigned char>(in[i + 1] * a / 255);
      argb[i + 2] = static_cast<unsigned char>(in[i + 0] * a / 255);
      argb[i + 3] = static_cast<unsigned char>(a);
    }
  }
  source.reset();
  ui::raster::gaussianBlurArgb32(argb.data(), w, h, w * 4, sigma);
  for (std::size_t i = 0; i + 3 < argb.size(); i += 4) {
    const unsigned a = argb[i + 3];
    auto unpremultiply = [a](unsigned c) {
      return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
    };
    const unsigned b = argb[i + 0];
    const unsigned g = argb[i + 1];
    const unsigned r = argb[i + 2];
    argb[i + 0] = unpremultiply(r);
    argb[i + 1] = unpremultiply(g);
    argb[i + 2] = unpremultiply(b);
  }
  return std::make_shared<const ui::Bitmap>(w, h, std::move(argb));
}

}  // namespace

void RenderViewBlur::set(double radius, bool opaque, double devicePixelRatio) {
  radius_ = radius;
  opaque_ = opaque;
  ratio_ = devicePixelRatio;
  markNeedsPaint();
}

double RenderViewBlur::margin() const {
  if (opaque_ || radius_ <= 0) return 0;
  // As far as the blur spreads and no farther: the pixels beyond stay transparent, and each one
  // is a picture's worth of memory while the blur is made.
  const double ratio = std::isfinite(ratio_) && ratio_ > 0 ? ratio_ : 1;
  const double sigma = std::min(radius_ * ratio / 2, ui::raster::kMaxBlurSigma);
  return std::ceil(ui::raster::gaussianBlurReach(sigma) / ratio);
}

ui::Rect RenderViewBlur::paintBounds() const {
  const double m = margin();
  return ui::Rect::fromLTWH(-m, -m, size().width + 2 * m, size().height + 2 * m);
}

void RenderViewBlur::paint(ui::PaintingContext& context, ui::Offset offset) {
  if (!child()) return;
  const ui::Size s = size();
  const double m = margin();
  const double ratio = std::isfinite(ratio_) && ratio_ > 0 ? ratio_ : 1;
  if (radius_ <= 0 || s.width <= 0 || s.height <= 0) {
    context.paintChild(*child(), offset);
    return;
  }
  ui::RecordingCanvas recording;
  ui::PaintingContext offscreen(recording);
  offscreen.paintChild(*child(), ui::Offset{m, m});
  std::unique_ptr<ui::RasterSurface> surface;
  try {
    surface = std::make_unique<ui::RasterSurface>(s.width + 2 * m, s.height + 2 * m, ratio);
  } catch (const runtime::ArgumentError&) {
    // Too big to draw offscreen: the child unblurred is better than nothing.
    context.paintChild(*child(), offset);
    return;
  }
  auto& canvas = static_cast<ui::CairoCanvas&>(surface->canvas());
  recording.replay(canvas);
  canvas.restoreToCount(0);
  // The radius is in points; the blur runs on device pixels.
  const double sigma = std::min(radius_ * ratio / 2, ui::raster::kMaxBlurSigma);
  std::shared_ptr<const ui::Bitmap> pixels = surface->toBitmap();
  surface.reset();
  auto picture = blurred(std::move(pixels), sigma);
  const ui::Rect src = ui::Rect::fromLTWH(0, 0, picture->width(), picture->height());
  const ui::Rect dst =
      ui::Rect::fromLTWH(offset.dx - m, offset.dy - m, s.width + 2 * m, s.height + 2 * m);
  ui::Paint paint;
  context.canvas().drawImageRect(picture, src, dst, paint);
}

std::unique_ptr<ui::RenderObject> ViewBlur::createRenderObject(ui::BuildContext&) const {
  return std::make_unique<RenderViewBlur>(radius, opaque, devicePixelRatio);
}

void ViewBlur::updateRenderObject(ui::BuildContext&, ui::RenderObject& r) const {
  static_cast<RenderViewBlur&>(r).set(radius, opaque, devicePixelRatio);
}

}  // namespace viewkit
