/*
 * Checks the reduction of pictures to the box they are shown in, along two paths that must agree.
 * downsampledToBox() works on a whole bitmap, and its sizes, averages and cuts are checked against
 * known values. RowDownsampler takes the stored rows one at a time, from the top, and finish()
 * ends the run; its result is compared with that of the first path. With an output function it
 * hands over rows that are not yet turned, and the receiver has to apply the orientation.
 */
#include "platform/imagekit/image_downsampler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/imagekit/image_orientation.hpp"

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
  // Expected sizes follow from the scale. For fit, 1080 x 1600 in 300 x 300 is scaled by 300 /
  // 1600, and 1080 x 0.1875 = 202.5 rounds to 203. For fill, 100 x 100 in a 200 x 100 box is not
  // enlarged but cut to the box's 2:1 shape, giving 100 x 50.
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
  // Each result pixel covers 2 x 2 source pixels. The right one averages two opaque and two
  // transparent pixels: alpha is 255 / 2, rounded to 128, and the colour stays pure red because
  // the green has weight 0.
  const auto out = downsampledToBox(source, {2, 1, BoxFit::stretch});
  EXPECT_EQ(out.pixel(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(out.pixel(1, 0), (Rgba{255, 0, 0, 128}));

  // Averaging nine equal pixels must give the same colour back, with no rounding drift.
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
  // The width already fits, so nothing is scaled: the 9 rows are cut to 3, dropping 3 above and 3
  // below, which leaves rows 3 to 5.
  const auto out = downsampledToBox(source, {3, 3, BoxFit::fill});
  ASSERT_EQ(out.height(), 3);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(out.pixel(1, y).r, 255) << y;
}

// The hint limits the longer side. That is enough for fit, but fill needs the shorter side to
// cover the box too: a 2:1 picture limited to 300 would be 300 x 150, too low for a height of 200,
// while 600 gives 600 x 300. Sides of 0 count as 1, hence 2 for the last box.
TEST(ImageDownsampler, AsksCodersForEnoughPixelsToFillTheBox) {
  EXPECT_EQ(decodeSizeHintFor({300, 200, BoxFit::fit}), 300u);
  EXPECT_EQ(decodeSizeHintFor({300, 200, BoxFit::fill}), 600u);
  EXPECT_EQ(decodeSizeHintFor({0, 0, BoxFit::stretch}), 2u);
}

}  // namespace
}  // namespace imagekit

namespace imagekit {
namespace {

// A picture whose every pixel differs, so a wrong turn or a shifted span shows.
Bitmap distinct(int width, int height) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts wrap values above 255 on purpose. Alpha runs from 200 to 249, so a path that
      // weighted colours by alpha differently would show as well.
      bitmap.setPixel(x, y,
                      {static_cast<std::uint8_t>(x * 13 + y), static_cast<std::uint8_t>(y * 7),
                       static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(200 + x % 50)});
    }
  }
  return bitmap;
}

TEST(RowDownsampler, StoredRowsWithAnOrientationGiveTheTurnedPictureBroughtToTheBox) {
  const Bitmap stored = distinct(37, 23);
  const PixelBox boxes[] = {{10, 10, BoxFit::fill},  {30, 12, BoxFit::fill},
                            {9, 20, BoxFit::fit},    {11, 5, BoxFit::stretch},
                            {100, 100, BoxFit::fit}, {37, 23, BoxFit::fill}};
  // The eight EXIF orientations; 5 to 8 swap the sides, so the 37 x 23 picture becomes 23 x 37
  // before it meets the box.
  for (int o = 1; o <= 8; ++o) {
    const auto orientation = static_cast<ImageOrientation>(o);
    for (const PixelBox& box : boxes) {
      SCOPED_TRACE("orientation " + std::to_string(o) + ", box " + std::to_string(box.width) +
                   " x " + std::to_string(box.height) + " fit " +
                   std::to_string(static_cast<int>(box.fit)));
      // The plain way serves as reference: turn the whole picture, then reduce it. The box always
      // refers to the upright picture, though the rows below arrive as stored.
      const Bitmap want = downsampledToBox(applyOrientation(stored, orientation), box);
      RowDownsampler rows(stored.width(), stored.height(), box, orientation);
      EXPECT_EQ(rows.width(), want.width());
      EXPECT_EQ(rows.height(), want.height());
      for (int y = 0; y < stored.height(); ++y) rows.addRow(stored.row(y));
      EXPECT_EQ(std::move(rows).finish(), want);

      // Handed to an output instead, the rows are the result as stored: turned, the same.
      std::vector<std::uint8_t> emitted;
      int count = 0;
      RowDownsampler streamed(stored.width(), stored.height(), box, orientation,
                              [&](std::span<const std::uint8_t> row) {
                                emitted.insert(emitted.end(), row.begin(), row.end());
                                ++count;
                              });
      for (int y = 0; y < stored.height(); ++y) streamed.addRow(stored.row(y));
      // Read before finish(), which consumes the object. These are the sides before turning,
      // unlike width() and height(), which are those of the upright result.
      const int storedWidth = streamed.storedWidth();
      const int storedHeight = streamed.storedHeight();
      std::move(streamed).finish();
      // Stops here on a wrong count, since the bitmap below is built from the emitted bytes and
      // needs exactly that many rows.
      ASSERT_EQ(count, storedHeight);
      EXPECT_EQ(applyOrientation(Bitmap(storedWidth, storedHeight, emitted), orientation), want);
    }
  }
}

TEST(RowDownsampler, AnOutputGetsEveryRowEvenWhenTheSourceEndsEarly) {
  const Bitmap stored = distinct(20, 20);
  for (const PixelBox box : {PixelBox{5, 5, BoxFit::fill}, PixelBox{40, 40, BoxFit::fit}}) {
    int count = 0;
    std::vector<std::uint8_t> last;
    RowDownsampler rows(20, 20, box, ImageOrientation::up, [&](std::span<const std::uint8_t> row) {
      ++count;
      last.assign(row.begin(), row.end());
    });
    // Only 7 of 20 rows arrive. With the 5 x 5 box each result row covers 4 source rows, so the
    // last one, from rows 16 to 19, gets nothing; with the 40 x 40 box the picture keeps its 20
    // rows and the last 13 get nothing. finish() has to hand over the missing ones.
    for (int y = 0; y < 7; ++y) rows.addRow(stored.row(y));
    const int height = rows.storedHeight();
    std::move(rows).finish();
    EXPECT_EQ(count, height);
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](std::uint8_t b) { return b == 0; }))
        << "rows nothing reached are transparent";
  }
}

}  // namespace
}  // namespace imagekit
