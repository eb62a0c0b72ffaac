// The WebP and AVIF coders are linked but not registered by default; these tests register them
// and decode samples made with the format libraries directly.
#include <avif/avif.h>
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <memory>

#include "platform/imagekit/avif_coder.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace imagekit {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// Decodes small WebP and AVIF files through an ImageCodersManager that has been given the coder
// under test, then damages their bytes and checks which kind of ImageError results. losslessWebP
// and avifSample make the good files from bitmaps held in memory. failureKind turns a failing
// decode into its kind: a decode that succeeds is recorded as a test failure, and an exception of
// another type passes through. A coder has to be added to the manager before data of its format
// can be decoded.
ImageError::Kind failureKind(const ImageCodersManager& manager, const Bytes& data,
                             DecodeOptions options = {}) {
  try {
    manager.decode(data, options);
  } catch (const ImageError& e) {
    return e.kind();
  }
  // FAIL() returns without a value and cannot stand here; the kind returned below comes after the
  // test has already failed.
  ADD_FAILURE() << "decoded";
  return ImageError::Kind::unsupported;
}

// Uses libwebp's default settings, which may change the colours of fully transparent pixels, so a
// bitmap with such pixels may not compare equal afterwards. A failed encode returns size 0 and
// gives empty data.
Bytes losslessWebP(const Bitmap& bitmap) {
  std::uint8_t* output = nullptr;
  const std::size_t size =
      WebPEncodeLosslessRGBA(bitmap.pixels().data(), bitmap.width(), bitmap.height(),
                             static_cast<int>(bitmap.stride()), &output);
  Bytes data(output, output + size);
  WebPFree(output);
  return data;
}

Bitmap solid(int width, int height, Rgba colour) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  }
  return bitmap;
}

TEST(WebPCoderTest, IsNotRegisteredByDefaultAndDecodesOnceRegistered) {
  const Bitmap bitmap = patternBitmap(6, 4);
  const Bytes data = losslessWebP(bitmap);
  ASSERT_EQ(detectFormat(data), ImageFormat::webP);

  ImageCodersManager manager;
  for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
  EXPECT_FALSE(manager.canDecode(data));
  // Not failureKind, as the message is checked too: the format is recognised and named without its
  // coder.
  try {
    manager.decode(data);
    FAIL() << "decoded";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::unsupported);
    EXPECT_EQ(e.message(), "no coder for WebP data");
  }

  manager.addCoder(std::make_shared<WebPCoder>());
  const Image image = manager.decode(data);
  EXPECT_EQ(image.format(), ImageFormat::webP);
  EXPECT_EQ(image.bitmap(), bitmap);
  // The coder's own encoder reads back the same.
  EXPECT_EQ(manager.decode(manager.encode(bitmap, ImageFormat::webP)).bitmap(), bitmap);
}

TEST(WebPCoderTest, DecodesAnimationsAsFullFrames) {
  const Bytes data = animatedWebP(
      {solid(4, 4, {255, 0, 0, 255}), solid(4, 4, {0, 0, 255, 255}), solid(4, 4, {0, 255, 0, 128})},
      70);
  const Image image = WebPCoder().decode(data, {});
  ASSERT_EQ(image.frames().size(), 3u);
  EXPECT_EQ(image.loopCount(), 3);
  EXPECT_EQ(image.frames()[0].duration, milliseconds(70));
  EXPECT_EQ(image.frames()[1].bitmap.pixel(2, 2), (Rgba{0, 0, 255, 255}));
  // Blended over the opaque blue frame before it, this would be 255.
  EXPECT_EQ(image.frames()[2].bitmap.pixel(0, 0).a, 128);
  EXPECT_EQ(WebPCoder().decode(data, {.firstFrameOnly = true}).frames().size(), 1u);
  // Pixels are counted over all frames: 3 * 4 * 4 = 48, one more than allowed.
  EXPECT_THROW(WebPCoder().decode(data, {.maxPixels = 47}), ImageError);
}

TEST(WebPCoderTest, HostileAndTruncatedDataFailWithAnError) {
  ImageCodersManager manager;
  manager.addCoder(std::make_shared<WebPCoder>());
  const Bytes good = losslessWebP(patternBitmap(6, 4));
  // An animated VP8X header declaring a 16384 x 16384 canvas and nothing else.
  Bytes huge = bytesOf("RIFF");
  // The RIFF size, little-endian: 4 for WEBP, 8 for the chunk's name and size, 10 for its payload.
  huge.insert(huge.end(), {22, 0, 0, 0});
  testing::append(huge, bytesOf("WEBPVP8X"));
  // Payload size 10, the animation flag, three reserved bytes, then width and height less one in
  // 24 bits each: 0x003fff is 16383, so 16384.
  huge.insert(huge.end(), {10, 0, 0, 0, 0x02, 0, 0, 0, 0xff, 0x3f, 0, 0xff, 0x3f, 0});
  EXPECT_EQ(failureKind(manager, huge), ImageError::Kind::tooLarge);
  EXPECT_EQ(failureKind(manager, Bytes(good.begin(), good.begin() + 16)),
            ImageError::Kind::truncated);
  EXPECT_NE(failureKind(manager, Bytes(good.begin(), good.end() - 5)), ImageError::Kind::tooLarge);
  Bytes broken = good;
  // Starts past the container and picture headers, which stay whole, so the failure has to come
  // from the coded pixels. i * 7 keeps its low byte: 30 gives 210, 37 gives 3.
  for (std::size_t i = 30; i < broken.size(); ++i) broken[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(failureKind(manager, broken), ImageError::Kind::malformed);
}

// Frees the encoder's output on leaving scope; the return in avifSample copies the bytes first.
struct AvifBuffer {
  avifRWData data = AVIF_DATA_EMPTY;
  ~AvifBuffer() { avifRWDataFree(&data); }
};

// Lossless enough to compare: 4:4:4, best quantizer.
Bytes avifSample(const Bitmap& bitmap) {
  avifImage* image =
      avifImageCreate(static_cast<std::uint32_t>(bitmap.width()),
                      static_cast<std::uint32_t>(bitmap.height()), 8, AVIF_PIXEL_FORMAT_YUV444);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = AVIF_RGB_FORMAT_RGBA;
  rgb.pixels = const_cast<std::uint8_t*>(bitmap.pixels().data());
  rgb.rowBytes = static_cast<std::uint32_t>(bitmap.stride());
  EXPECT_EQ(avifImageRGBToYUV(image, &rgb), AVIF_RESULT_OK);
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = AVIF_SPEED_FASTEST;
  // Minimum and maximum are the same, which leaves the encoder no room to choose a coarser
  // quantizer.
  encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_BEST_QUALITY;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_BEST_QUALITY;
  AvifBuffer output;
  EXPECT_EQ(avifEncoderWrite(encoder, image, &output.data), AVIF_RESULT_OK);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return Bytes(output.data.data, output.data.data + output.data.size);
}

TEST(AvifCoderTest, IsNotRegisteredByDefaultAndDecodesOnceRegistered) {
  if (!avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) {
    GTEST_SKIP() << "libavif has no AV1 encoder here";
  }
  const Bitmap bitmap = solid(16, 16, {200, 40, 90, 255});
  const Bytes data = avifSample(bitmap);
  ASSERT_EQ(detectFormat(data), ImageFormat::avif);
  EXPECT_FALSE(ImageCodersManager::shared().canDecode(data));

  ImageCodersManager manager;
  manager.addCoder(std::make_shared<AvifCoder>());
  const Image image = manager.decode(data);
  EXPECT_EQ(image.format(), ImageFormat::avif);
  EXPECT_EQ(image.width(), 16);
  const Rgba pixel = image.bitmap().pixel(7, 9);
  // The way through YUV rounds the colours, hence a margin of 3; alpha takes no part in that
  // conversion and must be exact.
  EXPECT_NEAR(pixel.r, 200, 3);
  EXPECT_NEAR(pixel.g, 40, 3);
  EXPECT_NEAR(pixel.b, 90, 3);
  EXPECT_EQ(pixel.a, 255);
}

TEST(AvifCoderTest, HostileAndTruncatedDataFailWithAnError) {
  if (!avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) {
    GTEST_SKIP() << "libavif has no AV1 encoder here";
  }
  ImageCodersManager manager;
  manager.addCoder(std::make_shared<AvifCoder>());
  const Bytes good = avifSample(solid(16, 16, {1, 2, 3, 255}));

  // The image's spatial extent box, declaring 100000 x 100000.
  Bytes huge = good;
  const Bytes ispe = bytesOf("ispe");
  const auto at = std::search(huge.begin(), huge.end(), ispe.begin(), ispe.end());
  ASSERT_NE(at, huge.end());
  // The match points to the box's type: 4 bytes of type and 4 of version and flags come before the
  // width, and the height follows it.
  const auto offset = static_cast<std::size_t>(at - huge.begin()) + 8;  // after version/flags
  for (std::size_t field : {offset, offset + 4}) {
    // Big-endian 0x000186a0, which is 100000.
    huge[field] = 0;
    huge[field + 1] = 0x01;
    huge[field + 2] = 0x86;
    huge[field + 3] = 0xa0;
  }
  try {
    manager.decode(huge);
    FAIL() << "decoded";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge) << e.message();
  }
  EXPECT_EQ(failureKind(manager, Bytes(good.begin(), good.begin() + 40)),
            ImageError::Kind::truncated);
  EXPECT_NE(failureKind(manager, Bytes(good.begin(), good.end() - 10)), ImageError::Kind::tooLarge);
  // An intact file: 16 * 16 = 256 pixels, one over the limit.
  EXPECT_EQ(failureKind(manager, good, {.maxPixels = 255}), ImageError::Kind::tooLarge);
}

}  // namespace
}  // namespace imagekit
