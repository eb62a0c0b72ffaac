/*
 * Puts the JPEG coder through decoding, encoding, transcoding and decoding to a box, on pictures
 * compressed in memory by the shared sample helpers. Small sources are half red and half blue, so
 * a few pixels tell whether position, rotation and scale came out right; those colours are
 * compared with a tolerance because the format is lossy. Broken inputs are made by overwriting
 * bytes at offsets counted from the frame header marker, or by cutting the file short, and are
 * judged by the kind of ImageError. Progressive files are held to libjpeg's own pixels, byte for
 * byte, and to a memory ceiling.
 */
#include "platform/imagekit/jpeg_coder.hpp"

#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/camera_picture.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/runtime/errors.hpp"

namespace imagekit {
namespace {

using namespace testing;

// Alpha has to match exactly: JPEG stores none, so the decoder fills it in and no compression loss
// can excuse a difference. `where` names the case in the failure message.
void expectNear(Rgba actual, Rgba expected, int tolerance, const std::string& where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
  EXPECT_EQ(actual.a, expected.a) << where;
}

// 16 x 8: left half red, right half blue, so that blocks stay solid.
Bytes halvesRgb() {
  Bytes pixels;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Eight pixels is the side of a JPEG block, so the colour changes on a block border and no
      // block has an edge to encode.
      if (x < 8) {
        pixels.insert(pixels.end(), {255, 0, 0});
      } else {
        pixels.insert(pixels.end(), {0, 0, 255});
      }
    }
  }
  return pixels;
}

// Gives the kind of error a decode ends with. A decode that succeeds is recorded as a failure, and
// the value then returned is one that no caller here expects. Exceptions of other types pass
// through to the test framework.
ImageError::Kind failureKind(const Bytes& data) {
  try {
    JpegCoder().decode(data, {});
  } catch (const ImageError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "decoded";
  return ImageError::Kind::unsupported;
}

TEST(JpegCoderTest, DecodesEachColourSpace) {
  const Bytes grey(64, 90);
  // Adobe CMYK is stored inverted: 255 means no ink. Full magenta and yellow ink make red.
  Bytes cmyk;
  // Per pixel: cyan 255 is no ink, magenta 0 and yellow 0 are full ink, black 255 is no ink. Red
  // light is left alone while green and blue are absorbed, hence 255, 0, 0.
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  const struct {
    const char* name;
    Bytes data;
    Rgba expected;
  } cases[] = {
      {"rgb", jpegFile(16, 8, JCS_RGB, 3, halvesRgb()), {255, 0, 0, 255}},
      {"progressive",
       jpegFile(16, 8, JCS_RGB, 3, halvesRgb(), std::nullopt, true),
       {255, 0, 0, 255}},
      {"grey", jpegFile(8, 8, JCS_GRAYSCALE, 1, grey), {90, 90, 90, 255}},
      {"cmyk", jpegFile(8, 8, JCS_CMYK, 4, cmyk), {255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    const Image image = JpegCoder().decode(c.data, {});
    EXPECT_EQ(image.format(), ImageFormat::jpeg);
    // Pixel (2, 2) is inside the red half of the 16-wide cases and inside the single block of the
    // 8-wide ones, so one position serves all four.
    expectNear(image.bitmap().pixel(2, 2), c.expected, 3, c.name);
  }
}

TEST(JpegCoderTest, AppliesTheExifOrientation) {
  // Orientation 6: the stored picture is turned a quarter to the left; upright, the left half
  // (red) is on top.
  const Bytes data = jpegFile(16, 8, JCS_RGB, 3, halvesRgb(), 6);
  // Turning clockwise takes upright (x, y) from stored (y, 7 - x): (4, 2) comes from (2, 3) in the
  // red half, and (4, 13) from (13, 3) in the blue half. Width and height swap.
  const Image upright = JpegCoder().decode(data, {});
  EXPECT_EQ(upright.width(), 8);
  EXPECT_EQ(upright.height(), 16);
  // Once the pixels are turned the image has to report `up`, or whoever shows it would turn it a
  // second time.
  EXPECT_EQ(upright.orientation(), ImageOrientation::up);
  expectNear(upright.bitmap().pixel(4, 2), {255, 0, 0, 255}, 3, "top");
  expectNear(upright.bitmap().pixel(4, 13), {0, 0, 255, 255}, 3, "bottom");

  // With the option off the pixels stay as stored, and the image passes the tag's meaning on so
  // that the caller can still turn it.
  const Image stored = JpegCoder().decode(data, {.applyOrientation = false});
  EXPECT_EQ(stored.width(), 16);
  EXPECT_EQ(stored.orientation(), ImageOrientation::right);
}

TEST(JpegCoderTest, EncodesAtTheGivenQualityAndDropsAlphaOverBlack) {
  Bitmap bitmap(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Red follows x and green follows y, at most 15 * 16 = 240, so the casts lose nothing. The
      // right half keeps its colours but has alpha 0, which shows whether the encoder takes alpha
      // into account.
      bitmap.setPixel(x, y,
                      {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 200,
                       x < 8 ? std::uint8_t{255} : std::uint8_t{0}});
    }
  }
  const Bytes best = JpegCoder().encode(bitmap, ImageFormat::jpeg, {.compressionQuality = 1});
  const Bytes poor = JpegCoder().encode(bitmap, ImageFormat::jpeg, {.compressionQuality = 0.1});
  EXPECT_EQ(detectFormat(best), ImageFormat::jpeg);
  EXPECT_LT(poor.size(), best.size());
  const Image image = JpegCoder().decode(best, {});
  // Pixel (2, 3) was set to 2 * 16 = 32 and 3 * 16 = 48. Pixel (12, 3) holds 192, 48, 200 under
  // alpha 0, so it must come back black; simply discarding alpha would bring those colours back.
  expectNear(image.bitmap().pixel(2, 3), {32, 48, 200, 255}, 8, "opaque");
  expectNear(image.bitmap().pixel(12, 3), {0, 0, 0, 255}, 8, "transparent");

  // NaN compares false with both ends of a range, so it cannot be clamped like other odd values
  // and is refused as a bad argument.
  EXPECT_THROW(JpegCoder().encode(bitmap, ImageFormat::jpeg, {.compressionQuality = std::nan("")}),
               runtime::ArgumentError);
  // Out-of-range qualities are clamped rather than refused.
  EXPECT_NO_THROW(JpegCoder().encode(bitmap, ImageFormat::jpeg, {.compressionQuality = -3}));
  EXPECT_THROW(JpegCoder().encode(bitmap, ImageFormat::png, {}), ImageError);
}

// Finds the first 0xff byte of a frame header marker, 0xc0 for baseline or 0xc2 for progressive,
// starting after the two bytes of the start marker. The bound i + 1 keeps the look at the second
// byte inside the data. Callers add fixed offsets to the result to reach the header's fields.
std::size_t startOfFrame(const Bytes& data) {
  for (std::size_t i = 2; i + 1 < data.size(); ++i) {
    if (data[i] == 0xff && (data[i + 1] == 0xc0 || data[i + 1] == 0xc2)) return i;
  }
  ADD_FAILURE() << "no SOF";
  return 0;
}

TEST(JpegCoderTest, RefusesDeclaredSizesAboveThePixelCapBeforeAllocating) {
  Bytes data = jpegFile(16, 8, JCS_RGB, 3, halvesRgb());
  const std::size_t sof = startOfFrame(data);
  // Height and width follow the marker, its length and the precision byte: 60000 x 60000.
  data[sof + 5] = 0xea;
  // JPEG numbers have the high byte first: 0xea60 is 234 * 256 + 96 = 60000.
  data[sof + 6] = 0x60;
  data[sof + 7] = 0xea;
  data[sof + 8] = 0x60;
  try {
    JpegCoder().decode(data, {});
    FAIL() << "decoded";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge);
    // The message has to name both sides as declared, which also proves that the patched fields
    // are the ones the decoder read.
    EXPECT_NE(e.message().find("60000 x 60000"), std::string::npos) << e.message();
  }
}

TEST(JpegCoderTest, TruncatedAndBrokenDataFailWithAnError) {
  const Bytes good = jpegFile(16, 8, JCS_RGB, 3, halvesRgb());
  const std::size_t sof = startOfFrame(good);
  // Counted from the marker: two bytes of marker, two of length, one of precision, then height at
  // 5, width at 7 and the number of components at 9. Both width bytes are cleared, since either
  // alone could leave a width above zero.
  Bytes zeroWidth = good;
  zeroWidth[sof + 7] = 0;
  zeroWidth[sof + 8] = 0;
  Bytes badComponents = good;
  badComponents[sof + 9] = 7;
  // Data that stops too early is `truncated`; data that is all there but makes no sense is
  // `malformed`. A start marker and a lone 0xff could still go on, while a start marker followed
  // at once by the end marker is finished and holds no picture.
  const struct {
    const char* name;
    Bytes data;
    ImageError::Kind kind;
  } cases[] = {
      {"SOI only", bytesOf(std::string_view("\xff\xd8\xff", 3)), ImageError::Kind::truncated},
      {"no frame", bytesOf(std::string_view("\xff\xd8\xff\xd9", 4)), ImageError::Kind::malformed},
      {"cut in the header", Bytes(good.begin(), good.begin() + static_cast<long>(sof) + 4),
       ImageError::Kind::truncated},
      {"cut in the scan", Bytes(good.begin(), good.end() - 40), ImageError::Kind::truncated},
      {"width 0", zeroWidth, ImageError::Kind::malformed},
      {"7 components", badComponents, ImageError::Kind::malformed},
  };
  for (const auto& c : cases) EXPECT_EQ(failureKind(c.data), c.kind) << c.name;

  // Complete image data without the end marker is still a picture.
  const Bytes noEnd(good.begin(), good.end() - 2);
  EXPECT_EQ(JpegCoder().decode(noEnd, {}).width(), 16);
}

}  // namespace
}  // namespace imagekit

namespace imagekit {
namespace {

TEST(JpegCoderTest, ThumbnailDecodeStopsAtTheSmallestScaleAboveTheSizeAskedFor) {
  const Bytes data = jpegFile(16, 8, JCS_RGB, 3, halvesRgb(), 1);
  struct Case {
    std::uint32_t maxPixelSize;
    int width;
  };
  // The scale is halved only while the longer side stays at or above the size asked for. From 16,
  // asking for 5 gives 8, because a quarter would leave 4; the 6 pixels of a 3/8 scale are not
  // used. Asking for 1 gives 16 / 8 = 2.
  for (const auto& c : {Case{16, 16}, Case{8, 8}, Case{5, 8}, Case{1, 2}}) {
    SCOPED_TRACE(c.maxPixelSize);
    const Image image = JpegCoder().decode(data, {.maxPixelSize = c.maxPixelSize});
    EXPECT_EQ(image.width(), c.width) << "1/8 is the smallest scale";
  }
}

TEST(JpegCoderTest, TranscodeKeepsSizeAndOrientationAndRefusesBrokenData) {
  const Bytes data = jpegFile(16, 8, JCS_RGB, 3, halvesRgb(), 6);
  const auto again = JpegCoder::transcode(data, 0.5);
  const Image upright = JpegCoder().decode(again, {});
  EXPECT_EQ(upright.width(), 8) << "the Exif tag came along";
  EXPECT_EQ(upright.height(), 16);
  // The picture has been compressed twice by now, the second time at quality 0.5, so the tolerance
  // is wider than the 3 used after a single pass.
  expectNear(upright.bitmap().pixel(4, 2), {255, 0, 0, 255}, 12, "top");
  EXPECT_THROW(JpegCoder::transcode(Bytes(data.begin(), data.begin() + 40), 0.5), ImageError);
  // Without a fourth argument a picture over the cap is refused: 16 * 8 = 128 pixels against 10.
  EXPECT_THROW(JpegCoder::transcode(data, 0.5, 10), ImageError) << "over the pixel cap";
}

TEST(JpegCoderTest, TranscodeOverTheCapCanScaleDown) {
  const Bytes data = jpegFile(16, 8, JCS_RGB, 3, halvesRgb(), 1);
  // The source has 128 pixels and each halving leaves a quarter: 32, 8, then 2. The cap is
  // inclusive, so 128 keeps the full size and 32 keeps 8 x 4, while 127 and 31 each force one step
  // further down. At 1 even the 2 x 1 picture is too large.
  struct Case {
    std::uint64_t maxPixels;
    int width;
    int height;
  };
  // 0 x 0: even 1/8 does not fit.
  for (const auto& c : {Case{128, 16, 8}, Case{127, 8, 4}, Case{32, 8, 4}, Case{31, 4, 2},
                        Case{2, 2, 1}, Case{1, 0, 0}}) {
    SCOPED_TRACE(c.maxPixels);
    if (c.width == 0) {
      EXPECT_THROW(JpegCoder::transcode(data, 0.5, c.maxPixels, JpegCoder::OverCap::scaleDown),
                   ImageError);
      continue;
    }
    const auto again = JpegCoder::transcode(data, 0.9, c.maxPixels, JpegCoder::OverCap::scaleDown);
    const Image image = JpegCoder().decode(again, {});
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    // Narrower than two chroma samples, the halves blend in the new encoding.
    if (c.width < 4) continue;
    expectNear(image.bitmap().pixel(0, 0), {255, 0, 0, 255}, 16, "left half");
    expectNear(image.bitmap().pixel(c.width - 1, 0), {0, 0, 255, 255}, 16, "right half");
  }
}

}  // namespace
}  // namespace imagekit

// --- Progressive files: their coefficients are kept packed while the scans are read ----------

namespace imagekit {
namespace {

// What libjpeg itself makes of the data, with its own memory manager, as RGBA rows.
Bytes libjpegPixels(const Bytes& data, unsigned denom = 1) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager has to be in place before the decompressor is created, because creation
  // already reports problems through it. The standard one ends the process on a fatal error, so
  // this helper is for valid files.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // Reading the header sets default output parameters, so the colour space and scale are chosen
  // after it and before decompression starts. JCS_EXT_RGBA fills the fourth byte with 255,
  // matching the coder's opaque alpha.
  info.out_color_space = JCS_EXT_RGBA;
  info.scale_num = 1;
  info.scale_denom = denom;
  jpeg_start_decompress(&info);
  // The output size is final only after the start call, which applies the scale and rounds up: 333
  // wide at 1/8 gives 42.
  Bytes pixels(std::size_t{info.output_width} * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline, which both picks the next row's place in the
    // buffer and ends the loop.
    JSAMPROW row = pixels.data() + std::size_t{info.output_scanline} * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

// Noise at full quality: nearly every coefficient is set and large, so blocks are kept whole.
Bytes noiseRgb(int width, int height) {
  Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // A fixed seed yields the same bytes on each run, so a failure can be repeated.
  std::uint32_t state = 7;
  for (auto& byte : rgb) {
    // The product wraps modulo 2^32, which is well defined for unsigned values. The top byte is
    // used because the low bits of such a generator repeat after short periods.
    state = state * 1664525 + 1013904223;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return rgb;
}

TEST(JpegCoderTest, AProgressiveFileGivesLibjpegsOwnPixels) {
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      // Photographs: most blocks a few low frequencies, some dense.
      {"photo 4:2:0, odd size",
       jpegFile(333, 257, JCS_RGB, 3, rgbOf(testing::cameraPicture(333, 257)), std::nullopt, true,
                85, true)},
      {"photo 4:4:4", jpegFile(200, 136, JCS_RGB, 3, rgbOf(testing::cameraPicture(200, 136, 3)),
                               std::nullopt, true, 95)},
      {"noise at full quality", jpegFile(64, 48, JCS_RGB, 3, noiseRgb(64, 48), std::nullopt, true)},
      {"flat grey", jpegFile(40, 24, JCS_GRAYSCALE, 1, Bytes(40 * 24, 90), std::nullopt, true)},
      {"one pixel", jpegFile(1, 1, JCS_RGB, 3, Bytes{10, 200, 30}, std::nullopt, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes expected = libjpegPixels(c.data);
    const Image image = JpegCoder().decode(c.data, {});
    const auto pixels = image.bitmap().pixels();
    // The sizes are asserted first because std::equal reads as many bytes from `expected` as
    // `pixels` holds, and would run past the end of a shorter buffer.
    ASSERT_EQ(pixels.size(), expected.size());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin()));
    // At 1/8 too (the smallest scale), where the rows come out of the same coefficients.
    const Bytes eighth = libjpegPixels(c.data, 8);
    // Asking for one pixel drives the coder to its smallest scale, the same 1/8 that libjpeg was
    // given above.
    const Image small = JpegCoder().decode(c.data, {.maxPixelSize = 1});
    const auto smallPixels = small.bitmap().pixels();
    ASSERT_EQ(smallPixels.size(), eighth.size());
    EXPECT_TRUE(std::equal(smallPixels.begin(), smallPixels.end(), eighth.begin()));
  }
}

// A 2400 x 1800 progressive photo in full colour holds 26 MB of coefficients: packed, it is read
// within a ceiling of 12 MB. Noise whose coefficients do not pack is stopped at its ceiling with a
// clear error.
TEST(JpegCoderTest, AProgressivePictureIsReadWithinACeilingItsWholeCoefficientsWouldPass) {
  const Bytes photo = jpegFile(2400, 1800, JCS_RGB, 3, rgbOf(testing::cameraPicture(2400, 1800)),
                               std::nullopt, true, 85);
  // The photo's 4,320,000 pixels are over this cap of 4,194,304, yet the decode has to pass, since
  // the cap is meant for the 300 x 225 result. That box is exactly 1/8 of each side.
  const DecodeOptions options{.maxPixels = std::uint64_t{2048} * 2048,
                              .maxMemory = std::uint64_t{12} << 20};
  const Image image = JpegCoder().decodeToBox(photo, options, {300, 225, BoxFit::fill});
  EXPECT_EQ(image.width(), 300);
  EXPECT_EQ(image.height(), 225);

  // 11.5 MB of coefficients, most of them too large for a byte.
  const Bytes noise = jpegFile(1600, 1200, JCS_RGB, 3, noiseRgb(1600, 1200), std::nullopt, true);
  // At 1,920,000 pixels the noise is under the pixel cap even at full size, so the refusal
  // expected here can only come from the 6 MB memory ceiling.
  try {
    JpegCoder().decodeToBox(noise, {.maxPixels = options.maxPixels, .maxMemory = 6u << 20},
                            {300, 225, BoxFit::fill});
    FAIL() << "decoded";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge);
    EXPECT_NE(e.message().find("1600 x 1200 pixels needs more than"), std::string::npos)
        << e.message();
  }
}

}  // namespace
}  // namespace imagekit
