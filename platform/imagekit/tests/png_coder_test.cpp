/*
 * Checks that the PNG coder returns the right pixels from each stored layout, refuses damaged or
 * oversized files with the right kind of error, and scales while reading. Inputs come from the
 * coder's own encoder, from chunks put together by hand where a damaged or unusual file is wanted,
 * and from libpng's writer for the many layouts of the box test. Decoding to a box is compared
 * with a full decode followed by the downsampler, so the two paths have to agree exactly. Pixel
 * caps are tried against the declared size for full decodes and against the result for scaled
 * ones.
 */
#include "platform/imagekit/png_coder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/samples.hpp"

namespace imagekit {
namespace {

using namespace testing;
using ::testing::HasSubstr;

Image decodePng(const Bytes& data, DecodeOptions options = {}) {
  return PngCoder().decode(data, options);
}

// Returns the kind of error a decode ends with. If it succeeds, that is recorded as a failure and
// `unsupported` is returned, which no caller here expects, so the comparison fails as well.
ImageError::Kind failureKind(const Bytes& data, DecodeOptions options = {}) {
  try {
    decodePng(data, options);
  } catch (const ImageError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "decoded";
  return ImageError::Kind::unsupported;
}

TEST(PngCoderTest, RoundTripsStraightAlphaAndOpaquePixels) {
  for (bool opaque : {false, true}) {
    const Bitmap bitmap = patternBitmap(7, 5, opaque);
    const Bytes data = PngCoder().encode(bitmap, ImageFormat::png, {});
    EXPECT_EQ(detectFormat(data), ImageFormat::png);
    // Opaque bitmaps are stored as RGB: colour type 2 in IHDR.
    EXPECT_EQ(data[25], opaque ? 2 : 6);
    const Image image = decodePng(data);
    EXPECT_EQ(image.format(), ImageFormat::png);
    EXPECT_FALSE(image.isAnimated());
    // PNG is lossless and stores colour not multiplied by alpha, so the whole bitmap is compared
    // without a tolerance.
    EXPECT_EQ(image.bitmap(), bitmap);
  }
}

TEST(PngCoderTest, ExpandsEveryColourTypeToRgba) {
  const Rgba teal{0, 128, 128, 255};
  // Each line is already in packed form. In "grey 1" the top two bits of 0xc0 are the two pixels,
  // both 1, which widens to 255. In "rgb 16" the sample 0x8080 becomes 128. In "rgb + tRNS" the
  // chunk names the 16-bit colour 1, 2, 3 as transparent, so the matching pixel keeps its colour
  // and gets alpha 0.
  const struct {
    const char* name;
    Bytes header;
    std::vector<Bytes> extra;  // chunks before IDAT
    Bytes line;                // one scanline of a 2 x 2 image
    Rgba expected;
  } cases[] = {
      {"grey 8", pngHeader(2, 2, 8, 0), {}, {77, 77}, {77, 77, 77, 255}},
      {"grey 1", pngHeader(2, 2, 1, 0), {}, {0xc0}, {255, 255, 255, 255}},
      {"grey + alpha", pngHeader(2, 2, 8, 4), {}, {200, 100, 200, 100}, {200, 200, 200, 100}},
      {"rgb 16",
       pngHeader(2, 2, 16, 2),
       {},
       {0, 0, 0x80, 0x80, 0x80, 0x80, 0, 0, 0x80, 0x80, 0x80, 0x80},
       teal},
      {"palette", pngHeader(2, 2, 8, 3), {pngChunk("PLTE", {0, 128, 128, 9, 9, 9})}, {0, 0}, teal},
      {"palette + tRNS",
       pngHeader(2, 2, 8, 3),
       {pngChunk("PLTE", {0, 128, 128}), pngChunk("tRNS", {64})},
       {0, 0},
       {0, 128, 128, 64}},
      {"rgb + tRNS",
       pngHeader(2, 2, 8, 2),
       {pngChunk("tRNS", {0, 1, 0, 2, 0, 3})},
       {1, 2, 3, 1, 2, 3},
       {1, 2, 3, 0}},
  };
  for (const auto& c : cases) {
    std::vector<Bytes> chunks = c.extra;
    chunks.push_back(pngChunk("IDAT", pngImageData({c.line, c.line})));
    const Image image = decodePng(pngFile(c.header, chunks));
    EXPECT_EQ(image.width(), 2) << c.name;
    // The last pixel of the last row is read, so both the unpacking within a row and the step to
    // the next row have to be right.
    EXPECT_EQ(image.bitmap().pixel(1, 1), c.expected) << c.name;
  }
}

TEST(PngCoderTest, DecodesInterlacedImages) {
  const Bitmap bitmap = patternBitmap(9, 9);
  // The seven Adam7 passes as (start x, start y, step x, step y), each its own run of scanlines.
  const int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<Bytes> lines;
  for (const auto& pass : adam7) {
    // Nine is one more than the 8-pixel grid, so passes end unevenly: the first takes x = 0 and 8,
    // the second only x = 4, both on rows 0 and 8.
    for (int y = pass[1]; y < 9; y += pass[3]) {
      Bytes line;
      for (int x = pass[0]; x < 9; x += pass[2]) {
        const Rgba p = bitmap.pixel(x, y);
        line.insert(line.end(), {p.r, p.g, p.b, p.a});
      }
      // PNG stores no scanline at all for a pass without pixels, not even a filter byte, so an
      // empty line must not be added. At 9 x 9 each pass has some.
      if (!line.empty()) lines.push_back(line);
    }
  }
  const Image image =
      decodePng(pngFile(pngHeader(9, 9, 8, 6, 1), {pngChunk("IDAT", pngImageData(lines))}));
  EXPECT_EQ(image.bitmap(), bitmap);
}

TEST(PngCoderTest, AnimatedPngShowsItsDefaultImage) {
  Bytes acTL;
  appendU32(acTL, 2);  // frames
  appendU32(acTL, 0);  // plays
  // Builds a frame control chunk: sequence number, a 2 x 2 size at offset 0, 0, a delay of 1/10
  // second, then the dispose and blend bytes. Frame control and frame data chunks share one run of
  // sequence numbers, here 0, 1 and 2.
  auto fcTL = [](std::uint32_t sequence) {
    Bytes data;
    appendU32(data, sequence);
    for (std::uint32_t v : {2u, 2u, 0u, 0u}) appendU32(data, v);
    data.insert(data.end(), {0, 1, 0, 10, 0, 0});
    return pngChunk("fcTL", data);
  };
  const Bytes red{255, 0, 0, 255, 255, 0, 0, 255};
  const Bytes blue{0, 0, 255, 255, 0, 0, 255, 255};
  // A frame data chunk is its sequence number followed by what an IDAT would hold. The second
  // frame is blue, so a decoder that showed it in place of the default image would fail the red
  // check.
  Bytes fdAT;
  appendU32(fdAT, 2);
  append(fdAT, pngImageData({blue, blue}));
  const Image image =
      decodePng(pngFile(pngHeader(2, 2, 8, 6), {pngChunk("acTL", acTL), fcTL(0),
                                                pngChunk("IDAT", pngImageData({red, red})), fcTL(1),
                                                pngChunk("fdAT", fdAT)}));
  EXPECT_FALSE(image.isAnimated());
  EXPECT_EQ(image.bitmap().pixel(1, 1), (Rgba{255, 0, 0, 255}));
}

TEST(PngCoderTest, RefusesDeclaredSizesAboveThePixelCapBeforeAllocating) {
  // 100000 x 100000 would take 40 GB; the refusal must come from the header alone.
  const Bytes huge =
      pngFile(pngHeader(100000, 100000, 8, 6), {pngChunk("IDAT", pngImageData({Bytes(16, 0)}))});
  try {
    decodePng(huge);
    FAIL() << "decoded";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge);
    EXPECT_THAT(e.toString(), HasSubstr("100000 x 100000"));
    // 67108864 is 8192 * 8192, the cap in force when the caller gives none.
    EXPECT_THAT(e.toString(), HasSubstr("pixel cap of 67108864"));
  }
  // The cap is the caller's.
  const Bytes small = solidPng(4, 4, {1, 2, 3, 4});
  // A 4 x 4 picture has 16 pixels, so a cap of 15 refuses it and a cap of 16 lets it through: the
  // limit is inclusive.
  EXPECT_EQ(failureKind(small, {.maxPixels = 15}), ImageError::Kind::tooLarge);
  EXPECT_EQ(decodePng(small, {.maxPixels = 16}).width(), 4);
}

TEST(PngCoderTest, HostileAndBrokenFilesFailWithAnError) {
  const Bytes good = solidPng(3, 3, {9, 8, 7, 255});
  Bytes badHeaderCrc = good;
  badHeaderCrc[29] ^= 0xff;  // last byte of IHDR's CRC
  Bytes badDataCrc = good;
  // The closing IEND chunk takes 12 bytes (length, type and CRC, no data), so the 13th byte from
  // the end is the last one before it.
  badDataCrc[badDataCrc.size() - 13] ^= 0xff;  // last byte of IDAT's CRC
  Bytes hugeChunk = good;
  // IHDR ends at 8 + 4 + 4 + 13 + 4 = 33, where the next chunk's length starts with its high byte.
  // At 0x7f the chunk claims about 2 GB, far more than follows, which counts as truncated.
  hugeChunk[33] = 0x7f;  // IDAT length 0x7f..
  // The capital first letter marks a chunk as critical: a reader that does not know it may not
  // skip it.
  const Bytes unknownCritical = pngFile(
      pngHeader(3, 3, 8, 6), {pngChunk("ZZZZ", {1, 2, 3}), pngChunk("IDAT", pngImageData({}))});
  const Bytes noData = pngFile(pngHeader(3, 3, 8, 6), {});
  const Bytes badDepth = pngFile(pngHeader(3, 3, 7, 6), {});
  const Bytes emptySize = pngFile(pngHeader(0, 3, 8, 6), {});
  // One row of 3 * 4 = 12 bytes where the header promises three. The file itself is complete, so
  // this is malformed and not truncated.
  const Bytes shortRows =
      pngFile(pngHeader(3, 3, 8, 6), {pngChunk("IDAT", pngImageData({Bytes(12, 1)}))});
  const Bytes paletteMissing =
      pngFile(pngHeader(2, 2, 8, 3), {pngChunk("IDAT", pngImageData({{0, 0}, {0, 0}}))});
  // The kinds follow one rule: `truncated` when the bytes run out, `malformed` when they are
  // present but wrong. The cut at 45 falls four bytes into IDAT's data: 33 bytes up to the end of
  // IHDR, 8 of length and type, then 4.
  const struct {
    const char* name;
    Bytes data;
    ImageError::Kind kind;
  } cases[] = {
      {"bad IHDR CRC", badHeaderCrc, ImageError::Kind::malformed},
      {"bad IDAT CRC", badDataCrc, ImageError::Kind::malformed},
      {"huge chunk length", hugeChunk, ImageError::Kind::truncated},
      {"unknown critical chunk", unknownCritical, ImageError::Kind::malformed},
      {"no image data", noData, ImageError::Kind::malformed},
      {"bit depth 7", badDepth, ImageError::Kind::malformed},
      {"width 0", emptySize, ImageError::Kind::malformed},
      {"rows missing", shortRows, ImageError::Kind::malformed},
      {"palette missing", paletteMissing, ImageError::Kind::malformed},
      {"signature only", Bytes(good.begin(), good.begin() + 8), ImageError::Kind::truncated},
      {"cut in IDAT", Bytes(good.begin(), good.begin() + 45), ImageError::Kind::truncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureKind(c.data), c.kind);
    // Read row by row to a box, the same files fail the same way.
    try {
      PngCoder().decodeToBox(c.data, {}, {2, 2, BoxFit::fill});
      ADD_FAILURE() << "decoded to a box";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), c.kind);
    }
  }
}

}  // namespace
}  // namespace imagekit

namespace imagekit {
namespace {

// A tall opaque picture: white with a black band across the rows from `band` on (64 rows).
Bitmap longScreenshot(int width, int height, int band) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t v = y >= band && y < band + 64 ? 0 : 255;
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, {v, v, v, 255});
  }
  return bitmap;
}

TEST(PngCoderTest, ReducedSizeIsReadRowByRowUnderThePixelCapOfTheResult) {
  // 1179 x 16000 is over a 16-megapixel cap at full size; scaled it is small.
  const Bytes data = PngCoder().encode(longScreenshot(1179, 16000, 8000), ImageFormat::png, {});
  // 1179 * 16000 is 18,864,000 pixels. This refusal shows that the same cap would stop the scaled
  // decodes below if it were applied to the stored size.
  EXPECT_EQ(failureKind(data, {.maxPixels = 16'000'000}), ImageError::Kind::tooLarge);
  struct Case {
    std::uint32_t maxPixelSize;
    int width;
    int height;
  };
  // The divisor is the longer side over the size asked for, rounded down, and the sides are
  // rounded up. For 210: 16000 / 210 gives 76, so 1179 / 76 becomes 16 and 16000 / 76 becomes 211.
  // For 2000 the divisor is 8, and for 8000 it is 2, where 589.5 becomes 590.
  for (const Case c : {Case{210, 16, 211}, Case{2000, 148, 2000}, Case{8000, 590, 8000}}) {
    SCOPED_TRACE(c.maxPixelSize);
    const Image image = decodePng(data, {.maxPixels = 16'000'000, .maxPixelSize = c.maxPixelSize});
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    EXPECT_GE(std::max(image.width(), image.height()), static_cast<int>(c.maxPixelSize));
    // The band is where it was, dark, and the rest stays white.
    const int bandRow = image.height() * 8032 / 16000;
    // 8032 is the middle of the band, rows 8000 to 8063. In the smallest result it falls on row
    // 105, which covers source rows 7980 to 8055: 56 of the 76 are black, leaving about 255 * 20 /
    // 76 = 67, hence a limit of 80 and not 0.
    EXPECT_LT(image.bitmap().pixel(image.width() / 2, bandRow).r, 80);
    EXPECT_EQ(image.bitmap().pixel(image.width() / 2, image.height() / 4).r, 255);
    EXPECT_FALSE(image.hasAlphaChannel());
  }
}

TEST(PngCoderTest, ScalingWeighsColourByAlphaAndTheFileDecidesTheAlphaChannel) {
  // Red pixels beside fully transparent black ones: the average stays red, half covered.
  Bitmap bitmap(4, 2);
  for (int y = 0; y < 2; ++y) {
    bitmap.setPixel(0, y, {255, 0, 0, 255});
    bitmap.setPixel(1, y, {0, 0, 0, 0});
    bitmap.setPixel(2, y, {255, 0, 0, 255});
    bitmap.setPixel(3, y, {0, 0, 0, 0});
  }
  const Image scaled =
      decodePng(PngCoder().encode(bitmap, ImageFormat::png, {}), {.maxPixelSize = 2});
  ASSERT_EQ(scaled.width(), 2);
  // Each 2 x 2 group has two opaque red and two transparent pixels. Alpha is 510 / 4, cut to 127;
  // red weighted by alpha is 255, where a plain average would darken it to 127.
  EXPECT_EQ(scaled.bitmap().pixel(0, 0), (Rgba{255, 0, 0, 127}));
  EXPECT_TRUE(scaled.hasAlphaChannel());
  // An RGBA file whose pixels are all opaque still has its alpha channel.
  const Bytes opaqueRgba = solidPng(3, 3, {10, 20, 30, 255});
  // Offset 25 is the colour type: 8 bytes of signature, 8 of chunk length and type, 8 of width and
  // height, 1 of bit depth.
  EXPECT_EQ(opaqueRgba[25], 6) << "colour type RGBA";
  EXPECT_TRUE(decodePng(opaqueRgba).hasAlphaChannel());
  EXPECT_FALSE(decodePng(PngCoder().encode(patternBitmap(3, 3, true), ImageFormat::png, {}))
                   .hasAlphaChannel());
}

// A width x height file as libpng writes it, in the stored layout asked for: every sample
// differs from its neighbours, palette files take 16 colours (with alpha from a tRNS chunk).
Bytes storedPng(int width, int height, int colourType, int bitDepth, bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands back the pointer given here through png_get_io_ptr, so the callback appends to
  // `out` without a capture, which a plain function pointer could not carry.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, std::size_t length) {
        auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  int channels = 1;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;
    for (int i = 0; i < 16; ++i) {
      palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9),
                         static_cast<png_byte>((i * 77) & 0xff)});
      // Entries 0 to 3 are fully transparent and the others run from 235 down to 180, so scaling
      // meets transparent, partly covered and differently coloured neighbours.
      alpha.push_back(static_cast<png_byte>(i < 4 ? 0 : 255 - i * 5));
    }
    png_set_PLTE(png, info, palette.data(), 16);
    png_set_tRNS(png, info, alpha.data(), 16, nullptr);
  } else {
    // The channel count follows from the colour type, so it can be asked for only after
    // png_set_IHDR. A palette file keeps the 1 set above, one index per pixel.
    channels = png_get_channels(png, info);
  }
  png_write_info(png, info);
  const int bytesPerSample = bitDepth == 16 ? 2 : 1;
  std::vector<Bytes> rows(static_cast<std::size_t>(height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    auto& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
          // The remainder keeps each index within the 16 palette entries.
          row.push_back(static_cast<std::uint8_t>((x + 3 * y) % 16));
          continue;
        }
        const int alphaChannel = (colourType & PNG_COLOR_MASK_ALPHA) != 0 && c == channels - 1;
        const unsigned v = alphaChannel ? (x * 29 + y * 3) % 256
                                        : (x * 37 + y * 91 + c * 53 + (x * y) % 17 * 7) % 256;
        // Multiplying by 257 repeats the byte in both halves, 255 giving 65535. The added offset
        // makes the low byte differ, so the reduction to 8 bits has something to round; a sum
        // above 65535 keeps its low 16 bits.
        const unsigned sample = bitDepth == 16 ? v * 257 + (x + y) % 200 : v;
        // PNG stores 16-bit samples with the high byte first.
        if (bytesPerSample == 2) row.push_back(static_cast<std::uint8_t>(sample >> 8));
        row.push_back(static_cast<std::uint8_t>(sample & 0xff));
      }
    }
    // The address is taken once the row is full, since growing it could move its buffer. `rows`
    // has its final length from the start, so the rows themselves stay put until the image is
    // written.
    pointers.push_back(row.data());
  }
  // Takes full-size rows for interlaced files too; libpng goes over them once per pass and picks
  // out the pixels.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngCoderTest, RowByRowToABoxGivesTheDecodeThenDownsamplePixels) {
  const struct {
    const char* name;
    int colourType;
    int bitDepth;
  } layouts[] = {
      {"rgba 8", PNG_COLOR_TYPE_RGBA, 8},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey + alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"palette + tRNS", PNG_COLOR_TYPE_PALETTE, 8},
      {"rgba 16", PNG_COLOR_TYPE_RGBA, 16},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
  };
  const struct {
    const char* name;
    PixelBox box;
  } boxes[] = {
      {"fill, a cover", {13, 17, BoxFit::fill}},
      {"fill, cut only: wider than the picture", {90, 40, BoxFit::fill}},
      {"fit", {20, 20, BoxFit::fit}},
      {"stretch", {30, 7, BoxFit::stretch}},
      {"fill, one pixel", {1, 1, BoxFit::fill}},
  };
  for (const auto& layout : layouts) {
    for (const bool interlaced : {false, true}) {
      // 61 and 83 are primes, so apart from the one-pixel box no target side divides them evenly
      // and the scaling has to split source pixels between results.
      const Bytes data = storedPng(61, 83, layout.colourType, layout.bitDepth, interlaced);
      const Image whole = decodePng(data);
      for (const auto& b : boxes) {
        SCOPED_TRACE(std::string(layout.name) + (interlaced ? ", interlaced, " : ", ") + b.name);
        const Image boxed = PngCoder().decodeToBox(data, {}, b.box);
        // Equality is exact: reading row by row must round just as the downsampler does on the
        // finished bitmap, interlaced files included.
        EXPECT_EQ(boxed.bitmap(), downsampledToBox(whole.bitmap(), b.box));
        EXPECT_EQ(boxed.hasAlphaChannel(), whole.hasAlphaChannel());
      }
      // A picture already within its box keeps every pixel.
      SCOPED_TRACE(std::string(layout.name) + (interlaced ? ", interlaced" : ""));
      for (const PixelBox box : {PixelBox{61, 83, BoxFit::fill}, PixelBox{200, 200, BoxFit::fit},
                                 PixelBox{61, 83, BoxFit::stretch}}) {
        EXPECT_EQ(PngCoder().decodeToBox(data, {}, box).bitmap(), whole.bitmap());
      }
    }
  }
}

TEST(PngCoderTest, RowByRowToABoxHoldsOnlyTheResultUnderThePixelCap) {
  // 1179 x 16000 is over a 16-megapixel cap at full size; its box is small.
  const Bytes data = PngCoder().encode(longScreenshot(1179, 16000, 8000), ImageFormat::png, {});
  const Image boxed =
      PngCoder().decodeToBox(data, {.maxPixels = 16'000'000}, {100, 300, BoxFit::fit});
  // Height decides the fit: 300 / 16000 of 1179 is 22.1, so the width is 22.
  EXPECT_EQ(boxed.width(), 22);
  EXPECT_EQ(boxed.height(), 300);
  // Row 150 covers source rows 8000 to about 8053, all of them inside the band.
  EXPECT_LT(boxed.bitmap().pixel(11, 300 * 8032 / 16000).r, 80) << "the band where it was";
  EXPECT_EQ(boxed.bitmap().pixel(11, 20).r, 255);
  // The cap is on what is held: the result.
  try {
    // The result has 22 * 300 = 6,600 pixels, so a cap of 1000 refuses even the small picture.
    PngCoder().decodeToBox(data, {.maxPixels = 1000}, {100, 300, BoxFit::fit});
    ADD_FAILURE() << "decoded over the cap";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge);
  }
  // A file cut among its rows fails, whatever the box.
  const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
  try {
    PngCoder().decodeToBox(cut, {}, {100, 300, BoxFit::fit});
    ADD_FAILURE() << "decoded a cut file";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::truncated);
  }
}

}  // namespace
}  // namespace imagekit
