#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_pool.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui {
namespace {

using raster_test::near;
using raster_test::sameBytes;

Paint layerPaint(std::uint32_t argb) {
  Paint p;
  p.color = Color(argb);
  return p;
}

// A layer recorded with its boundary painted at `at`: a rounded box, a half-transparent circle
// and a stroked line, so edges are anti-aliased.
std::shared_ptr<OffsetLayer> sampleLayer(Offset at, bool plain = true) {
  PictureRecorder recorder;
  recorder.translate(at.dx, at.dy);
  recorder.drawRRect({Rect::fromLTWH(1, 1, 20, 12), BorderRadius::circular(4)},
                     layerPaint(0xFF3366CC));
  recorder.drawCircle({16, 10}, 6.5, layerPaint(0x80FF0000));
  Paint line = layerPaint(0xFF00AA00);
  line.strokeWidth = 1.5;
  recorder.drawLine({2, 15}, {20, 18}, line);
  if (!plain) recorder.drawColor(Color(0x20000000), BlendMode::srcATop);
  auto layer = std::make_shared<OffsetLayer>();
  layer->setPicture(recorder.finish(), at);
  return layer;
}

struct LayerTarget {
  RasterSurface surface{40, 30, 2.0};
  CairoCanvas& canvas = static_cast<CairoCanvas&>(surface.canvas());
  LayerTarget() { canvas.drawColor(Color(0xFFFFFFFF), BlendMode::src); }
};

// Every device pixel of b equals a's at (x - dx, y - dy), within one step per channel.
::testing::AssertionResult sameShifted(const RasterSurface& a, const RasterSurface& b, int dx,
                                       int dy) {
  for (int y = 0; y < b.pixelHeight(); ++y)
    for (int x = 0; x < b.pixelWidth(); ++x) {
      int sx = x - dx, sy = y - dy;
      if (sx < 0 || sy < 0 || sx >= a.pixelWidth() || sy >= a.pixelHeight()) continue;
      if (auto r = near(b.pixelAt(x, y), a.pixelAt(sx, sy), 1); !r)
        return r << " at device pixel " << x << "," << y;
    }
  return ::testing::AssertionSuccess();
}

TEST(LayerRasterCache, ACachedLayerDrawsLikeItsCallsAndMovesWithoutBeingDrawnAgain) {
  auto layer = sampleLayer({3.25, 2.5});
  const Picture& picture = *layer->picture();
  ASSERT_TRUE(picture.rasterCacheable());

  LayerTarget direct;
  picture.replay(direct.canvas);
  direct.canvas.restoreToCount(0);

  LayerTarget cached;
  cached.canvas.drawLayer(layer, {3.25, 2.5});
  cached.canvas.restoreToCount(0);
  const PictureRasterCache* cache = picture.rasterCache().get();
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(sameShifted(direct.surface, cached.surface, 0, 0));

  // Moved by whole device pixels (5 logical at ratio 2 = 10 device pixels): the same pixels,
  // from the same cache.
  LayerTarget moved;
  moved.canvas.drawLayer(layer, {3.25 + 5, 2.5 + 3});
  moved.canvas.restoreToCount(0);
  EXPECT_EQ(picture.rasterCache().get(), cache);
  EXPECT_TRUE(sameShifted(direct.surface, moved.surface, 10, 6));

  // Under a clip and a saved layer's opacity, as a list's viewport and a fade draw it.
  for (bool viaCache : {false, true}) {
    SCOPED_TRACE(viaCache);
    LayerTarget s;
    s.canvas.save();
    s.canvas.clipRect(Rect::fromLTWH(0, 0, 14, 30), ClipOp::intersect, false);
    s.canvas.saveLayer(std::nullopt, layerPaint(0x80000000));
    if (viaCache)
      s.canvas.drawLayer(layer, {3.25, 2.5});
    else
      picture.replay(s.canvas);
    s.canvas.restoreToCount(0);
    // Half of the box colour over white.
    EXPECT_TRUE(near(s.surface.pixelAtLogical({8, 8}), 0xFF9AB3E6, 2));
    EXPECT_EQ(s.surface.pixelAtLogical({20, 8}), 0xFFFFFFFF);  // clipped away
  }
}

// A layer outside the clip (a row in a list's cache extent) is counted as used but not drawn
// into a cache until it shows; then it looks as if it had been drawn there directly.
TEST(LayerRasterCache, AHiddenLayerIsCachedOnlyOnceItShows) {
  auto layer = sampleLayer({3.25, 2.5});
  const Picture& picture = *layer->picture();
  LayerTarget hidden;
  hidden.canvas.save();
  hidden.canvas.clipRect(Rect::fromLTWH(30, 0, 10, 30), ClipOp::intersect, false);
  hidden.canvas.drawLayer(layer, {3.25, 2.5});
  hidden.canvas.restoreToCount(0);
  EXPECT_EQ(picture.rasterCache(), nullptr);
  EXPECT_EQ(picture.useCount(), 1u);
  EXPECT_EQ(hidden.surface.pixelAtLogical({8, 8}), 0xFFFFFFFF);

  LayerTarget direct, shown;
  picture.replay(direct.canvas);
  direct.canvas.restoreToCount(0);
  shown.canvas.drawLayer(layer, {3.25, 2.5});
  shown.canvas.restoreToCount(0);
  EXPECT_NE(picture.rasterCache(), nullptr);
  EXPECT_TRUE(sameShifted(direct.surface, shown.surface, 0, 0));
}

TEST(LayerRasterCache, ATintedDrawIsCachedAndLooksTheSame) {
  // A colour filter (a tinted icon) changes only what is drawn, not what lies under it.
  PictureRecorder recorder;
  recorder.drawRRect({Rect::fromLTWH(1, 1, 20, 12), BorderRadius::circular(4)},
                     layerPaint(0xFF3366CC));
  Paint tinted = layerPaint(0x80FF0000);
  tinted.colorFilter = ColorFilter{Color(0xFF00AA00), BlendMode::srcIn};
  recorder.drawCircle({16, 10}, 6.5, tinted);
  auto layer = std::make_shared<OffsetLayer>();
  layer->setPicture(recorder.finish(), {0, 0});
  ASSERT_TRUE(layer->picture()->rasterCacheable());
  LayerTarget direct, viaLayer;
  layer->picture()->replay(direct.canvas);
  direct.canvas.restoreToCount(0);
  viaLayer.canvas.drawLayer(layer, {0, 0});
  viaLayer.canvas.restoreToCount(0);
  EXPECT_NE(layer->picture()->rasterCache(), nullptr);
  EXPECT_TRUE(sameShifted(direct.surface, viaLayer.surface, 0, 0));
}

TEST(LayerRasterCache, APictureAnOffscreenWouldChangeIsDrawnDirectly) {
  auto layer = sampleLayer({0, 0}, /*plain=*/false);
  EXPECT_FALSE(layer->picture()->rasterCacheable());
  LayerTarget direct, viaLayer;
  layer->picture()->replay(direct.canvas);
  direct.canvas.restoreToCount(0);
  viaLayer.canvas.drawLayer(layer, {0, 0});
  viaLayer.canvas.restoreToCount(0);
  EXPECT_EQ(layer->picture()->rasterCache(), nullptr);
  EXPECT_TRUE(sameShifted(direct.surface, viaLayer.surface, 0, 0));
}

// A see-through box (a row tapped through it) leaves every pixel as it was: drawn directly, over
// a clear held back, and from a layer's cache, the pixels are those drawn without it.
TEST(LayerRasterCache, ASeeThroughBoxChangesNoPixel) {
  struct Case {
    const char* name;
    std::function<void(PictureRecorder&, const Paint&)> draw;
  };
  const Case cases[] = {
      {"a box",
       [](PictureRecorder& r, const Paint& p) { r.drawRect(Rect::fromLTWH(0, 0, 24, 20), p); }},
      {"a rounded box",
       [](PictureRecorder& r, const Paint& p) {
         r.drawRRect({Rect::fromLTWH(0.5, 0.5, 23, 19), BorderRadius::circular(5)}, p);
       }},
      {"a circle",
       [](PictureRecorder& r, const Paint& p) {
         r.drawCircle({12, 10}, 9.5, p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layerOf = [&](bool seeThrough) {
      PictureRecorder recorder;
      recorder.translate(3.25, 2.5);
      if (seeThrough) c.draw(recorder, layerPaint(0x00000000));
      recorder.drawRRect({Rect::fromLTWH(1, 1, 20, 12), BorderRadius::circular(4)},
                         layerPaint(0xFF3366CC));
      if (seeThrough) c.draw(recorder, layerPaint(0x00FF0000));
      auto layer = std::make_shared<OffsetLayer>();
      layer->setPicture(recorder.finish(), {3.25, 2.5});
      return layer;
    };
    const auto plain = layerOf(false), seeThrough = layerOf(true);
    for (const bool viaCache : {false, true}) {
      SCOPED_TRACE(viaCache ? "from the cache" : "directly");
      LayerTarget without, with;
      const auto draw = [&](LayerTarget& t, const std::shared_ptr<OffsetLayer>& layer) {
        t.canvas.drawColor(Color(0xFFF4F0E8), BlendMode::src);  // held back until drawn over
        if (viaCache)
          t.canvas.drawLayer(layer, {3.25, 2.5});
        else
          layer->picture()->replay(t.canvas);
        t.canvas.restoreToCount(0);
      };
      draw(without, plain);
      draw(with, seeThrough);
      for (int y = 0; y < with.surface.pixelHeight(); ++y)
        for (int x = 0; x < with.surface.pixelWidth(); ++x)
          ASSERT_EQ(with.surface.pixelAt(x, y), without.surface.pixelAt(x, y)) << x << "," << y;
      EXPECT_EQ(with.surface.pixelAtLogical({30, 25}), 0xFFF4F0E8);
    }
  }
}

// Images the shared pool has handed out so far (a layer's image is big enough to come from it).
std::size_t imagesMade() {
  const auto stats = raster::RasterPool::shared().stats();
  return stats.made + stats.reused;
}

// A layer that first shows is drawn straight onto the target, without an image of its own, or,
// where its drawings meet with neither setting the pixels whole, into its image; drawn again
// over all it drew, it has an image. Each way leaves the same bytes, at a phase between pixels
// and at two pixel ratios.
TEST(LayerRasterCache, ALayerFirstDrawnStraightLeavesThePixelsOfItsImage) {
  PangoTextEngine engine;
  auto text = [&](const std::string& s, std::uint32_t argb) {
    TextStyle style;
    style.fontSize = 13;
    style.color = Color(argb);
    auto p = engine.createParagraph({}, {ParagraphRun{s, style}});
    p->layout(400);
    return p;
  };
  // 63 pixels on 24 points: 48 device pixels at ratio 2, 63 at 2.625, steps exact either way.
  auto bitmap = [](int side) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
      rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((i * 37) % 251);
    return std::make_shared<Bitmap>(side, side, std::move(rgba));
  };
  const auto image = bitmap(63), odd = bitmap(25);
  struct Case {
    const char* name;
    std::function<void(PictureRecorder&)> draw;
    bool straight;  // drawn first without an image
  };
  const Case cases[] = {
      {"a picture in a rounded box, a text beside it",
       [&](PictureRecorder& r) {
         r.drawRRect({Rect::fromLTWH(2, 2, 32, 32), BorderRadius::circular(6)},
                     layerPaint(0xFF3366CC));
         r.drawImageRect(image, Rect::fromLTWH(0, 0, 63, 63), Rect::fromLTWH(6, 6, 24, 24), {});
         r.drawParagraph(text("Title 标题 gjq", 0xFF202020), {44, 4});
         r.drawParagraph(text("第二行 second line", 0xB0202020), {44, 26});
       },
       true},
      {"a picture scaled by a step fixed point cannot hold",
       [&](PictureRecorder& r) {
         r.drawImageRect(odd, Rect::fromLTWH(0, 0, 25, 25), Rect::fromLTWH(3, 3, 26, 26), {});
         r.drawCircle({100, 18}, 15.3, layerPaint(0xFF3366CC));
       },
       false},
      {"a text on an opaque box",
       [&](PictureRecorder& r) {
         r.drawRect(Rect::fromLTWH(1.5, 1.5, 150, 34), layerPaint(0xFFF0E0C0));
         r.drawParagraph(text("On the box 在盒子上", 0xFF102030), {8, 10});
       },
       true},
      {"translucent boxes apart",
       [&](PictureRecorder& r) {
         r.drawRRect({Rect::fromLTWH(2, 2, 60, 30), BorderRadius::circular(9)},
                     layerPaint(0x803366CC));
         r.drawCircle({100, 18}, 15.3, layerPaint(0x60CC3366));
       },
       true},
      {"a translucent circle over a box's rounded edge",
       [&](PictureRecorder& r) {
         r.drawRRect({Rect::fromLTWH(2, 2, 60, 30), BorderRadius::circular(9)},
                     layerPaint(0xFF3366CC));
         r.drawCircle({58, 28}, 12.5, layerPaint(0x80FF0000));
       },
       false},
      {"a text on a translucent box",
       [&](PictureRecorder& r) {
         r.drawRRect({Rect::fromLTWH(2, 2, 150, 30), BorderRadius::circular(5)},
                     layerPaint(0x803366CC));
         r.drawParagraph(text("See-through 透明", 0xFF000000), {8, 8});
       },
       false},
  };
  for (const double ratio : {2.0, 2.625}) {
    for (const Offset at : {Offset{3.3, 2.45}, Offset{7.71, 5.13}}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio) + ", " +
                     std::to_string(at.dx) + "," + std::to_string(at.dy));
        PictureRecorder recorder;
        c.draw(recorder);
        auto layer = std::make_shared<OffsetLayer>();
        layer->setPicture(recorder.finish(), {});
        ASSERT_TRUE(layer->picture()->rasterCacheable());
        auto draw = [&](RasterSurface& surface) {
          auto& canvas = static_cast<CairoCanvas&>(surface.canvas());
          canvas.drawColor(Color(0xFFF4F0E8), BlendMode::src);  // held back until drawn over
          canvas.drawLayer(layer, at);
          canvas.restoreToCount(0);
        };
        RasterSurface first(180, 50, ratio), again(180, 50, ratio);
        const std::size_t before = imagesMade();
        draw(first);
        EXPECT_EQ(imagesMade() - before, c.straight ? 0u : 1u);
        draw(again);
        EXPECT_EQ(imagesMade() - before, 1u);
        EXPECT_TRUE(sameBytes(first, again));
      }
    }
  }
}

// Opaque shapes on fractional edges reaching across two bands of a clip of whole pixels (a
// partial frame's boxes): drawn straight under it, they leave the bytes of their image
// composited under the same clip.
TEST(LayerRasterCache, ShapesAcrossTheBandsOfAClipDrawnStraightLeaveThePixelsOfTheirImage) {
  struct Case {
    const char* name;
    std::function<void(PictureRecorder&)> draw;
  };
  const Case cases[] = {
      {"a box",
       [](PictureRecorder& r) {
         r.drawRect(Rect::fromLTWH(1.3, 2.7, 90.2, 30.45), layerPaint(0xFF3366CC));
       }},
      {"a line down beside a box",
       [](PictureRecorder& r) {
         Paint line = layerPaint(0xFF00AA00);
         line.strokeWidth = 1.5;
         r.drawLine({20.3, 1.2}, {20.3, 31.7}, line);
         r.drawRect(Rect::fromLTWH(30.6, 2.7, 60.2, 30.45), layerPaint(0xFF3366CC));
       }},
  };
  for (const double ratio : {2.0, 2.625}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
      PictureRecorder recorder;
      c.draw(recorder);
      auto layer = std::make_shared<OffsetLayer>();
      layer->setPicture(recorder.finish(), {});
      auto draw = [&](RasterSurface& surface) {
        auto& canvas = static_cast<CairoCanvas&>(surface.canvas());
        canvas.drawColor(Color(0xFFF4F0E8), BlendMode::src);
        canvas.restoreToCount(0);
        cairo_t* cr = canvas.context();
        cairo_save(cr);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, 2, 5, 190, 12);
        cairo_rectangle(cr, 2, 30, 190, 20);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        canvas.drawLayer(layer, {0.4, 0.35});
        canvas.restoreToCount(0);
        cairo_restore(cr);
      };
      RasterSurface first(100, 40, ratio), again(100, 40, ratio);
      const std::size_t before = imagesMade();
      draw(first);
      EXPECT_EQ(imagesMade() - before, 0u);
      draw(again);
      EXPECT_EQ(imagesMade() - before, 1u);
      EXPECT_TRUE(sameBytes(first, again));
    }
  }
}

// An opaque box under a clip of the picture's own on whole pixels sets only the pixels within
// it: translucent shapes drawn after, meeting beside the clip over where the box would reach,
// are not taken as set whole there, so the layer is drawn into its image, not straight.
TEST(LayerRasterCache, ABoxUnderAClipOfItsOwnSetsNoPixelOutsideIt) {
  PictureRecorder recorder;
  recorder.save();
  recorder.clipRect(Rect::fromLTWH(0, 0, 40, 40), ClipOp::intersect, true);
  recorder.drawRect(Rect::fromLTWH(1.1, 2.75, 90.2, 30.45), layerPaint(0xFF3366CC));
  recorder.restore();
  recorder.drawCircle({60, 18}, 12.5, layerPaint(0x80FF0000));
  recorder.drawCircle({70, 18}, 12.5, layerPaint(0x8000AA00));
  auto layer = std::make_shared<OffsetLayer>();
  layer->setPicture(recorder.finish(), {});
  for (const double ratio : {2.0, 2.625}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    layer->picture()->setRasterCache(nullptr);
    auto draw = [&](RasterSurface& surface) {
      auto& canvas = static_cast<CairoCanvas&>(surface.canvas());
      canvas.drawColor(Color(0xFFF4F0E8), BlendMode::src);
      canvas.drawLayer(layer, {});
      canvas.restoreToCount(0);
    };
    RasterSurface first(100, 40, ratio), again(100, 40, ratio);
    const std::size_t before = imagesMade();
    draw(first);
    EXPECT_EQ(imagesMade() - before, 1u);  // the circles meet where nothing sets them whole
    draw(again);
    EXPECT_EQ(imagesMade() - before, 1u);
    EXPECT_TRUE(sameBytes(first, again));
  }
}

// A layer drawn straight again, elsewhere than whole pixels from where it first showed (a list
// that came to rest between pixels), lands at the phase it first showed at, as its image would.
TEST(LayerRasterCache, ALayerDrawnStraightAgainKeepsThePhaseItFirstShowedAt) {
  auto sampleWide = [] {
    PictureRecorder recorder;
    recorder.drawRRect({Rect::fromLTWH(1, 1, 60, 40), BorderRadius::circular(7)},
                       layerPaint(0xFF3366CC));
    recorder.drawCircle({80, 20}, 12.25, layerPaint(0x80FF0000));
    auto layer = std::make_shared<OffsetLayer>();
    layer->setPicture(recorder.finish(), {});
    return layer;
  };
  const auto moving = sampleWide(), reference = sampleWide();
  const Offset at{3.3, 2.45};
  constexpr double kRatio = 2;
  // The top rows of the layer show first.
  LayerTarget top;
  top.canvas.clipRect(Rect::fromLTWH(0, 0, 40, 6), ClipOp::intersect, false);
  top.canvas.drawLayer(moving, at);
  top.canvas.restoreToCount(0);
  // Then the rest, 10.4 device pixels further down: it lands 10 pixels down, at its first phase
  // (as the same picture shown there first at that phase).
  auto below = [&](const std::shared_ptr<OffsetLayer>& layer, Offset where) {
    auto surface = std::make_unique<RasterSurface>(100, 60, kRatio);
    auto& canvas = static_cast<CairoCanvas&>(surface->canvas());
    canvas.drawColor(Color(0xFFFFFFFF), BlendMode::src);
    canvas.clipRect(Rect::fromLTWH(0, 11, 100, 49), ClipOp::intersect, false);
    canvas.drawLayer(layer, where);
    canvas.restoreToCount(0);
    return surface;
  };
  const std::size_t before = imagesMade();
  const auto moved = below(moving, at + Offset{0, 10.4 / kRatio});
  EXPECT_EQ(imagesMade(), before);  // straight, not from an image
  const auto expected = below(reference, at + Offset{0, 10 / kRatio});
  EXPECT_TRUE(sameBytes(*moved, *expected));
}

// A layer's image tells what its tiles hold (opaque ones are copied, see-through ones blended,
// empty ones skipped) only where it shows: shown a band at a time over what was held back, it
// leaves the bytes it leaves shown whole, at two pixel ratios.
TEST(LayerRasterCache, AnImageShownABandAtATimeLeavesThePixelsOfItShownWhole) {
  auto sample = [] {
    PictureRecorder recorder;
    Paint shaded;  // its colours are not the same at every whole pixel: the layer has an image
    const Rect bar = Rect::fromLTWH(4, 30, 60, 6);
    shaded.shader = Shader{std::make_shared<LinearGradient>(LinearGradient::Args{
                               .colors = {Color(0xFF3366CC), Color(0x40CC6633)}}),
                           bar};
    recorder.drawRect(Rect::fromLTWH(2.5, 1.5, 70, 24.25), layerPaint(0xFFF0E0C0));
    recorder.drawCircle({60, 14}, 9.3, layerPaint(0x80FF0000));
    recorder.drawRRect({bar, BorderRadius::circular(3)}, shaded);
    recorder.drawCircle({90, 40}, 6.5, layerPaint(0xFF00AA00));
    auto layer = std::make_shared<OffsetLayer>();
    layer->setPicture(recorder.finish(), {});
    return layer;
  };
  for (const double ratio : {2.0, 2.625}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const auto banded = sample(), whole = sample();
    const Offset at{3.3, 2.45};
    // Bands on whole device pixels at either ratio.
    RasterSurface parts(112, 64, ratio), all(112, 64, ratio);
    auto& canvas = static_cast<CairoCanvas&>(parts.canvas());
    for (const Rect& band : {Rect::fromLTWH(0, 0, 112, 16), Rect::fromLTWH(0, 16, 112, 16),
                             Rect::fromLTWH(0, 32, 112, 32)}) {
      canvas.save();
      canvas.clipRect(band, ClipOp::intersect, false);
      canvas.drawColor(Color(0xFFF4F0E8), BlendMode::src);  // held back under the band
      canvas.drawLayer(banded, at);
      canvas.restoreToCount(0);
    }
    auto& wholeCanvas = static_cast<CairoCanvas&>(all.canvas());
    wholeCanvas.drawColor(Color(0xFFF4F0E8), BlendMode::src);
    wholeCanvas.drawLayer(whole, at);
    wholeCanvas.restoreToCount(0);
    EXPECT_TRUE(sameBytes(parts, all));
  }
}

// A layer first shown where none of its drawings meet (its top rows) is drawn straight; shown
// then where they meet, it is drawn into its image, not straight again on the strength of the
// first draw, and its pixels are those of its image shown whole.
TEST(LayerRasterCache, ALayerShownFirstWhereNothingMeetsTellsAgainWhereItShowsMore) {
  auto sample = [] {
    PictureRecorder recorder;
    recorder.drawRRect({Rect::fromLTWH(1, 1, 100, 5), BorderRadius::circular(2)},
                       layerPaint(0x803366CC));
    recorder.drawCircle({30, 25}, 12.3, layerPaint(0x80FF0000));
    recorder.drawCircle({44, 25}, 12.3, layerPaint(0x8000AA00));
    auto layer = std::make_shared<OffsetLayer>();
    layer->setPicture(recorder.finish(), {});
    return layer;
  };
  const auto shown = sample(), reference = sample();
  const Offset at{3.3, 2.45};
  RasterSurface parts(120, 60, 2), whole(120, 60, 2);
  auto& canvas = static_cast<CairoCanvas&>(parts.canvas());
  canvas.drawColor(Color(0xFFFFFFFF), BlendMode::src);
  const std::size_t before = imagesMade();
  for (const Rect& clip : {Rect::fromLTWH(0, 0, 120, 8), Rect::fromLTWH(0, 8, 120, 52)}) {
    canvas.save();
    canvas.clipRect(clip, ClipOp::intersect, false);
    canvas.drawLayer(shown, at);
    canvas.restoreToCount(0);
    EXPECT_EQ(imagesMade() - before, clip.top == 0 ? 0u : 1u);
  }
  auto& wholeCanvas = static_cast<CairoCanvas&>(whole.canvas());
  wholeCanvas.drawColor(Color(0xFFFFFFFF), BlendMode::src);
  wholeCanvas.drawLayer(reference, at);
  wholeCanvas.restoreToCount(0);
  EXPECT_TRUE(sameBytes(parts, whole));
}

}  // namespace
}  // namespace ui
