#include "platform/imagekit/image_downsampler.hpp"

#include <gtest/gtest.h>

namespace imagekit {
namespace {

Bitmap filled(int width, int height, Rgba colour) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  }
  return bitmap;
}

TEST(ImageDownsampler, MakesThePixelsTheBoxNeedsAndNeverMore) {
  struct Case {
    const char* name;
    int width, height;
    PixelBox box;
    int expectWidth, expectHeight;
  };
  const Case cases[] = {
      {"fill: a poster for a wide card is cut to the card",
       1080,
       1600,
       {1014, 474, BoxFit::fill},
       1014,
       474},
      {"fill: a cover made the box's size", 300, 400, {78, 102, BoxFit::fill}, 78, 102},
      {"fill: smaller than the box, only cut to its shape",
       100,
       100,
       {200, 100, BoxFit::fill},
       100,
       50},
      {"fill: already the box", 90, 90, {90, 90, BoxFit::fill}, 90, 90},
      {"fit: the longer side fits", 1080, 1600, {300, 300, BoxFit::fit}, 203, 300},
      {"fit: small pictures stay", 40, 20, {300, 300, BoxFit::fit}, 40, 20},
      {"stretch: each side down to the box", 600, 600, {120, 60, BoxFit::stretch}, 120, 60},
      {"stretch: no side grows", 50, 600, {120, 60, BoxFit::stretch}, 50, 60},
      {"a box side below one counts as one", 10, 10, {0, -3, BoxFit::stretch}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = downsampledToBox(Bitmap(c.width, c.height), c.box);
    EXPECT_EQ(out.width(), c.expectWidth);
    EXPECT_EQ(out.height(), c.expectHeight);
  }
}

TEST(ImageDownsampler, AveragesTheSourceWeightedByAlpha) {
  // Left half opaque red, right half transparent green: half size keeps red where it was, and
  // the transparent green does not tint the edge column.
  Bitmap source(4, 2);
  for (int y = 0; y < 2; ++y) {
    source.setPixel(0, y, {255, 0, 0, 255});
    source.setPixel(1, y, {255, 0, 0, 255});
    source.setPixel(2, y, {255, 0, 0, 255});
    source.setPixel(3, y, {0, 255, 0, 0});
  }
  const auto out = downsampledToBox(source, {2, 1, BoxFit::stretch});
  EXPECT_EQ(out.pixel(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(out.pixel(1, 0), (Rgba{255, 0, 0, 128}));

  const auto grey = downsampledToBox(filled(9, 9, {10, 20, 30, 255}), {3, 3, BoxFit::fill});
  EXPECT_EQ(grey.pixel(1, 1), (Rgba{10, 20, 30, 255}));
}

TEST(ImageDownsampler, FillKeepsTheCentreTheBoxShows) {
  // A tall picture, top third black, middle white, bottom black: a square box shows the middle.
  Bitmap source(3, 9);
  for (int y = 0; y < 9; ++y) {
    const std::uint8_t v = (y >= 3 && y < 6) ? 255 : 0;
    for (int x = 0; x < 3; ++x) source.setPixel(x, y, {v, v, v, 255});
  }
  const auto out = downsampledToBox(source, {3, 3, BoxFit::fill});
  ASSERT_EQ(out.height(), 3);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(out.pixel(1, y).r, 255) << y;
}

TEST(ImageDownsampler, AsksCodersForEnoughPixelsToFillTheBox) {
  EXPECT_EQ(decodeSizeHintFor({300, 200, BoxFit::fit}), 300u);
  EXPECT_EQ(decodeSizeHintFor({300, 200, BoxFit::fill}), 600u);
  EXPECT_EQ(decodeSizeHintFor({0, 0, BoxFit::stretch}), 2u);
}

}  // namespace
}  // namespace imagekit
