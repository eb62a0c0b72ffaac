// A shape filled onto a new offscreen is copied from the pixels the same fill drew before, and
// the offscreen's memory is cleared only where drawing reaches: the pixels must be byte for byte
// those cairo draws on a cleared surface, wherever the shape falls (whole and partial device
// pixels, several pixel ratios), and where it may not be copied (over earlier ink, under a clip
// that cuts it) it is drawn as before.
#include "platform/ui_raster/shape_cache.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/painting/path.hpp"
#include "platform/ui/text/fixed_text_engine.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_handles.hpp"
#include "platform/ui_raster/tile_clearance.hpp"

namespace ui::raster {
namespace {

constexpr int kWidth = 240, kHeight = 160;

Paint filled(std::uint32_t argb, bool antiAlias = true) {
  Paint p;
  p.color = Color(argb);
  p.isAntiAlias = antiAlias;
  return p;
}

// Draws on a new transparent surface, as a layer's raster is drawn: with the canvas's own pixel
// work and the shape cache (`cached`), or with cairo alone.
SurfacePtr drawn(bool cached, double ratio, Offset phase,
                 const std::function<void(Canvas&)>& paint) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  if (cached) {
    // Memory holding anything, as a reused raster's does: the canvas clears what it draws on.
    cairo_surface_flush(surface.get());
    std::memset(cairo_image_surface_get_data(surface.get()), 0x5A,
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) * kHeight);
    cairo_surface_mark_dirty(surface.get());
  }
  TileClearance clearance(surface.get());
  {
    CairoPtr cr(cairo_create(surface.get()));
    cairo_translate(cr.get(), phase.dx, phase.dy);
    cairo_scale(cr.get(), ratio, ratio);
    CairoCanvas canvas(cr.get(), cached, cached ? &clearance : nullptr);
    paint(canvas);
    canvas.restoreToCount(0);
  }
  cairo_surface_flush(surface.get());
  if (cached) {
    // What was never cleared is read as transparent.
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!clearance.cleared(x / TileClearance::kTileWidth, y / TileClearance::kTileHeight))
          std::memset(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 0, 4);
  }
  return surface;
}

::testing::AssertionResult sameBytes(cairo_surface_t* a, cairo_surface_t* b) {
  const int stride = cairo_image_surface_get_stride(a);
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto at = static_cast<std::ptrdiff_t>(y) * stride + x * 4;
      if (std::memcmp(pa + at, pb + at, 4) != 0) {
        std::uint32_t va, vb;
        std::memcpy(&va, pa + at, 4);
        std::memcpy(&vb, pb + at, 4);
        return ::testing::AssertionFailure() << "device pixel " << x << "," << y << ": " << std::hex
                                             << va << " copied, " << vb << " drawn by cairo";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ShapeCache, ShapesFilledOntoNewRastersAreTheBytesCairoDraws) {
  Path wave;
  wave.moveTo(0, 3);
  wave.cubicTo(10, -3, 18, 15, 30, 7);
  wave.lineTo(24, 19);
  wave.quadraticBezierTo(8, 23, 0, 3);
  wave.close();
  struct Shape {
    const char* name;
    std::function<void(Canvas&, Offset, const Paint&)> draw;
  };
  const Shape shapes[] = {
      {"a rounded box",
       [](Canvas& c, Offset at, const Paint& p) {
         c.drawRRect({Rect::fromLTWH(at.dx, at.dy, 40, 40), BorderRadius::circular(6)}, p);
       }},
      {"a box with elliptical corners",
       [](Canvas& c, Offset at, const Paint& p) {
         RRect r{Rect::fromLTWH(at.dx, at.dy, 33.5, 21.25), BorderRadius::circular(4)};
         r.radius.topLeft = {9, 5};
         c.drawRRect(r, p);
       }},
      {"a circle",
       [](Canvas& c, Offset at, const Paint& p) { c.drawCircle(at + Offset(12, 12), 11.3, p); }},
      {"a path", [wave](Canvas& c, Offset at, const Paint& p) { c.drawPath(wave.shift(at), p); }},
      {"a ring",
       [](Canvas& c, Offset at, const Paint& p) {
         c.drawDRRect({Rect::fromLTWH(at.dx, at.dy, 30, 30), BorderRadius::circular(15)},
                      {Rect::fromLTWH(at.dx + 6, at.dy + 6, 18, 18), BorderRadius::circular(9)}, p);
       }},
  };
  FixedTextEngine engine;
  TextStyle style;
  style.fontSize = 9;
  style.color = Color(0xFF202020);
  const std::shared_ptr<Paragraph> label =
      engine.createParagraph(ParagraphStyle{}, {ParagraphRun{"Row 12", style}});
  label->layout(80);
  const std::size_t hitsBefore = ShapeCache::forThisThread().hits();
  for (const Shape& shape : shapes) {
    for (const double ratio : {1.0, 2.0, 3.0, 2.625}) {
      for (const Offset phase : {Offset(0, 0), Offset(0.25, 0.5), Offset(1.0 / 3, 7.77)}) {
        for (const bool antiAlias : {true, false}) {
          SCOPED_TRACE(std::string(shape.name) + " at ratio " + std::to_string(ratio) + ", phase " +
                       std::to_string(phase.dx) + "," + std::to_string(phase.dy) +
                       (antiAlias ? "" : ", aliased"));
          const auto paint = [&](Canvas& c) {
            // The same shape in three places a whole device pixel apart (each a copy of the first
            // one's pixels), a translucent one, and one over earlier ink (drawn by cairo).
            const double step = 1 / ratio;
            shape.draw(c, {2, 2}, filled(0xFF3366CC, antiAlias));
            shape.draw(c, {62, 2}, filled(0xFF3366CC, antiAlias));
            shape.draw(c, {2 + 45 * step, 2 + 50 * step}, filled(0xFF3366CC, antiAlias));
            shape.draw(c, {45, 2}, filled(0x80CC3300, antiAlias));
            shape.draw(c, {10, 6}, filled(0xFF20A040, antiAlias));
            c.drawParagraph(label, {4, 34});
            // An opaque box set whole (no clearing under it), partly over a shape, and a
            // translucent shape on it.
            c.drawRect(Rect::fromLTWH(20.3, 40.6, 50.2, 30.1), filled(0xFF88AA22, antiAlias));
            shape.draw(c, {30, 45}, filled(0x8020A0C0, antiAlias));
          };
          SurfacePtr copied = drawn(true, ratio, phase, paint);
          SurfacePtr byCairo = drawn(false, ratio, phase, paint);
          ASSERT_TRUE(sameBytes(copied.get(), byCairo.get()));
        }
      }
    }
  }
  EXPECT_GT(ShapeCache::forThisThread().hits(), hitsBefore);
}

TEST(ShapeCache, AClipThatCutsTheShapeLeavesItToCairo) {
  const std::size_t hitsBefore = ShapeCache::forThisThread().hits();
  const auto paint = [](Canvas& c) {
    for (int i = 0; i < 3; ++i) {
      c.save();
      c.clipRect(Rect::fromLTWH(0, 0, 30 + i * 7.5, 100), ClipOp::intersect, i == 1);
      c.drawRRect({Rect::fromLTWH(10 + 60 * i, 10, 40, 40), BorderRadius::circular(6)},
                  filled(0xFF3366CC));
      c.restore();
    }
  };
  for (const double ratio : {1.0, 3.0}) {
    SCOPED_TRACE(ratio);
    SurfacePtr copied = drawn(true, ratio, {}, paint);
    SurfacePtr byCairo = drawn(false, ratio, {}, paint);
    ASSERT_TRUE(sameBytes(copied.get(), byCairo.get()));
  }
  EXPECT_EQ(ShapeCache::forThisThread().hits(), hitsBefore);
}

}  // namespace
}  // namespace ui::raster
