// Renders a small scene with real Chinese text to a PNG file and checks what it shows.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>

#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui {
namespace {

using raster_test::near;
using raster_test::redOf;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGreen = 0xFF00A52A;
constexpr std::uint32_t kGrey = 0xFFC5C5C5;

// A 4x4 checker of magenta and yellow.
std::shared_ptr<const Bitmap> checker() {
  // Integer division groups the pixels in 2x2 blocks: (0,0) gives 0 and is magenta, (2,0) gives 1
  // and is yellow, (2,2) gives 2 and is magenta again. Bytes go in as red, green, blue, alpha.
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool m = (x / 2 + y / 2) % 2 == 0;
      px.insert(px.end(), {255, static_cast<std::uint8_t>(m ? 0 : 255),
                           static_cast<std::uint8_t>(m ? 255 : 0), 255});
    }
  return std::make_shared<Bitmap>(4, 4, std::move(px));
}

// The fixed coordinates here are logical and are repeated in the test's pixel checks, so moving a
// shape means moving its checks too. The test lays the title out before painting it.
struct Scene {
  std::shared_ptr<Paragraph> title;
  void paint(Canvas& c) const {
    c.drawColor(Color(kWhite), BlendMode::src);
    BoxDecoration box;
    box.gradient = makeGradient<LinearGradient>({.colors = {Color(0xFFFF5757), Color(0xFF2384E8)}});
    box.borderRadius = BorderRadius::circular(12);
    box.boxShadow = {BoxShadow{Color::fromRGBO(0, 0, 0, 0.3), {0, 2}, 6, 0}};
    box.paint(c, Rect::fromLTWH(10, 10, 100, 50));

    Paint arc;
    arc.color = Color(kGreen);
    arc.style = PaintingStyle::stroke;
    arc.strokeWidth = 6;
    arc.strokeCap = StrokeCap::round;
    // Starts at the left end (130, 35), runs over the top (155, 10) and the right (180, 35), and
    // stops 0.2 pi further on, near (175.2, 49.7). The lower left stays open.
    c.drawArc(Rect::fromLTWH(130, 10, 50, 50), -std::numbers::pi, 1.2 * std::numbers::pi, false,
              arc);
    Paint dot;
    dot.color = Color(kGrey);
    c.drawCircle({155, 35}, 4, dot);

    c.drawImageRect(checker(), Rect::fromLTWH(0, 0, 4, 4), Rect::fromLTWH(196, 10, 32, 32),
                    Paint{});
    c.drawParagraph(title, {10, 76});
  }
};

TEST(RasterScene, RendersCjkTextGradientArcAndBitmapToPng) {
  PangoTextEngine engine;
  TextStyle style;
  style.fontSize = 20;
  style.fontWeight = FontWeight::w500;
  style.color = Color(0xFF191919);
  style.fontFamilyFallback = std::vector<std::string>{"PingFang SC"};
  auto title = engine.createParagraph({}, {ParagraphRun{"今天 更早", style}});
  // Unbounded width keeps the text on one line, so longestLine is the width of the whole string.
  title->layout(kInfinity);

  // Laid-out width: four ideographs of one em each and a space.
  EXPECT_GT(title->longestLine(), 4 * 20.0);
  EXPECT_LT(title->longestLine(), 4 * 20.0 + 12);
  // Index 2 is the space and is skipped. Indices count characters, not UTF-8 bytes, of which each
  // ideograph takes three.
  for (int i : {0, 1, 3, 4})
    EXPECT_NEAR(title->getBoxesForRange(i, i + 1).at(0).rect.width(), 20, 0.5) << i;

  // At scale 2 this is 480 x 220 device pixels, the size expected of the decoded file below.
  RasterSurface surface(240, 110, 2.0);
  Scene{title}.paint(surface.canvas());
  auto at = [&](double x, double y) { return surface.pixelAtLogical({x, y}); };

  // The gradient box: red at its left end, blue at its right, rounded corners left white.
  EXPECT_GT(redOf(at(14, 35)), 230);
  // x = 14 lies 4% of the way across the box, where blue has only risen from 87 to about 93; at x
  // = 106, 96% across, it is about 226.
  EXPECT_LT(raster_test::blueOf(at(14, 35)), 120);
  EXPECT_GT(raster_test::blueOf(at(106, 35)), 210);
  // The corner's arc has its centre at (22, 22) and radius 12, while this point is about 16.3
  // away, so it is outside the box. The tolerance leaves room for a little shadow.
  EXPECT_TRUE(near(at(10.5, 10.5), kWhite, 12));
  EXPECT_TRUE(near(at(10.5, 30), at(11, 30), 40)) << "box edge is inside the box";
  EXPECT_LT(redOf(at(60, 62.5)), 250) << "the shadow shows below the box";

  // The arc: top of the circle is on it, the centre and the open lower left are not.
  EXPECT_TRUE(near(at(155, 10), kGreen, 4));
  EXPECT_TRUE(near(at(180, 35), kGreen, 4));
  EXPECT_TRUE(near(at(155, 35), kGrey, 4));
  // This point is about 25 from the centre, on the circle itself but in the part the sweep leaves
  // out, so a full circle would fail here.
  EXPECT_TRUE(near(at(147, 59), kWhite, 4));
  // Past its end (at 0.2 turn) only the round cap covers.
  EXPECT_TRUE(near(at(174, 51.3), kGreen, 40));

  // The bitmap, scaled 8x: magenta at the top left, yellow beside it.
  EXPECT_TRUE(near(at(200, 14), 0xFFFF00FF, 2));
  // Each source pixel covers 8 units, so x = 216 is 20 / 8 = 2.5 source pixels in: the middle of
  // column 2, the first yellow one.
  EXPECT_TRUE(near(at(216, 14), 0xFFFFFF00, 2));

  // Ink in each glyph's box, none right of the text.
  auto ink = [&](double x0, double x1) {
    // Half-unit steps visit each device pixel once at scale 2. The text's red is 0x19, so a count
    // below 100 takes in solid strokes and leaves out faint edges.
    int dark = 0;
    for (double y = 76; y < 76 + title->height(); y += 0.5)
      for (double x = x0; x < x1; x += 0.5) dark += redOf(at(x, y)) < 100;
    return dark;
  };
  for (int i : {0, 1, 3, 4}) {
    Rect r = title->getBoxesForRange(i, i + 1).at(0).rect.shift({10, 76});
    EXPECT_GT(ink(r.left, r.right), 20) << "glyph " << i;
  }
  // The strip ends at x = 200 and starts at y = 76, below the other shapes, so any dark pixel in
  // it would come from the text.
  EXPECT_EQ(ink(10 + title->longestLine() + 2, 200), 0);

  raster_test::TempDir dir;
  std::string path = (dir.path() / "scene.png").string();
  surface.writePng(path);
  if (const char* keep = std::getenv("UI_RASTER_SCENE_PNG")) surface.writePng(keep);

  std::ifstream file(path, std::ios::binary);
  char magic[8] = {};
  file.read(magic, 8);
  EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  cairo_surface_t* decoded = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(decoded), 480);
  EXPECT_EQ(cairo_image_surface_get_height(decoded), 220);
  const unsigned char* data = cairo_image_surface_get_data(decoded);
  std::uint32_t px;
  // Device pixel (310, 20) is the logical point times 2. Rows are found by stride and pixels by 4
  // bytes; memcpy reads the 32-bit value without casting the byte pointer.
  std::memcpy(&px, data + 20 * cairo_image_surface_get_stride(decoded) + 310 * 4,
              4);  // logical (155, 10)
  EXPECT_TRUE(near(px, surface.pixelAt(310, 20), 1));
  cairo_surface_destroy(decoded);
}

TEST(RasterScene, RenderToPngWritesTheFileOrSaysWhyNot) {
  raster_test::TempDir dir;
  std::string path = (dir.path() / "dot.png").string();
  renderToPng(
      20, 10, 3.0,
      [](Canvas& c) {
        c.drawColor(Color(0xFF000000), BlendMode::src);
        c.saveLayer(std::nullopt, Paint{});  // left open: still reaches the file
        Paint p;
        p.color = Color(0xFFFFFFFF);
        c.drawCircle({10, 5}, 3, p);
      },
      path);
  cairo_surface_t* decoded = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(decoded), 60);
  EXPECT_EQ(cairo_image_surface_get_height(decoded), 30);
  std::uint32_t centre;
  std::memcpy(
      &centre,
      cairo_image_surface_get_data(decoded) + 15 * cairo_image_surface_get_stride(decoded) + 30 * 4,
      4);
  // Device pixel (30, 15) is logical (10, 5) at scale 3, the dot's centre. The dot exists only in
  // the open layer, so black here would mean the layer was never merged.
  EXPECT_EQ(centre, 0xFFFFFFFFu);
  cairo_surface_destroy(decoded);

  // Two ways a path can be unwritable: its parent folder does not exist, or, below, the path names
  // a folder.
  EXPECT_THROW(renderToPng(10, 10, 1, nullptr, (dir.path() / "missing" / "x.png").string()),
               RasterIoError);
  EXPECT_THROW(renderToPng(10, 10, 1, nullptr, dir.path().string()), RasterIoError);
}

}  // namespace
}  // namespace ui
