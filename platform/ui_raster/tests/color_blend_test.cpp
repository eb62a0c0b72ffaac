/*
 * Checks the colour arithmetic and the blur of the rasteriser directly on values and byte buffers,
 * without a canvas. Blending runs through a table of source, destination and expected result in
 * straight alpha. The blur tests build an opaque white square in a premultiplied buffer, blur it
 * in place and look at its alpha: how much is left, how far it spreads, and whether the margin
 * given by gaussianBlurReach is enough.
 */
#include "platform/ui_raster/color_blend.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui_raster/blur.hpp"

namespace ui {
namespace {

TEST(ColorBlend, PorterDuffAndSeparableModes) {
  const Color red(0xFFFF0000), halfBlue(0x800000FF), clear(0x00000000);
  struct Case {
    Color src, dst;
    BlendMode mode;
    // Results are unpremultiplied, so lowering the alpha leaves the colour bytes alone: srcOut
    // keeps 1 - 128/255 of the red and gives 0x7FFF0000. For srcOver the same share of red remains
    // under the blue, 0x7F beside 0x80. multiply gives 128 * 128 / 255 = 64, screen 128 + 128 - 64
    // = 192, and plus stops 0x80 + 0x90 at 0xFF.
    std::uint32_t expected;
  } cases[] = {
      {red, halfBlue, BlendMode::src, 0xFFFF0000},
      {red, halfBlue, BlendMode::dst, 0x800000FF},
      {halfBlue, red, BlendMode::srcOver, 0xFF7F0080},
      {halfBlue, red, BlendMode::dstOver, 0xFFFF0000},
      {red, halfBlue, BlendMode::srcIn, 0x80FF0000},
      {red, clear, BlendMode::srcIn, 0x00000000},
      {red, halfBlue, BlendMode::dstIn, 0x800000FF},
      {red, halfBlue, BlendMode::srcOut, 0x7FFF0000},
      {halfBlue, red, BlendMode::dstOut, 0x7FFF0000},
      {red, halfBlue, BlendMode::srcATop, 0x80FF0000},
      {red, halfBlue, BlendMode::clear, 0x00000000},
      {Color(0xFF808080), Color(0xFF808080), BlendMode::multiply, 0xFF404040},
      {Color(0xFF808080), Color(0xFF808080), BlendMode::screen, 0xFFC0C0C0},
      {Color(0xFF800000), Color(0xFF900000), BlendMode::plus, 0xFFFF0000},
      {Color(0xFF808080), Color(0xFF808080), BlendMode::modulate, 0xFF404040},
  };
  for (const auto& c : cases) {
    Color out = raster::blendColors(c.src, c.dst, c.mode);
    // One step of difference per channel is allowed for rounding.
    auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
    Color e(c.expected);
    EXPECT_TRUE(diff(out.alpha(), e.alpha()) <= 1 && diff(out.red(), e.red()) <= 1 &&
                diff(out.green(), e.green()) <= 1 && diff(out.blue(), e.blue()) <= 1)
        << static_cast<int>(c.mode) << ": " << out.toString() << " vs " << e.toString();
  }
}

TEST(Blur, SpreadsAPointAndKeepsItsMass) {
  const int w = 41, h = 41, stride = w * 4;
  std::vector<unsigned char> px(static_cast<std::size_t>(stride * h), 0);
  // A 5x5 opaque white square in the middle.
  for (int y = 18; y < 23; ++y)
    for (int x = 18; x < 23; ++x)
      for (int c = 0; c < 4; ++c) px[static_cast<std::size_t>(y * stride + x * 4 + c)] = 255;
  // Adds up the alpha bytes. On a little-endian machine cairo's ARGB32 pixels lie in memory as B,
  // G, R, A, so alpha is at offset 3.
  auto sum = [&] {
    long s = 0;
    for (int i = 3; i < stride * h; i += 4) s += px[static_cast<std::size_t>(i)];
    return s;
  };
  long before = sum();
  raster::gaussianBlurArgb32(px.data(), w, h, stride, 3);
  // The sum starts at 25 * 255 = 6375 and may drift by 3 %, about 191, through rounding. The
  // square is 18 pixels, or six sigma, from the border, so hardly anything can be lost there.
  EXPECT_NEAR(static_cast<double>(sum()), static_cast<double>(before), before * 0.03);
  // The square is narrower than the blur, so even its middle falls below full alpha, while (26,
  // 20), four pixels outside it, gains some.
  EXPECT_LT(px[static_cast<std::size_t>(20 * stride + 20 * 4 + 3)], 255);
  EXPECT_GT(px[static_cast<std::size_t>(20 * stride + 26 * 4 + 3)], 0);
  EXPECT_EQ(px[static_cast<std::size_t>(0 * stride + 0 * 4 + 3)], 0);
  // Premultiplied colour never exceeds alpha.
  for (int i = 0; i < stride * h; i += 4)
    ASSERT_LE(px[static_cast<std::size_t>(i)], px[static_cast<std::size_t>(i + 3)]);
  // This call and the next pass by returning: one has an enormous sigma, the other no buffer.
  raster::gaussianBlurArgb32(px.data(), w, h, stride, 1e9);  // clamped, no overflow
  raster::gaussianBlurArgb32(nullptr, w, h, stride, 3);
}

TEST(Blur, AMarginOfItsReachGivesThePixelsOfAnyWiderOne) {
  // An opaque 12 x 12 square blurred with room of twice the reach, and again with room of just
  // the reach: the smaller buffer holds the same pixels, and beyond the reach all is clear.
  for (const double sigma : {1.0, 2.0, 9.5, 31.0}) {
    SCOPED_TRACE(sigma);
    // The number of pixels the blur can spread beyond a shape, which lets a caller size its buffer
    // before blurring.
    const int reach = raster::gaussianBlurReach(sigma);
    EXPECT_GT(reach, 0);
    const auto blurredSquare = [](int margin, double s) {
      const int side = 12 + 2 * margin;
      std::vector<unsigned char> px(static_cast<std::size_t>(side * side * 4), 0);
      for (int y = margin; y < margin + 12; ++y)
        for (int x = margin; x < margin + 12; ++x)
          for (int c = 0; c < 4; ++c) px[static_cast<std::size_t>((y * side + x) * 4 + c)] = 255;
      raster::gaussianBlurArgb32(px.data(), side, side, side * 4, s);
      return px;
    };
    const auto wide = blurredSquare(2 * reach, sigma);
    const auto tight = blurredSquare(reach, sigma);
    const int wideSide = 12 + 4 * reach;
    const int tightSide = 12 + 2 * reach;
    for (int y = 0; y < wideSide; ++y) {
      for (int x = 0; x < wideSide; ++x) {
        const unsigned char a = wide[static_cast<std::size_t>((y * wideSide + x) * 4 + 3)];
        // The square starts at 2 * reach in the wide buffer and at reach in the tight one, so
        // subtracting reach lines them up. With a reach of 3, wide pixel (6, 6) is tight pixel (3,
        // 3).
        const int tx = x - reach;
        const int ty = y - reach;
        if (tx < 0 || ty < 0 || tx >= tightSide || ty >= tightSide) {
          ASSERT_EQ(a, 0) << x << ", " << y;
        } else {
          ASSERT_EQ(a, tight[static_cast<std::size_t>((ty * tightSide + tx) * 4 + 3)])
              << x << ", " << y;
        }
      }
    }
  }
  // A sigma this small spreads nothing, so no margin is needed.
  EXPECT_EQ(raster::gaussianBlurReach(0.01), 0);
}

}  // namespace
}  // namespace ui
