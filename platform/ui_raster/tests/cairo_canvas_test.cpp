/*
 * Draws small scenes through a Canvas onto in-memory surfaces and compares the pixels read back
 * with colours worked out by hand or with a second rendering. Most scenes start from the White
 * helper, whose ratio of 1 makes logical and device pixels the same, so the coordinates in a test
 * can be checked on paper. Positions are picked well inside or well outside a shape, and a
 * tolerance is given where antialiasing, blur or rounding may shift a channel. Two tests ask for
 * identical pixels instead: a premultiplied picture against its straight form, and a clipped
 * picture replay against the plain list of calls.
 */
#include "platform/ui_raster/cairo_canvas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui/painting/picture.hpp"
#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/text/fixed_text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui {
namespace {

using raster_test::alphaOf;
using raster_test::near;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// The rest of the Paint keeps its defaults; tests that need a stroke, a blur or a blend mode
// change the returned copy.
Paint fill(std::uint32_t argb) {
  Paint p;
  p.color = Color(argb);
  return p;
}

// A white surface of 40x40 logical pixels at ratio 1.
struct White {
  RasterSurface surface{40, 40, 1.0};
  // This refers into the surface above it. Members are initialised in declaration order, so
  // surface has to stay declared first.
  Canvas& canvas = surface.canvas();
  // A new surface is transparent, and src replaces those pixels outright, so later drawing blends
  // with opaque white.
  White() { canvas.drawColor(Color(kWhite), BlendMode::src); }
  std::uint32_t at(double x, double y) const { return surface.pixelAtLogical({x, y}); }
};

TEST(CairoCanvas, FractionalAlphaIsKeptAsAFraction) {
  // Overlays of 3 % and 30 % black over white, as palettes use them.
  struct Case {
    // The expected grey is 255 * (1 - opacity), rounded: 0.03 gives 247.35, so 247, and 0.7 gives
    // 76.5, so 77.
    double opacity;
    int expected;
  } cases[] = {{0.03, 247}, {0.3, 179}, {0.5, 128}, {0.7, 77}};
  for (const auto& c : cases) {
    White w;
    Paint p;
    p.color = Color::fromRGBO(0, 0, 0, c.opacity);
    w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), p);
    // Multiplying by 0x010101 copies the grey into red, green and blue: 247 is 0xF7 and becomes
    // 0xFFF7F7F7.
    std::uint32_t e = 0xFF000000u | (static_cast<std::uint32_t>(c.expected) * 0x010101u);
    EXPECT_TRUE(near(w.at(20, 20), e, 1)) << "opacity " << c.opacity;
  }
}

// The bitmap of a surface is its pixels as pixelAt reads them, unpremultiplied, in RGBA order:
// over nothing, over translucent and opaque paint, at a ratio that gives an odd pixel width.
TEST(CairoCanvas, ABitmapHoldsEveryPixelAsPixelAtReadsIt) {
  // 13.5 * 2 is 27 device pixels across and 7 * 2 is 14 down. The odd width would show up a row
  // length that is assumed to be even or padded.
  RasterSurface surface(13.5, 7, 2.0);
  Canvas& canvas = surface.canvas();
  canvas.drawRect(Rect::fromLTWH(1, 1, 6, 4), fill(0x80FF8000));
  // Overlaps the first rectangle on x 4..7, y 2..5, which gives a colour of its own where both
  // translucent paints lie on each other.
  canvas.drawRect(Rect::fromLTWH(4, 2, 8, 4), fill(0x1A0040FF));
  canvas.drawRect(Rect::fromLTWH(9, 0, 3, 3), fill(kRed));
  const auto bitmap = surface.toBitmap();
  ASSERT_EQ(bitmap->width(), 27);
  ASSERT_EQ(bitmap->height(), 14);
  const auto& rgba = bitmap->pixels();
  std::set<std::uint32_t> seen;
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 27 + static_cast<std::size_t>(x)) * 4;
      // The bitmap stores bytes as R, G, B, A while pixelAt gives 0xAARRGGBB, so alpha, the fourth
      // byte, moves to the top.
      const std::uint32_t argb = static_cast<std::uint32_t>(rgba[i + 3]) << 24 |
                                 static_cast<std::uint32_t>(rgba[i]) << 16 |
                                 static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2];
      // pixelAt takes device pixels, unlike pixelAtLogical. ASSERT stops at the first difference,
      // so a broken conversion does not report all 378 pixels.
      ASSERT_EQ(argb, surface.pixelAt(x, y)) << x << "," << y;
      seen.insert(argb);
    }
  }
  // Nothing, each paint alone, the two translucent ones over each other, and the opaque one.
  EXPECT_GE(seen.size(), 5u);
}

TEST(CairoCanvas, TransformsMoveAndScaleWhatIsDrawn) {
  White w;
  w.canvas.save();
  w.canvas.translate(10, 10);
  // The scale applies inside the translation, so 0..5 lands on 10..20. In the other order the
  // shift would be doubled and the square would cover 20..30, missing (11, 11).
  w.canvas.scale(2, 2);
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 5, 5), fill(kRed));
  w.canvas.restore();
  EXPECT_TRUE(near(w.at(11, 11), kRed));
  EXPECT_TRUE(near(w.at(19.5, 19.5), kRed));
  EXPECT_TRUE(near(w.at(21, 15), kWhite));
  EXPECT_TRUE(near(w.at(9, 15), kWhite));

  // A matrix with a rotation by a quarter turn about the origin, then a shift.
  White r;
  // The rotation is applied to points first and the shift second, so (x, y) goes to (30 - y, x).
  Matrix4 m = Matrix4::translationValues(30, 0);
  m.rotateZ(std::numbers::pi / 2);
  r.canvas.transform(m);
  r.canvas.drawRect(Rect::fromLTWH(0, 0, 10, 5), fill(kBlue));  // lands on x 25..30, y 0..10
  EXPECT_TRUE(near(r.at(27, 8), kBlue));
  EXPECT_TRUE(near(r.at(27, 12), kWhite));
  EXPECT_TRUE(near(r.at(22, 2), kWhite));
}

TEST(CairoCanvas, AZeroScaleHidesDrawingUntilRestoreAndBreaksNothing) {
  White w;
  w.canvas.save();
  // This matrix has no inverse. A cairo context given such a matrix enters an error state that it
  // does not leave, after which nothing more would be drawn, so the canvas must not simply pass it
  // on.
  w.canvas.scale(0, 0);
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kRed));
  // Further transforms and clips under the collapsed matrix must be harmless too, and the restore
  // must undo them along with it.
  w.canvas.translate(5, 5);
  w.canvas.clipRect(Rect::fromLTWH(0, 0, 1, 1));
  w.canvas.restore();
  w.canvas.save();
  // A NaN angle makes the entries of the matrix NaN, the second way to get a transform that cannot
  // be used.
  w.canvas.rotate(std::numeric_limits<double>::quiet_NaN());
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kRed));
  w.canvas.restore();
  // Saves and restores stay paired even while drawing is hidden, so the count is back at its
  // starting value.
  EXPECT_EQ(w.canvas.getSaveCount(), 0);
  // This drawing proves that the canvas still works. The point (2, 2) lies outside it and would be
  // red if one of the hidden rectangles had come through.
  w.canvas.drawRect(Rect::fromLTWH(10, 10, 10, 10), fill(kBlue));
  EXPECT_TRUE(near(w.at(2, 2), kWhite));
  EXPECT_TRUE(near(w.at(15, 15), kBlue));
}

TEST(CairoCanvas, NonFiniteGeometryIsSkipped) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  White w;
  w.canvas.drawRect(Rect::fromLTRB(0, 0, nan, 40), fill(kRed));
  w.canvas.drawCircle({inf, 10}, 5, fill(kRed));
  // A negative radius is finite but describes no circle, and it stands here with the values that
  // are not numbers.
  w.canvas.drawCircle({10, 10}, -5, fill(kRed));
  w.canvas.drawArc(Rect::fromLTWH(0, 0, 40, 40), 0, nan, true, fill(kRed));
  Path p;
  p.moveTo(0, 0);
  p.lineTo(nan, 40);
  p.lineTo(40, 40);
  w.canvas.drawPath(p, fill(kRed));
  w.canvas.drawRRect({Rect::fromLTWH(0, 0, 40, 40), BorderRadius::circular(inf)}, fill(kRed));
  // Were this clip to take effect as an empty one, the blue rectangle below would not appear.
  w.canvas.clipRect(Rect::fromLTRB(nan, 0, 1, 1));
  // Covers the whole surface last, so a blue centre means that none of the calls above stopped the
  // canvas from drawing.
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kBlue));
  EXPECT_TRUE(near(w.at(20, 20), kBlue));
}

TEST(CairoCanvas, ClipsLimitDrawing) {
  {
    White w;
    w.canvas.save();
    // With difference the rectangle is cut out of the drawable area, so red fills everything
    // except 10..30 on both axes.
    w.canvas.clipRect(Rect::fromLTWH(10, 10, 20, 20), ClipOp::difference);
    w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kRed));
    w.canvas.restore();
    EXPECT_TRUE(near(w.at(20, 20), kWhite));
    EXPECT_TRUE(near(w.at(5, 5), kRed));
    w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kBlue));
    EXPECT_TRUE(near(w.at(20, 20), kBlue)) << "restore lifts the clip";
  }
  {
    White w;
    // A radius of 20 on a 40 wide square makes a circle about (20, 20). The corner point (1, 1) is
    // about 27 from that centre, so it is clipped away.
    w.canvas.clipRRect({Rect::fromLTWH(0, 0, 40, 40), BorderRadius::circular(20)});
    w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kRed));
    EXPECT_TRUE(near(w.at(1, 1), kWhite));
    EXPECT_TRUE(near(w.at(20, 20), kRed));
  }
  {
    White w;
    Path triangle;
    // The long side runs along x + y = 40: (5, 5) sums to 10 and is inside, (35, 35) sums to 70
    // and is outside.
    triangle.addPolygon({{0, 0}, {40, 0}, {0, 40}}, true);
    w.canvas.clipPath(triangle);
    w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kRed));
    EXPECT_TRUE(near(w.at(5, 5), kRed));
    EXPECT_TRUE(near(w.at(35, 35), kWhite));
  }
}

TEST(CairoCanvas, RoundedRectanglesHonourEachCorner) {
  White w;
  BorderRadius r = BorderRadius::only({.topLeft = Radius::circular(15),
                                       .topRight = Radius::zero(),
                                       .bottomLeft = Radius::zero(),
                                       .bottomRight = Radius::elliptical(20, 10)});
  // The bottom-right ellipse is centred on (20, 30). At (36, 33) the sum (16/20)² + (3/10)² is
  // 0.73, inside; at (38, 39) it is 1.62, outside. A circular corner of radius 20 would leave (36,
  // 33) out, so that point tells the two shapes apart.
  w.canvas.drawRRect({Rect::fromLTWH(0, 0, 40, 40), r}, fill(kRed));
  EXPECT_TRUE(near(w.at(1, 1), kWhite));    // round top-left
  EXPECT_TRUE(near(w.at(39, 0.5), kRed));   // square top-right
  EXPECT_TRUE(near(w.at(38, 39), kWhite));  // elliptical bottom-right
  EXPECT_TRUE(near(w.at(25, 37), kRed));    // ... 20 wide and 10 high
  EXPECT_TRUE(near(w.at(36, 33), kRed));
  // Radii that do not fit are scaled down together instead of crossing.
  White big;
  // Two radii of 100 have to share a height of 20, so a common factor of 0.1 brings them to 10.
  // The ends become half circles and the corner at (0.5, 0.5) stays white.
  big.canvas.drawRRect({Rect::fromLTWH(0, 0, 40, 20), BorderRadius::circular(100)}, fill(kRed));
  EXPECT_TRUE(near(big.at(20, 10), kRed));
  EXPECT_TRUE(near(big.at(0.5, 0.5), kWhite));

  // drawDRRect leaves the inner shape empty.
  White ring;
  ring.canvas.drawDRRect({Rect::fromLTWH(0, 0, 40, 40), BorderRadius::circular(8)},
                         {Rect::fromLTWH(5, 5, 30, 30), BorderRadius::circular(3)}, fill(kBlue));
  EXPECT_TRUE(near(ring.at(20, 20), kWhite));
  EXPECT_TRUE(near(ring.at(2, 20), kBlue));
}

TEST(CairoCanvas, ArcsStrokeWithRoundCaps) {
  White w;
  Paint p = fill(kRed);
  p.style = PaintingStyle::stroke;
  p.strokeWidth = 4;
  p.strokeCap = StrokeCap::round;
  // A quarter circle from 12 o'clock to 3 o'clock around (20, 20), radius 15.
  w.canvas.drawArc(Rect::fromCenter({20, 20}, 30, 30), -std::numbers::pi / 2, std::numbers::pi / 2,
                   false, p);
  // Angles start at 3 o'clock and grow clockwise because y points down, so the arc runs from (20,
  // 5) to (35, 20). The 4 wide stroke covers 2 on either side of it.
  EXPECT_TRUE(near(w.at(20.5, 5), kRed));
  EXPECT_TRUE(near(w.at(35, 20.5), kRed));
  EXPECT_TRUE(near(w.at(20, 20), kWhite));
  EXPECT_TRUE(near(w.at(5, 20), kWhite));
  // The round cap reaches past the arc's start; a butt cap does not.
  EXPECT_NE(w.at(18.5, 5), kWhite);
  White butt;
  p.strokeCap = StrokeCap::butt;
  butt.canvas.drawArc(Rect::fromCenter({20, 20}, 30, 30), -std::numbers::pi / 2,
                      std::numbers::pi / 2, false, p);
  EXPECT_TRUE(near(butt.at(18.5, 5), kWhite));

  // useCenter fills a pie slice.
  White pie;
  // From angle 0 the slice sweeps a quarter turn clockwise, which is the lower right quadrant.
  // (25, 25) lies in it and (15, 15) is diagonally opposite.
  pie.canvas.drawArc(Rect::fromCenter({20, 20}, 30, 30), 0, std::numbers::pi / 2, true,
                     fill(kBlue));
  EXPECT_TRUE(near(pie.at(25, 25), kBlue));
  EXPECT_TRUE(near(pie.at(15, 15), kWhite));
}

TEST(CairoCanvas, BlendModesActOnlyUnderTheShape) {
  White w;
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 20, 40), fill(kRed));
  Paint in = fill(kBlue);
  // srcIn scales the source by the destination's alpha. In cairo this operator is unbounded and
  // clears the destination outside the shape as well, so the canvas has to confine it; (5, 5) and
  // (35, 35) check that.
  in.blendMode = BlendMode::srcIn;
  w.canvas.drawRect(Rect::fromLTWH(10, 10, 20, 20), in);
  EXPECT_TRUE(near(w.at(15, 15), kBlue));  // blue where there was colour
  EXPECT_TRUE(near(w.at(5, 5), kRed));     // outside the shape: untouched
  EXPECT_TRUE(near(w.at(35, 35), kWhite));
  Paint clear;
  // clear ignores the paint's colour and leaves transparent pixels, so alpha is what gets checked.
  clear.blendMode = BlendMode::clear;
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 5, 5), clear);
  EXPECT_EQ(alphaOf(w.at(2, 2)), 0);
  EXPECT_TRUE(near(w.at(7, 7), kRed));
}

TEST(CairoCanvas, GradientsFillTheirRectangle) {
  White w;
  Paint p;
  // The colours run from left to right across the shader's rectangle. At x 20 the mix is about
  // half and half, which gives 0x80 in both red and blue.
  p.shader = Shader{makeGradient<LinearGradient>({.colors = {Color(kRed), Color(kBlue)}}),
                    Rect::fromLTWH(0, 0, 40, 20)};
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 20), p);
  Paint r;
  r.shader =
      Shader{makeGradient<RadialGradient>({.radius = 0.5, .colors = {Color(kRed), Color(kBlue)}}),
             Rect::fromLTWH(0, 20, 40, 20)};
  w.canvas.drawRect(Rect::fromLTWH(0, 20, 40, 20), r);
  // A pixel is sampled at its centre: 0.5 of 40 is already 1.25 % of the way to blue, about 3 of
  // 255, hence the tolerance.
  EXPECT_TRUE(near(w.at(0, 10), kRed, 8));
  EXPECT_TRUE(near(w.at(39, 10), kBlue, 8));
  EXPECT_TRUE(near(w.at(20, 10), 0xFF800080, 8));
  // The centre of this pixel is about 0.7 away from the gradient's centre, so some blue is already
  // mixed in and the tolerance is wider.
  EXPECT_TRUE(near(w.at(20, 30), kRed, 20));  // centre of the radial one
  EXPECT_TRUE(near(w.at(1, 21), kBlue, 2));   // beyond its radius: the last colour
}

TEST(CairoCanvas, SaveLayerCompositesWithItsOpacity) {
  White w;
  Paint half;
  // Only the alpha of a layer's paint matters here. The bounded layer further down also uses a
  // black paint, and red drawn in it stays red.
  half.color = Color::fromRGBO(0, 0, 0, 0.5);
  w.canvas.saveLayer(std::nullopt, half);
  // Two overlapping opaque rectangles: the layer keeps them from darkening each other.
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 30, 40), fill(0xFF000000));
  w.canvas.drawRect(Rect::fromLTWH(10, 0, 30, 40), fill(0xFF000000));
  // An open layer counts as one save level, and the matching restore is what puts it on the
  // canvas.
  EXPECT_EQ(w.canvas.getSaveCount(), 1);
  w.canvas.restore();
  // Drawn directly at half opacity, the overlap at (20, 20) would keep a quarter of the white,
  // about 0x40. Through the layer it equals the single coverage at (5, 20).
  EXPECT_TRUE(near(w.at(20, 20), 0xFF808080, 2));
  EXPECT_TRUE(near(w.at(5, 20), 0xFF808080, 2));

  // Layer bounds clip what the layer shows.
  White b;
  b.canvas.saveLayer(Rect::fromLTWH(0, 0, 20, 40), fill(0xFF000000));
  b.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), fill(kRed));
  b.canvas.restore();
  EXPECT_TRUE(near(b.at(10, 10), kRed));
  EXPECT_TRUE(near(b.at(30, 10), kWhite));
}

TEST(CairoCanvas, BlurSoftensEdgesOfTheShape) {
  White sharp, soft;
  sharp.canvas.drawRect(Rect::fromLTWH(10, 10, 20, 20), fill(0xFF000000));
  Paint p = fill(0xFF000000);
  // Sigma is the standard deviation of the blur, so the 20 wide square is ten sigma across and its
  // middle stays almost fully black.
  p.maskBlurSigma = 2;
  soft.canvas.drawRect(Rect::fromLTWH(10, 10, 20, 20), p);
  EXPECT_TRUE(near(sharp.at(7, 20), kWhite));
  EXPECT_TRUE(near(soft.at(20, 20), 0xFF000000, 3));
  // 2.5 is 1.25 sigma, where a Gaussian edge still covers about 11 %, so red is near 228. The
  // bounds leave room for a blur that only approximates a Gaussian.
  int outside = raster_test::redOf(soft.at(7.5, 20));  // 2.5 outside the edge
  EXPECT_GT(outside, 180);
  EXPECT_LT(outside, 250);
  int edge = raster_test::redOf(soft.at(10, 20));
  // Exactly on the edge the coverage is one half. The pixel's centre lies 0.5 further in, where it
  // is about 60 % and red about 102, so the tolerance has to be wide.
  EXPECT_NEAR(edge, 128, 30);
  EXPECT_TRUE(near(soft.at(2, 2), kWhite, 1));
}

TEST(CairoCanvas, BoxDecorationWithShadowPaintsThroughTheCanvas) {
  White w;
  BoxDecoration d;
  d.color = Color(kBlue);
  d.borderRadius = BorderRadius::circular(6);
  // The offset moves the shadow 3 down, from y 8..28 to y 11..31 before blurring, so (20, 30) is
  // below the box and still in the shadow.
  d.boxShadow = {BoxShadow{Color(0x80000000), {0, 3}, 6, 0}};
  d.paint(w.canvas, Rect::fromLTWH(8, 8, 24, 20));
  EXPECT_TRUE(near(w.at(20, 18), kBlue));
  std::uint32_t below = w.at(20, 30);  // under the box: the offset shadow
  EXPECT_LT(raster_test::redOf(below), 250);
  EXPECT_TRUE(near(w.at(1, 1), kWhite, 3));
}

TEST(CairoCanvas, ImagesAreScaledAndColourFiltered) {
  std::vector<std::uint8_t> px = {
      255, 0, 0, 255, 0, 0, 255, 255,  // red, blue
      0,   0, 0, 0,   0, 0, 0,   255,  // transparent, black
  };
  auto bitmap = std::make_shared<Bitmap>(2, 2, px);
  White w;
  Paint nearest;
  // Without smoothing each of the four pixels becomes a plain 10x10 block, so one sample in the
  // middle of a block gives its exact colour.
  nearest.filterQuality = FilterQuality::none;
  w.canvas.drawImageRect(bitmap, Rect::fromLTWH(0, 0, 2, 2), Rect::fromLTWH(0, 0, 20, 20), nearest);
  EXPECT_TRUE(near(w.at(5, 5), kRed));
  EXPECT_TRUE(near(w.at(15, 5), kBlue));
  EXPECT_TRUE(near(w.at(5, 15), kWhite));
  EXPECT_TRUE(near(w.at(25, 5), kWhite));  // nothing outside dst

  Paint tinted = nearest;
  // srcIn keeps the picture's alpha and replaces its colour: the red and black pixels both turn
  // green, and the transparent one still shows the white below.
  tinted.colorFilter = ColorFilter{Color(0xFF00FF00), BlendMode::srcIn};
  w.canvas.drawImageRect(bitmap, Rect::fromLTWH(0, 0, 2, 2), Rect::fromLTWH(20, 20, 20, 20),
                         tinted);
  EXPECT_TRUE(near(w.at(25, 25), 0xFF00FF00));
  EXPECT_TRUE(near(w.at(35, 35), 0xFF00FF00));
  EXPECT_TRUE(near(w.at(25, 35), kWhite));

  // Only part of the bitmap (its right column), at half opacity.
  White part;
  Paint faded = nearest;
  faded.color = Color::fromRGBO(0, 0, 0, 0.5);
  // The source rectangle holds one pixel, the blue one at column 1, row 0. Half of it over white
  // leaves red and green at about 127 and blue at 255.
  part.canvas.drawImageRect(bitmap, Rect::fromLTWH(1, 0, 1, 1), Rect::fromLTWH(0, 0, 40, 40),
                            faded);
  EXPECT_TRUE(near(part.at(20, 20), 0xFF7F7FFF, 2));
}

// A picture decoded ready to draw (premultiplied) leaves the pixels its straight form leaves,
// at the ratios the screens have, at fractional places, under clips, faded and filtered, and an
// opaque one copied pixel for pixel as well.
TEST(CairoCanvas, APremultipliedPictureDrawsAsItsStraightForm) {
  constexpr int kSide = 9;
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Opaque, translucent and clear pixels side by side.
      const int a = (x + y) % 4 == 0 ? 0 : (x * y) % 3 == 0 ? 255 : 40 + 23 * x;
      // 200 - 9 * x * y goes below zero, and the cast wraps it modulo 256: x = y = 8 gives -376,
      // stored as 136.
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(25 * y),
                   static_cast<std::uint8_t>(200 - 9 * x * y), static_cast<std::uint8_t>(a)});
    }
  // The same colours with full alpha, for the cases in which straight and premultiplied bytes are
  // equal.
  std::vector<std::uint8_t> opaque = rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  enum class Clip { none, rect, rounded };
  struct Case {
    const char* name;
    double ratio;
    Rect src, dst;
    Clip clip = Clip::none;
    double opacity = 1;
    std::optional<ColorFilter> filter = {};
    FilterQuality quality = FilterQuality::low;
    bool opaque = false;
  } cases[] = {
      {"its own size at ratio 3", 3, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(2, 3, 3, 3)},
      {"scaled at ratio 2.625", 2.625, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(2, 3, 4, 4)},
      {"fractional place", 3, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(1.3, 2.77, 5, 4.5)},
      {"part of it, ratio 2.625", 2.625, Rect::fromLTWH(2, 1, 5, 6),
       Rect::fromLTWH(0.4, 0.2, 8, 9)},
      {"clipped", 3, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(1, 1, 9, 9), Clip::rect},
      {"rounded", 2.625, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(1, 1, 9, 9), Clip::rounded},
      {"faded", 3, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(1.5, 1, 6, 6), Clip::none, 0.5},
      {"nearest",
       2.625,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(1, 1.1, 7, 7),
       Clip::none,
       1,
       {},
       FilterQuality::none},
      {"smooth downscale",
       3,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(1, 1, 1.5, 1.5),
       Clip::none,
       1,
       {},
       FilterQuality::medium},
      {"tinted", 3, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(1, 1, 5, 5), Clip::none, 1,
       ColorFilter{Color(0xC000A0FF), BlendMode::srcIn}},
      // A filter that reads the colours: exact for opaque pixels.
      {"modulated", 2.625, Rect::fromLTWH(0, 0, 9, 9), Rect::fromLTWH(1, 1, 5, 5), Clip::rounded, 1,
       ColorFilter{Color(0xFF80C040), BlendMode::modulate}, FilterQuality::low, true},
      // Opaque pictures a device pixel for a picture pixel, and beside that.
      {"opaque at its own size",
       3,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(2, 1, 3, 3),
       Clip::none,
       1,
       {},
       FilterQuality::low,
       true},
      {"opaque at its own size, clipped",
       3,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(2, 1, 3, 3),
       Clip::rect,
       1,
       {},
       FilterQuality::medium,
       true},
      {"opaque at its own size, rounded",
       3,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(1, 1, 3, 3),
       Clip::rounded,
       1,
       {},
       FilterQuality::low,
       true},
      {"opaque at its own size, faded",
       3,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(1, 2, 3, 3),
       Clip::none,
       0.5,
       {},
       FilterQuality::low,
       true},
      {"opaque part of it past its edge",
       3,
       Rect::fromLTWH(3, 3, 9, 9),
       Rect::fromLTWH(1, 2, 3, 3),
       Clip::none,
       1,
       {},
       FilterQuality::low,
       true},
      {"opaque a third of a pixel off",
       3,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(1, 1.1, 3, 3),
       Clip::rounded,
       1,
       {},
       FilterQuality::low,
       true},
      {"opaque scaled",
       2.625,
       Rect::fromLTWH(0, 0, 9, 9),
       Rect::fromLTWH(0.5, 1, 7, 7),
       Clip::none,
       1,
       {},
       FilterQuality::medium,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Renders one case on a fresh surface, so that two calls differ only in the picture they are
    // given.
    auto draw = [&](const std::shared_ptr<const Bitmap>& picture) {
      auto surface = std::make_unique<RasterSurface>(12, 12, c.ratio);
      Canvas& canvas = surface->canvas();
      // The opaque background keeps the result opaque under ordinary drawing, so turning it back
      // into straight colours in toBitmap loses no precision.
      canvas.drawColor(Color(0xFF336699), BlendMode::src);
      canvas.save();
      // At ratio 3 the left edge falls on device pixel 7.5 and the top on 2.1, so the clip cuts
      // through pixels instead of between them.
      if (c.clip == Clip::rect) canvas.clipRect(Rect::fromLTWH(2.5, 0.7, 5, 8.4));
      if (c.clip == Clip::rounded)
        canvas.clipRRect({Rect::fromLTWH(1, 1, 9, 9), BorderRadius::circular(3)});
      Paint paint;
      // The black is not seen; this colour only carries the opacity.
      paint.color = Color::fromRGBO(0, 0, 0, c.opacity);
      paint.colorFilter = c.filter;
      paint.filterQuality = c.quality;
      canvas.drawImageRect(picture, c.src, c.dst, paint);
      canvas.restore();
      return surface->toBitmap();
    };
    const std::vector<std::uint8_t>& pixels = c.opaque ? opaque : rgba;
    const auto straight = draw(std::make_shared<Bitmap>(kSide, kSide, pixels));
    const auto ready = draw(Bitmap::premultiplied(kSide, kSide, pixels));
    EXPECT_TRUE(straight->pixels() == ready->pixels());
    // Two renderings that both showed nothing would be equal as well, so the result must also
    // differ from a run without a picture.
    EXPECT_FALSE(straight->pixels() == draw(nullptr)->pixels());  // the picture shows
  }
}

TEST(CairoCanvas, DrawsFixedEngineParagraphsInTheirCells) {
  FixedTextEngine engine;
  ParagraphStyle style;
  TextStyle ts;
  ts.fontSize = 16;
  ts.color = Color(0xFF000000);
  auto paragraph = engine.createParagraph(style, {ParagraphRun{"今天", ts}});
  // With unlimited width the text stays on one line, so both cells lie side by side on x 4..36.
  paragraph->layout(kInfinity);
  White w;
  w.canvas.drawParagraph(paragraph, {4, 4});
  // Each grapheme owns a 16-wide cell: ink in both, none past them.
  auto inkIn = [&](double x0, double x1) {
    int dark = 0;
    for (double y = 4; y < 20; y += 1)
      for (double x = x0; x < x1; x += 1) dark += raster_test::redOf(w.at(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(inkIn(4, 20), 10);
  EXPECT_GT(inkIn(20, 36), 10);
  EXPECT_EQ(inkIn(37, 40), 0);
}

TEST(CairoCanvas, ReplaysARecording) {
  RecordingCanvas recording;
  recording.translate(5, 5);
  // The recorded translation is replayed too, so the centre lands on (15, 15).
  recording.drawCircle({10, 10}, 8, fill(kRed));
  White w;
  recording.replay(w.canvas);
  EXPECT_TRUE(near(w.at(15, 15), kRed));
  EXPECT_TRUE(near(w.at(2, 2), kWhite));
}

// A picture replayed under a clip leaves out what lies outside it: whatever the clip, the pixels
// are those of every call issued. Drawings sit just outside and across the clips' edges, under a
// canvas scale and a picture rotation, with strokes, a shadow and italic text whose glyphs
// reach past their boxes.
TEST(CairoCanvas, AReplayUnderAClipLeavesOutOnlyWhatCannotShow) {
  PangoTextEngine engine;
  TextStyle italic;
  italic.fontSize = 18;
  italic.fontStyle = FontStyle::italic;
  italic.color = Color(0xFF202020);
  auto text = engine.createParagraph({}, {ParagraphRun{"fjord Wolf", italic}});
  text->layout(200);
  // One list of calls feeds both recorders, so a difference in the pixels can only come from the
  // way each of them replays.
  auto draw = [&](Canvas& c) {
    c.drawRect(Rect::fromLTWH(2, 2, 10, 10), fill(kRed));
    c.save();
    c.translate(20, 6);
    c.rotate(0.35);
    Paint stroke = fill(kBlue);
    stroke.style = PaintingStyle::stroke;
    // Half of the stroke's width, 1.5, lies outside the rectangle. Bounds taken from the geometry
    // alone would leave out a call whose rim still shows.
    stroke.strokeWidth = 3;
    c.drawRect(Rect::fromLTWH(0, 0, 14, 9), stroke);
    c.restore();
    Path box;
    box.addRect(Rect::fromLTWH(30, 30, 8, 8));
    c.drawShadow(box, Color(0xFF000000), 4, false);
    c.drawParagraph(text, {1, 14});
    c.save();
    c.clipRect(Rect::fromLTWH(0, 0, 20, 20));
    c.drawCircle({30, 30}, 4, fill(kRed));  // outside its own clip
    c.restore();
    c.drawLine({0, 39}, {39, 36}, stroke);
  };
  PictureRecorder recorder;
  draw(recorder);
  const auto picture = recorder.finish();
  RecordingCanvas calls;
  draw(calls);

  // The clips are placed by the drawings' edges. The red square ends at 12, so x 11..13 crosses
  // its edge and x 13..15 just misses it; y 12.5..13.5 lies above the text's box at 14, and the
  // last sliver crosses the lower side of the turned rectangle near y 17.
  const Rect clips[] = {Rect::fromLTWH(0, 0, 40, 40), Rect::fromLTWH(11, 0, 2, 40),
                        Rect::fromLTWH(13, 0, 2, 40), Rect::fromLTWH(0, 12.5, 40, 1),
                        Rect::fromLTWH(28, 28, 3, 3), Rect::fromLTWH(38, 0, 2, 20),
                        Rect::fromLTWH(0, 37, 40, 3), Rect::fromLTWH(24.5, 14, 0.5, 6)};
  for (const Rect& clip : clips) {
    SCOPED_TRACE(clip.toString());
    RasterSurface all(40, 40, 1.5), culled(40, 40, 1.5);
    for (RasterSurface* s : {&all, &culled}) {
      s->canvas().drawColor(Color(kWhite), BlendMode::src);
      // A picture point x lands on 1.4 * x - 6 and y on 1.4 * y - 4, so the surface shows about x
      // 4.3..32.9 and y 2.9..31.4 of the picture.
      s->canvas().translate(-6, -4);
      s->canvas().scale(1.4, 1.4);
      // The last argument turns antialiasing of the clip off.
      s->canvas().clipRect(clip, ClipOp::intersect, false);
    }
    calls.replay(all.canvas());
    picture->replay(culled.canvas());
    // Returns both canvases to their base level before the pixels are read, so that no open level
    // can hold drawing back.
    for (RasterSurface* s : {&all, &culled})
      static_cast<CairoCanvas&>(s->canvas()).restoreToCount(0);
    int differing = 0;
    for (int y = 0; y < all.pixelHeight(); ++y)
      for (int x = 0; x < all.pixelWidth(); ++x)
        differing += all.pixelAt(x, y) != culled.pixelAt(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST(RasterSurface, SizesAndErrors) {
  RasterSurface s(10.5, 4, 3);
  // 10.5 * 3 is 31.5, which becomes 32 whole pixels, so the valid columns are 0 to 31 and column
  // 32 is the first one refused.
  EXPECT_EQ(s.pixelWidth(), 32);
  EXPECT_EQ(s.pixelHeight(), 12);
  EXPECT_EQ(alphaOf(s.pixelAt(0, 0)), 0) << "surfaces start transparent";
  EXPECT_THROW(s.pixelAt(32, 0), runtime::RangeError);
  EXPECT_THROW(s.pixelAt(0, -1), runtime::RangeError);
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Sizes and ratios must be positive, finite numbers. 20000 x 10 has few pixels but a very long
  // side, and 8000 x 8000 at ratio 2 means 16000 x 16000 device pixels, so limits apply after the
  // ratio.
  struct Bad {
    double w, h, ratio;
  } bad[] = {{0, 10, 1},    {10, -1, 1},   {nan, 10, 1},   {10, 10, 0},
             {10, 10, nan}, {1e9, 1e9, 1}, {20000, 10, 1}, {8000, 8000, 2}};
  for (const auto& b : bad)
    EXPECT_THROW(RasterSurface(b.w, b.h, b.ratio), runtime::ArgumentError)
        << b.w << "x" << b.h << "@" << b.ratio;
}

}  // namespace
}  // namespace ui
