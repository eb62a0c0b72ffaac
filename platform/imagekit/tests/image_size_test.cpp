/*
 * Checks that the size read from a file's header is the one a full decode gives, and that headers
 * which are cut short, damaged or of other formats give no size. The decoders serve as reference,
 * so the expected sizes are not written down a second time. Besides the size, the result says
 * whether the picture may be animated and whether it is progressive.
 */
#include "platform/imagekit/image_size.hpp"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <string>

#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace imagekit {
namespace {

using testing::Bytes;

TEST(ImageSizeTest, ReadsTheSizeTheCodersDecodeFromTheHeaderAlone) {
  // 17 x 9 is no multiple of a JPEG block, so a size rounded up to whole blocks would show. The
  // sides differ, so a missed quarter turn, which makes it 9 x 17, shows too.
  const Bytes rgb(17 * 9 * 3, 128);
  testing::GifLayout layout;
  layout.width = 5;
  layout.height = 4;
  layout.palette = {{0, 0, 0, 255}, {255, 255, 255, 255}};
  testing::GifFrame frame;
  frame.width = 5;
  frame.height = 4;
  frame.indices = Bytes(20, 1);
  layout.frames = {frame};
  const Bytes gif = testing::gifFile(layout);
  const Bytes webp = WebPCoder().encode(testing::patternBitmap(13, 6), ImageFormat::webP, {});
  const struct {
    const char* name;
    Bytes data;
    bool progressive;
  } cases[] = {
      {"png", testing::solidPng(31, 7, {1, 2, 3, 255}), false},
      {"jpeg", testing::jpegFile(17, 9, JCS_RGB, 3, rgb), false},
      {"progressive jpeg", testing::jpegFile(17, 9, JCS_RGB, 3, rgb, std::nullopt, true), true},
      {"jpeg turned upright", testing::jpegFile(17, 9, JCS_RGB, 3, rgb, 6), false},
      {"progressive jpeg turned upright", testing::jpegFile(17, 9, JCS_RGB, 3, rgb, 6, true), true},
      {"jpeg turned over", testing::jpegFile(17, 9, JCS_RGB, 3, rgb, 3), false},
      {"gif", gif, false},
      {"webp", webp, false},
      {"animated webp",
       testing::animatedWebP({testing::patternBitmap(6, 3), testing::patternBitmap(6, 3, true)},
                             100),
       false},
  };
  ImageCodersManager coders;
  for (auto& coder : ImageCodersManager::defaultCoders()) coders.addCoder(coder);
  coders.addCoder(std::make_shared<WebPCoder>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ImageSize> size = readImageSize(c.data);
    // An assertion, because the size is dereferenced below.
    ASSERT_TRUE(size);
    const Image decoded = coders.decode(c.data);
    EXPECT_EQ(size->width, decoded.width());
    EXPECT_EQ(size->height, decoded.height());
    // A GIF's header does not tell how many frames follow, so each GIF counts as possibly
    // animated, even this one with a single frame.
    EXPECT_EQ(size->mayAnimate, decoded.isAnimated() || detectFormat(c.data) == ImageFormat::gif);
    EXPECT_EQ(size->progressive, c.progressive);
  }
}

TEST(ImageSizeTest, AHeaderCutShortOrNotReadHereGivesNone) {
  const Bytes png = testing::solidPng(31, 7, {1, 2, 3, 255});
  const Bytes jpeg = testing::jpegFile(17, 9, JCS_RGB, 3, Bytes(17 * 9 * 3, 128));
  Bytes zeroWide = png;
  // After the 8-byte signature come the chunk's length and its type, 4 bytes each, so the width is
  // in bytes 16 to 19 and the height in 20 to 23. Cutting at 22, as a case below does, leaves half
  // of the height.
  zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
  Bytes badLength = jpeg;
  // Bytes 0 and 1 start the image, 2 and 3 are the segment's marker, and 4 and 5 its length, here
  // raised to 65,535.
  badLength[4] = 0xFF;  // the first segment claims more than the data holds
  badLength[5] = 0xFF;
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"png signature alone", Bytes(png.begin(), png.begin() + 8)},
      {"png without its height", Bytes(png.begin(), png.begin() + 22)},
      {"png of width 0", zeroWide},
      {"jpeg before its frame header", Bytes(jpeg.begin(), jpeg.begin() + 20)},
      {"jpeg segment longer than the data", badLength},
      {"gif header alone", testing::bytesOf("GIF89a")},
      {"not an image", testing::bytesOf("hello, world")},
      {"tiff", testing::bytesOf(std::string("II*\0\x08\0\0\0", 8))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(readImageSize(c.data));
  }
}

}  // namespace
}  // namespace imagekit
