// Composition shortcuts of the cairo canvas: a frame's clear held back until something needs it,
// cached layers copied where opaque and skipped where empty. Each must leave the pixels as
// drawing everything in order would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui/text/fixed_text_engine.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui {
namespace {

using raster_test::near;

Paint solid(std::uint32_t argb) {
  Paint p;
  p.color = Color(argb);
  return p;
}

// skip: device pixels not compared.
::testing::AssertionResult samePixels(const RasterSurface& a, const RasterSurface& b,
                                      int tolerance = 0,
                                      const std::function<bool(int, int)>& skip = {}) {
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x)
      if (skip && skip(x, y))
        continue;
      else if (auto r = near(b.pixelAt(x, y), a.pixelAt(x, y), tolerance); !r)
        return r << " at device pixel " << x << "," << y;
  return ::testing::AssertionSuccess();
}

std::shared_ptr<Paragraph> paragraph(const std::string& text) {
  FixedTextEngine engine;
  TextStyle style;
  style.fontSize = 6;
  style.color = Color(0xFF000000);
  auto p = engine.createParagraph(ParagraphStyle{}, {ParagraphRun{text, style}});
  p->layout(30);
  return p;
}

TEST(HeldBackClear, PixelsEqualAClearDrawnAtOnce) {
  using Scene = std::function<void(Canvas&)>;
  struct Case {
    const char* name;
    Scene scene;
  };
  const Case cases[] = {
      {"covered by opaque bands, drawn on before and after",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTRB(0, 0, 40, 10.5), solid(0xFF2040A0));
         c.drawCircle({20, 12}, 4, solid(0x80FF0000));  // over the band's edge and the clear
         c.drawParagraph(paragraph("hi"), {2, 14});
         c.drawRect(Rect::fromLTRB(0, 10.5, 40, 30), solid(0xFFFFFFFF));
         c.drawRRect({Rect::fromLTWH(4, 20, 12, 6), BorderRadius::circular(3)}, solid(0xFF00AA00));
       }},
      {"translucent rectangle, a clip and a saved layer",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTRB(0, 0, 40, 30), solid(0x8000FF00));
         c.save();
         c.clipRect(Rect::fromLTWH(5, 5, 10, 10), ClipOp::intersect, true);
         c.drawRect(Rect::fromLTRB(0, 0, 40, 30), solid(0xFF000000));
         c.restore();
         c.saveLayer(std::nullopt, solid(0x80000000));
         c.drawRect(Rect::fromLTWH(20, 3, 10, 10), solid(0xFFFF0000));
         c.restore();
       }},
      {"a second clear in a colour",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTWH(1, 1, 10, 10), solid(0xFF123456));
         c.drawColor(Color(0x80336699), BlendMode::src);
         c.drawRect(Rect::fromLTWH(4.25, 4.25, 10, 10), solid(0xFFFFFFFF));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Inside a save the clear cannot be held back: drawn at once, the reference.
    RasterSurface atOnce(40, 30, 2.0), heldBack(40, 30, 2.0);
    atOnce.canvas().save();
    atOnce.canvas().drawColor(Color(0xFFF0F0F0), BlendMode::src);
    atOnce.canvas().restore();
    heldBack.canvas().drawColor(Color(0xFFF0F0F0), BlendMode::src);
    c.scene(atOnce.canvas());
    c.scene(heldBack.canvas());
    // Read before the canvas is closed: reading draws what is held back.
    EXPECT_TRUE(samePixels(atOnce, heldBack));
    EXPECT_EQ(heldBack.encodePng(), atOnce.encodePng());
  }
}

// A layer with an opaque card (copied), anti-aliased edges and text (blended) and empty rows.
std::shared_ptr<OffsetLayer> cardLayer(bool markVolatile = false) {
  PictureRecorder recorder;
  recorder.drawRRect({Rect::fromLTWH(1.5, 1.5, 36, 14), BorderRadius::circular(4)},
                     solid(0xFFFFFFFF));
  recorder.drawParagraph(paragraph("card"), {4, 4});
  recorder.drawCircle({30, 24}, 3.5, solid(0x80FF0000));
  auto layer = std::make_shared<OffsetLayer>();
  layer->setPicture(recorder.finish(markVolatile), {0, 0});
  return layer;
}

TEST(LayerTiles, ACachedLayerLooksAsDrawnDirectlyUnderEveryClip) {
  auto background = [](Canvas& c) {
    for (int i = 0; i < 8; ++i)
      c.drawRect(Rect::fromLTWH(i * 5.0, 0, 5, 30), solid(i % 2 ? 0xFF204060 : 0xFFC0A080));
  };
  struct Case {
    const char* name;
    std::function<void(Canvas&)> clip;
    // Device pixels on an anti-aliased clip edge, where a cached picture's pixels are rounded
    // twice (as they always were).
    std::function<bool(int, int)> edge;
  };
  const Case cases[] = {
      {"no clip", [](Canvas&) {}, {}},
      {"whole pixels",
       [](Canvas& c) { c.clipRect(Rect::fromLTWH(0, 5, 40, 20), ClipOp::intersect, false); },
       {}},
      {"anti-aliased edge",
       [](Canvas& c) { c.clipRect(Rect::fromLTWH(0.3, 5.3, 30, 20), ClipOp::intersect, true); },
       [](int x, int y) { return x == 0 || x == 90 || y == 15 || y == 75; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = cardLayer();
    RasterSurface direct(40, 30, 3.0), cached(40, 30, 3.0);
    for (auto* s : {&direct, &cached}) {
      background(s->canvas());
      s->canvas().save();
      c.clip(s->canvas());
    }
    layer->picture()->replay(direct.canvas());
    cached.canvas().drawLayer(layer, {0, 0});
    ASSERT_NE(layer->picture()->rasterCache(), nullptr);
    cached.canvas().restore();
    EXPECT_TRUE(samePixels(direct, cached, 1, c.edge));
    // Inside the card (opaque, copied) the pixels are the card's exactly.
    EXPECT_EQ(cached.pixelAtLogical({20, 10}), 0xFFFFFFFF);
    EXPECT_EQ(cached.pixelAtLogical({12, 28}), direct.pixelAtLogical({12, 28}));  // empty: kept
  }
}

TEST(LayerTiles, APictureReplacedBeforeItWasEverDrawnIsCachedOnceDrawnTwice) {
  // Marked volatile (its predecessor was never composited): the first draw is direct, and a
  // picture that is drawn again is no longer changing every frame.
  auto layer = cardLayer(/*markVolatile=*/true);
  ASSERT_TRUE(layer->picture()->isVolatile());
  RasterSurface surface(40, 30, 2.0);
  surface.canvas().drawLayer(layer, {0, 0});
  EXPECT_EQ(layer->picture()->rasterCache(), nullptr);
  surface.canvas().drawLayer(layer, {0, 0});
  EXPECT_NE(layer->picture()->rasterCache(), nullptr);
}

}  // namespace
}  // namespace ui
