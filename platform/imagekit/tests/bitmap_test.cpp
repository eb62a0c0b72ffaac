/*
 * Checks the pixel container and the operations built on it against small hand-computed results.
 * Bitmaps of a few pixels are enough, because each test marks the pixels whose position or value
 * would reveal a mistake. The tests share no state and cover bounds, frame agreement, orientation,
 * Exif parsing and premultiplied conversion.
 */
#include "platform/imagekit/bitmap.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/imagekit/image.hpp"
#include "platform/imagekit/image_orientation.hpp"
#include "platform/imagekit/pixel_conversion.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/runtime/errors.hpp"

namespace imagekit {
namespace {

using namespace testing;

TEST(BitmapTest, ChecksSizesAndIndexes) {
  EXPECT_THROW(Bitmap(0, 4), runtime::ArgumentError);
  EXPECT_THROW(Bitmap(4, -1), runtime::ArgumentError);
  // Four pixels of four bytes need 16, so 15 is one byte short.
  EXPECT_THROW(Bitmap(2, 2, Bytes(15)), runtime::ArgumentError);
  // A width of 2^31 is one more than an int can hold, and the count reported for it is 0.
  EXPECT_EQ(bitmapByteCount(std::uint64_t{1} << 31, 1), 0u);
  EXPECT_EQ(bitmapByteCount(3, 5), 60u);

  Bitmap bitmap(3, 2);
  EXPECT_EQ(bitmap.pixel(2, 1), (Rgba{0, 0, 0, 0}));
  bitmap.setPixel(2, 1, {1, 2, 3, 4});
  // Byte 8 of a row is the red of x = 2, at four bytes a pixel.
  EXPECT_EQ(bitmap.row(1)[8], 1);
  EXPECT_THROW(bitmap.pixel(3, 0), runtime::RangeError);
  EXPECT_THROW(bitmap.pixel(0, -1), runtime::RangeError);
  EXPECT_THROW(bitmap.row(2), runtime::RangeError);
  EXPECT_FALSE(bitmap.isOpaque());
}

TEST(BitmapTest, ImageFramesMustAgree) {
  std::vector<ImageFrame> frames;
  EXPECT_THROW(Image(ImageFormat::gif, frames), runtime::ArgumentError);
  frames.push_back({Bitmap(2, 2), std::chrono::milliseconds(5)});
  // Only the height differs, so that alone must cause the refusal.
  frames.push_back({Bitmap(2, 3), std::chrono::milliseconds(5)});
  EXPECT_THROW(Image(ImageFormat::gif, frames), runtime::ArgumentError);
}

// Where the stored pixel (0, 0) of a 3 x 2 bitmap ends up, and the upright size.
TEST(ImageOrientationTest, TurnsPixelsAsTheTagSays) {
  Bitmap stored(3, 2);
  stored.setPixel(0, 0, {255, 0, 0, 255});
  stored.setPixel(2, 1, {0, 0, 255, 255});
  // No two cases share the same width and position, so swapping two orientations cannot go
  // unnoticed. For `right`, the red corner lands at (1, 0) of a 2 x 3 result and the blue one at
  // (0, 2).
  const struct {
    ImageOrientation orientation;
    int width;
    int x;
    int y;
  } cases[] = {
      {ImageOrientation::up, 3, 0, 0},
      {ImageOrientation::upMirrored, 3, 2, 0},
      {ImageOrientation::down, 3, 2, 1},
      {ImageOrientation::downMirrored, 3, 0, 1},
      {ImageOrientation::leftMirrored, 2, 0, 0},
      {ImageOrientation::right, 2, 1, 0},
      {ImageOrientation::rightMirrored, 2, 1, 2},
      {ImageOrientation::left, 2, 0, 2},
  };
  for (const auto& c : cases) {
    const Bitmap upright = applyOrientation(stored, c.orientation);
    EXPECT_EQ(upright.width(), c.width) << static_cast<int>(c.orientation);
    EXPECT_EQ(upright.pixel(c.x, c.y), (Rgba{255, 0, 0, 255})) << static_cast<int>(c.orientation);
    // The opposite corner goes to the opposite place.
    EXPECT_EQ(upright.pixel(upright.width() - 1 - c.x, upright.height() - 1 - c.y),
              (Rgba{0, 0, 255, 255}))
        << static_cast<int>(c.orientation);
  }
}

TEST(ImageOrientationTest, ReadsTheExifTagInBothByteOrders) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the embedded zero bytes. The directory offset 8 counts from the byte-order
  // mark at byte 6, so the directory starts at byte 14 and the orientation value fills bytes 24
  // and 25.
  const Bytes big = bytesOf("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0"sv);
  const Bytes little =
      bytesOf("Exif\0\0II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x03\0\0\0"sv);
  EXPECT_EQ(exifOrientation(big), ImageOrientation::left);
  EXPECT_EQ(exifOrientation(little), ImageOrientation::down);
  Bytes outOfRange = big;
  outOfRange[25] = 9;
  Bytes badOffset = big;
  // The directory offset becomes 240, far beyond the 28 bytes there are.
  badOffset[13] = 0xf0;
  // Dropping three bytes leaves only the first half of the orientation value.
  Bytes cut(big.begin(), big.end() - 3);
  for (const Bytes& data : {outOfRange, badOffset, cut, bytesOf("Exif\0\0"sv), Bytes{}}) {
    EXPECT_EQ(exifOrientation(data), ImageOrientation::up);
  }
}

TEST(PixelConversionTest, PremultipliesAndBack) {
  Bitmap bitmap(2, 1);
  bitmap.setPixel(0, 0, {255, 128, 0, 128});
  bitmap.setPixel(1, 0, {10, 20, 30, 0});
  const auto words = toPremultipliedArgb32(bitmap);
  // At alpha 128, red 255 becomes 0x80 and green 128 becomes 64.25, stored as 0x40. Going back, 64
  // * 255 / 128 = 127.5 must round up to restore 128.
  EXPECT_EQ(words[0], 0x80804000u);
  EXPECT_EQ(words[1], 0u);
  const Bitmap back = fromPremultipliedArgb32(2, 1, words, 2);
  EXPECT_EQ(back.pixel(0, 0), (Rgba{255, 128, 0, 128}));
  // Zero alpha wipes the colour, so 10, 20, 30 cannot come back.
  EXPECT_EQ(back.pixel(1, 0), (Rgba{0, 0, 0, 0}));
  // One pixel and one padding word per row: with a stride of 2, row 1 starts at word 2.
  const std::vector<std::uint32_t> padded{0xff010203u, 0, 0xff040506u, 0};
  EXPECT_EQ(fromPremultipliedArgb32(1, 2, padded, 2).pixel(0, 1), (Rgba{4, 5, 6, 255}));
  // Two rows of stride 2 need four words and there are two; in the next call the stride is shorter
  // than the row.
  EXPECT_THROW(fromPremultipliedArgb32(2, 2, words, 2), runtime::ArgumentError);
  EXPECT_THROW(fromPremultipliedArgb32(2, 1, words, 1), runtime::ArgumentError);
}

}  // namespace
}  // namespace imagekit
