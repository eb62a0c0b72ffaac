// Sweep gradients, which cairo lacks and the canvas builds from a mesh, and the blur styles of a
// mask blur.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/painting/gradient.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/tests/raster_test_support.hpp"

namespace ui {
namespace {

using raster_test::near;
using raster_test::redOf;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr double kPi = std::numbers::pi;

struct White {
  RasterSurface surface{40, 40, 1.0};
  Canvas& canvas = surface.canvas();
  White() { canvas.drawColor(Color(kWhite), BlendMode::src); }
  std::uint32_t at(double x, double y) const { return surface.pixelAtLogical({x, y}); }
};

// The pixel at `radius` from the centre (20, 20) at an angle (radians, clockwise from right).
std::uint32_t around(const White& w, double angle, double radius = 14) {
  return w.at(20 + radius * std::cos(angle), 20 + radius * std::sin(angle));
}

void fillWithSweep(White& w, SweepGradient::Args args) {
  Paint p;
  p.shader = Shader{makeGradient<SweepGradient>(std::move(args)), Rect::fromLTWH(0, 0, 40, 40)};
  w.canvas.drawRect(Rect::fromLTWH(0, 0, 40, 40), p);
}

TEST(SweepGradient, ColoursRunClockwiseFromTheStartAngle) {
  White w;
  fillWithSweep(w, {.colors = {Color(kRed), Color(kBlue)}});
  // A quarter of the way round (pointing down, since y grows downwards): a quarter blue.
  EXPECT_TRUE(near(around(w, kPi / 2), 0xFFBF0040, 6));
  EXPECT_TRUE(near(around(w, kPi), 0xFF800080, 6));
  EXPECT_TRUE(near(around(w, 1.5 * kPi), 0xFF4000BF, 6));
  EXPECT_TRUE(near(around(w, 0.02), kRed, 6));
  EXPECT_TRUE(near(around(w, -0.02), kBlue, 6));
  // The colour depends on the angle only.
  EXPECT_TRUE(near(around(w, kPi, 4), around(w, kPi, 18), 4));
}

TEST(SweepGradient, TileModesDecideOutsideTheArc) {
  struct Case {
    TileMode mode;
    std::uint32_t beyond;  // at three quarters round, the arc covering only the first half
  } cases[] = {
      {TileMode::clamp, kBlue},
      {TileMode::decal, kWhite},
      {TileMode::repeated, 0xFF800080},  // half-way through the second copy
      {TileMode::mirror, 0xFF800080},
  };
  for (const auto& c : cases) {
    White w;
    fillWithSweep(w, {.startAngle = 0,
                      .endAngle = kPi,
                      .colors = {Color(kRed), Color(kBlue)},
                      .tileMode = c.mode});
    EXPECT_TRUE(near(around(w, kPi / 2), 0xFF800080, 6)) << static_cast<int>(c.mode);
    EXPECT_TRUE(near(around(w, 1.5 * kPi), c.beyond, 6)) << static_cast<int>(c.mode);
  }
  // Mirrored, the second copy runs back: just past the seam it is blue, not red.
  White m;
  fillWithSweep(m, {.startAngle = 0,
                    .endAngle = kPi,
                    .colors = {Color(kRed), Color(kBlue)},
                    .tileMode = TileMode::mirror});
  EXPECT_TRUE(near(around(m, kPi + 0.05), kBlue, 12));
  // Hard stops stay hard.
  White s;
  fillWithSweep(s, {.colors = {Color(kRed), Color(kRed), Color(kBlue), Color(kBlue)},
                    .stops = {0, 0.5, 0.5, 1}});
  EXPECT_TRUE(near(around(s, kPi - 0.08), kRed, 4));
  EXPECT_TRUE(near(around(s, kPi + 0.08), kBlue, 4));
}

TEST(SweepGradient, OneTooBigToComputePixelByPixelComesCloseFromAMesh) {
  RasterSurface big(2100, 2100, 1.0);
  Paint p;
  p.shader = Shader{makeGradient<SweepGradient>({.colors = {Color(kRed), Color(kBlue)}}),
                    Rect::fromLTWH(0, 0, 2100, 2100)};
  big.canvas().drawRect(Rect::fromLTWH(0, 0, 2100, 2100), p);
  auto at = [&](double angle) {
    return big.pixelAtLogical({1050 + 900 * std::cos(angle), 1050 + 900 * std::sin(angle)});
  };
  EXPECT_TRUE(near(at(kPi / 2), 0xFFBF0040, 8));
  EXPECT_TRUE(near(at(kPi), 0xFF800080, 8));
  EXPECT_TRUE(near(at(0.05), kRed, 8));
  EXPECT_TRUE(near(big.pixelAt(2099, 0), kBlue, 40));  // the corners are covered too
}

TEST(SweepGradient, DegenerateArcsPaintOneColourAndNothingCrashes) {
  for (auto [start, end] :
       {std::pair{1.0, 1.0}, {2.0, 1.0}, {0.0, std::nan("")}, {-INFINITY, 1.0}}) {
    White w;
    fillWithSweep(w, {.startAngle = start, .endAngle = end, .colors = {Color(kRed), Color(kBlue)}});
    EXPECT_TRUE(near(w.at(30, 30), kBlue, 2));
  }
  EXPECT_TRUE(makeGradient<SweepGradient>({.colors = {Color(kRed)}})
                  ->equals(SweepGradient({.colors = {Color(kRed)}})));
  EXPECT_FALSE(makeGradient<SweepGradient>({.colors = {Color(kRed)}})
                   ->equals(SweepGradient({.endAngle = 1, .colors = {Color(kRed)}})));
}

TEST(BlurStyle, DecidesWhereTheBlurOfAShapeShows) {
  struct Case {
    BlurStyle style;
    std::uint32_t inside;  // deep inside the square
    bool softOutside;      // 2.5 beyond its edge
  } cases[] = {
      {BlurStyle::normal, kBlack, true},
      {BlurStyle::solid, kBlack, true},
      {BlurStyle::outer, kWhite, true},
      {BlurStyle::inner, kBlack, false},
  };
  for (const auto& c : cases) {
    White w;
    Paint p;
    p.color = Color(kBlack);
    p.maskBlurSigma = 2;
    p.maskBlurStyle = c.style;
    w.canvas.drawRect(Rect::fromLTWH(10, 10, 20, 20), p);
    int s = static_cast<int>(c.style);
    EXPECT_TRUE(near(w.at(20, 20), c.inside, 3)) << s;
    int outside = redOf(w.at(7.5, 20));
    if (c.softOutside) {
      EXPECT_LT(outside, 250) << s;
    } else {
      EXPECT_EQ(outside, 255) << s;
    }
    // Just inside the edge a sharp style is fully dark; a blurred one is not.
    int justInside = redOf(w.at(10.5, 20));
    if (c.style == BlurStyle::solid) {
      EXPECT_LT(justInside, 5) << s;
    }
    if (c.style == BlurStyle::normal || c.style == BlurStyle::inner) {
      EXPECT_GT(justInside, 40) << s;
    }
  }
}

TEST(BlurStyle, BoxShadowsHandTheirStyleToThePaint) {
  White w;
  BoxDecoration d;
  d.boxShadow = {BoxShadow{Color(kBlack), {0, 0}, 6, 0, BlurStyle::outer}};
  d.paint(w.canvas, Rect::fromLTWH(10, 10, 20, 20));
  EXPECT_TRUE(near(w.at(20, 20), kWhite, 3));  // an outer shadow leaves the box itself clear
  EXPECT_LT(redOf(w.at(8, 20)), 250);
}

}  // namespace
}  // namespace ui
