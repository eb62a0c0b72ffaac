#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/imagekit/heic_coder.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/camera_samples.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace imagekit {
namespace {

using testing::Bytes;

// Left half red, right half blue.
Bitmap halves(int width, int height, std::uint8_t alpha = 255) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.setPixel(x, y, x < width / 2 ? Rgba{230, 20, 20, alpha} : Rgba{20, 20, 230, alpha});
    }
  }
  return bitmap;
}

TEST(HeicCoderTest, RoundTripsAPictureAndRecordsItsAlphaChannel) {
  const HeicCoder coder;
  ASSERT_TRUE(coder.canEncode(ImageFormat::heic)) << "libheif has an HEVC encoder";
  for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{128}}) {
    SCOPED_TRACE(int(alpha));
    const Bytes data =
        coder.encode(halves(64, 48, alpha), ImageFormat::heic, {.compressionQuality = 0.9});
    EXPECT_EQ(detectFormat(data), ImageFormat::heic);
    ASSERT_TRUE(coder.canDecode(data));
    const Image image = coder.decode(data, {});
    EXPECT_EQ(image.format(), ImageFormat::heic);
    ASSERT_EQ(image.width(), 64);
    ASSERT_EQ(image.height(), 48);
    const Rgba left = image.bitmap().pixel(8, 24);
    const Rgba right = image.bitmap().pixel(56, 24);
    EXPECT_GT(left.r, 180);
    EXPECT_LT(left.b, 80);
    EXPECT_GT(right.b, 180);
    EXPECT_EQ(image.hasAlphaChannel(), alpha != 255);
  }
}

TEST(HeicCoderTest, RefusesOverThePixelCapAndDamagedData) {
  const Bytes data = HeicCoder().encode(halves(64, 48), ImageFormat::heic, {});
  try {
    HeicCoder().decode(data, {.maxPixels = 1000});
    ADD_FAILURE() << "decoded over the cap";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge);
  }
  Bytes damaged(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
  EXPECT_THROW(HeicCoder().decode(damaged, {}), ImageError);
}

// The picture's "ispe" size made to say another: what a file declares, as a larger photo's would.
Bytes declaring(Bytes data, std::uint32_t width, std::uint32_t height) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  for (auto at = text.find("ispe"); at != std::string_view::npos; at = text.find("ispe", at + 1)) {
    for (int i = 0; i < 4; ++i) {
      data[at + 8 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
      data[at + 12 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
  }
  return data;
}

// Takes the rows and keeps nothing: what a decode costs of itself.
class NoSink final : public RowSink {
 public:
  std::uint64_t memoryFor(const RowLayout&) const override { return 0; }
  void begin(const RowLayout&) override {}
  void addRow(std::span<const std::uint8_t>) override {}
};

// A picture coded as one image, as editors and converters write it, is decoded by libde265 in
// place: a camera's 12 or 24 megapixels fit the share extension's 80 MB a reading, with or
// without alpha, and the coded size is checked against the declared one before the decoder
// allocates anything.
TEST(HeicCoderTest, ASingleCodedImageOfACamerasSizeFitsTheCeilingAndItsSizeIsChecked) {
  const HeicCoder coder;
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t alpha;
    // Whether the memory check refuses it (else the decode goes on, to the size check).
    bool tooLarge;
  };
  const std::vector<Case> cases = {
      {"12 MP", 4032, 3024, 255, false},
      {"12 MP with alpha", 4032, 3024, 128, false},
      {"24 MP", 6000, 4000, 255, false},
      {"48 MP", 8000, 6000, 255, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sides of whole coding blocks: libheif writes the picture as one image then.
    const Bytes data =
        declaring(coder.encode(halves(128, 64, c.alpha), ImageFormat::heic, {}), c.width, c.height);
    try {
      NoSink rows;
      coder.readRows(data, {.maxMemory = 80u << 20}, rows);
      ADD_FAILURE() << "a 128 x 64 picture decoded as a larger one";
    } catch (const ImageError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.find("more than the memory ceiling") != std::string::npos, c.tooLarge) << what;
      if (!c.tooLarge) {
        EXPECT_EQ(e.kind(), ImageError::Kind::malformed);
        EXPECT_NE(what.find("codes 128 x 64 pixels where the file declares"), std::string::npos)
            << what;
      }
    }
  }
}

TEST(TiffCoderTest, RoundTripsOpaqueAndTransparentPictures) {
  for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{100}}) {
    SCOPED_TRACE(int(alpha));
    const Bitmap bitmap = halves(9, 5, alpha);
    const Bytes data = TiffCoder().encode(bitmap, ImageFormat::tiff, {});
    EXPECT_EQ(detectFormat(data), ImageFormat::tiff);
    const Image image = TiffCoder().decode(data, {});
    // Straight alpha again, within the rounding of libtiff's premultiplied pixels.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 4}}) {
      const Rgba want = bitmap.pixel(x, y);
      const Rgba got = image.bitmap().pixel(x, y);
      EXPECT_NEAR(got.r, want.r, 3);
      EXPECT_NEAR(got.b, want.b, 3);
      EXPECT_EQ(got.a, want.a);
    }
    EXPECT_EQ(image.hasAlphaChannel(), alpha != 255);
  }
  EXPECT_THROW(TiffCoder().decode(Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, {}), ImageError);
}

TEST(TiffCoderTest, RawCameraFileGivesThePreviewThatFitsTheSizeAskedFor) {
  runtime::testing::TempDir folder;
  const Bytes raw = testing::rawCameraFile(folder.path(), 1024);
  ASSERT_FALSE(raw.empty());
  struct Case {
    std::optional<std::uint32_t> maxPixelSize;
    int width;  // 160: the thumbnail; 1024: the preview
  };
  for (const Case c :
       {Case{std::nullopt, 160}, Case{100, 160}, Case{500, 1024}, Case{2000, 1024}}) {
    SCOPED_TRACE(c.maxPixelSize.value_or(0));
    const Image image = TiffCoder().decode(raw, {.maxPixelSize = c.maxPixelSize});
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.bitmap().pixel(0, 0).r, c.width == 1024 ? 200 : 40);
  }
  // Turned as the first directory says: a quarter turn swaps the sides.
  const Bytes turned = testing::rawCameraFile(folder.path(), 1024, 6);
  const Image upright = TiffCoder().decode(turned, {.maxPixelSize = 2000});
  EXPECT_EQ(upright.width(), 768);
  EXPECT_EQ(upright.height(), 1024);
}

TEST(TiffCoderTest, RawCameraFileWithoutAReadablePictureIsUnsupported) {
  runtime::testing::TempDir folder;
  // Only the sensor data as the first directory: write a file whose thumbnail is missing too.
  const auto path = folder.path() / "sensor.dng";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_TRUE(tif);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
  std::vector<std::uint16_t> row(16, 100);
  for (std::uint32_t y = 0; y < 8; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  const Bytes data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    TiffCoder().decode(data, {.maxPixelSize = 2000});
    ADD_FAILURE() << "decoded sensor data";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.kind(), ImageError::Kind::unsupported);
  }
}

}  // namespace
}  // namespace imagekit
