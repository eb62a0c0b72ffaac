// Every coder's decode to a box, however it reads (rows, strips, tiles, bands of a grid, its
// library's scaled decode), gives the pixels of a decode at the scale it may take, turned
// upright and brought to the box.
#include <avif/avif.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/imagekit/avif_coder.hpp"
#include "platform/imagekit/gif_coder.hpp"
#include "platform/imagekit/heic_coder.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/imagekit/testing/camera_picture.hpp"
#include "platform/imagekit/testing/camera_samples.hpp"
#include "platform/imagekit/testing/grid_heic.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/testing/tiff_file.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace imagekit {
namespace {

using testing::Bytes;

// Decodes one encoded picture per coder and layout along two paths and expects the same pixels
// from both. samples() encodes the pictures anew for each test that asks and pairs every file with
// the coder that reads it. The box test holds decodeToBox against decode followed by
// downsampledToBox, and the row test holds readRows, gathered by GatheredRows, against decode. The
// last two tests look at HEIC alone and take libheif's own decode, through LibheifRgba, as the
// reference.
struct Sample {
  std::string name;
  std::shared_ptr<const ImageCoder> coder;
  Bytes data;
};

// The folder is used by the DNG sample alone. 203 x 157 is a multiple of none of the tile sizes
// below: with 64 x 64 tiles the last column is 11 pixels wide (203 - 3 * 64) and the last row 29
// high (157 - 2 * 64), so cut tiles at the edges are read too.
std::vector<Sample> samples(const std::filesystem::path& folder) {
  const Bitmap photo = testing::cameraPicture(203, 157, 3);
  const Bitmap clear = testing::cameraPicture(203, 157, 4, true);
  const auto png = std::make_shared<PngCoder>();
  const auto jpeg = std::make_shared<JpegCoder>();
  const auto webp = std::make_shared<WebPCoder>();
  const auto heic = std::make_shared<HeicCoder>();
  const auto tiff = std::make_shared<TiffCoder>();
  const Bytes rgb = testing::rgbOf(photo);
  // The entries differ in how the coder has to read them. For TIFF, readingOf() takes a strip of
  // more than 64 rows in a plain 8-bit layout a scan line at a time, and tiles and shorter strips
  // through libtiff's RGBA reader, so both ways need samples, with and without alpha.
  std::vector<Sample> out = {
      {"PNG", png, png->encode(clear, ImageFormat::png, {})},
      {"JPEG", jpeg, jpeg->encode(photo, ImageFormat::jpeg, {.compressionQuality = 0.9})},
      {"JPEG, progressive, turned right", jpeg,
       testing::jpegFile(photo.width(), photo.height(), JCS_RGB, 3, rgb, 6, true)},
      {"JPEG, mirrored and turned", jpeg,
       testing::jpegFile(photo.width(), photo.height(), JCS_RGB, 3, rgb, 7)},
      {"GIF", std::make_shared<GifCoder>(),
       testing::gifFile({3,
                         2,
                         {{255, 0, 0, 255}, {0, 0, 255, 255}},
                         0,
                         {{0, 0, 3, 2, {0, 1, 0, 1, 1, 0}, 0, 0, -1, false, false}}})},
      {"WebP, lossy", webp, webp->encode(photo, ImageFormat::webP, {.compressionQuality = 0.8})},
      {"WebP, lossy with alpha", webp,
       webp->encode(clear, ImageFormat::webP, {.compressionQuality = 0.8})},
      {"WebP, lossless", webp, webp->encode(clear, ImageFormat::webP, {})},
      {"HEIC, a camera's grid", heic,
       testing::gridHeic(photo, {.tileWidth = 64, .tileHeight = 64})},
      {"HEIC, a grid turned and mirrored", heic,
       testing::gridHeic(photo, {.tileWidth = 64, .tileHeight = 64, .rotation = 1, .mirror = 0})},
      {"HEIC, a grid with a thumbnail", heic,
       testing::gridHeic(photo, {.tileWidth = 64, .tileHeight = 64, .thumbnail = 128})},
      {"HEIC, one picture", heic,
       heic->encode(photo, ImageFormat::heic, {.compressionQuality = 0.8})},
      {"HEIC, one picture with alpha", heic,
       heic->encode(clear, ImageFormat::heic, {.compressionQuality = 0.8})},
      {"TIFF, strips", tiff, testing::tiffFile(photo)},
      {"TIFF, tiles, turned left", tiff,
       testing::tiffFile(photo, {.tileWidth = 32, .tileHeight = 48, .orientation = 8})},
      {"TIFF, one long strip (row by row)", tiff, testing::tiffFile(photo, {.rowsPerStrip = 0})},
      {"TIFF, one long strip with straight alpha", tiff,
       testing::tiffFile(clear,
                         {.rowsPerStrip = 0, .alpha = testing::TiffLayout::Alpha::straight})},
      {"TIFF, strips with premultiplied alpha", tiff,
       testing::tiffFile(clear, {.alpha = testing::TiffLayout::Alpha::premultiplied})},
      {"TIFF, grey, one long strip", tiff,
       testing::tiffFile(photo, {.rowsPerStrip = 0, .grey = true})},
      {"DNG preview, turned", tiff, testing::rawCameraFile(folder, 320, 6)},
  };
  // libavif may be built with a decoder only. The list is then one entry shorter and the tests
  // pass without having tried AVIF.
  if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)) {
    const auto avif = std::make_shared<AvifCoder>();
    out.push_back(
        {"AVIF", avif, avif->encode(clear, ImageFormat::avif, {.compressionQuality = 0.6})});
  }
  return out;
}

TEST(ScaledDecodeTest, EveryFormatsBoxDecodeGivesTheDecodeThenDownsamplePixels) {
  runtime::testing::TempDir folder;
  const PixelBox boxes[] = {
      {40, 40, BoxFit::fill},    {70, 30, BoxFit::fill}, {50, 50, BoxFit::fit},
      {33, 21, BoxFit::stretch}, {1, 1, BoxFit::fill},   {1000, 1000, BoxFit::fit},
  };
  for (const Sample& sample : samples(folder.path())) {
    ASSERT_TRUE(sample.coder->canDecode(sample.data)) << sample.name;
    for (const PixelBox& box : boxes) {
      SCOPED_TRACE(sample.name + ", box " + std::to_string(box.width) + " x " +
                   std::to_string(box.height) + " fit " +
                   std::to_string(static_cast<int>(box.fit)));
      // A PNG's box decode reads all its rows; the others may read at a reduced scale.
      DecodeOptions options{.firstFrameOnly = true};
      // The reference must start from the same scale as the box decode, since reducing from full
      // size gives other pixels than reducing from a smaller decode. In a TIFF the hint even picks
      // the picture: choose() takes the smallest image whose longer side reaches it, or the
      // largest when none does.
      if (sample.name != "PNG") options.maxPixelSize = decodeSizeHintFor(box);
      const Image whole = sample.coder->decode(sample.data, options);
      const Image boxed = sample.coder->decodeToBox(sample.data, {}, box);
      // No tolerance: the rows reduced while reading and the whole bitmap reduced afterwards must
      // round alike.
      EXPECT_EQ(boxed.bitmap(), downsampledToBox(whole.bitmap(), box));
      EXPECT_EQ(boxed.hasAlphaChannel(), whole.hasAlphaChannel());
      EXPECT_EQ(boxed.format(), whole.format());
    }
  }
}

// The rows as they are read, gathered.
class GatheredRows final : public RowSink {
 public:
  // TiffCoder::readRows adds this to its own need before checking the memory limit, so zero leaves
  // the gathered pixels out of that sum.
  std::uint64_t memoryFor(const RowLayout&) const override { return 0; }
  // Comes before the first row. pixels_ is not cleared here, so one object serves one reading.
  void begin(const RowLayout& layout) override { layout_ = layout; }
  // Copied at once, because the TIFF reader fills the same buffer again for the next row.
  void addRow(std::span<const std::uint8_t> row) override {
    pixels_.insert(pixels_.end(), row.begin(), row.end());
  }
  // Rows arrive in stored order and are joined without padding, 203 * 4 = 812 bytes each for a
  // picture 203 wide; only the complete bitmap is turned.
  Bitmap upright() const {
    return applyOrientation(Bitmap(layout_.width, layout_.height, pixels_), layout_.orientation);
  }

 private:
  RowLayout layout_;
  std::vector<std::uint8_t> pixels_;
};

TEST(ScaledDecodeTest, TheRowsAtFullSizeAreTheWholeDecode) {
  runtime::testing::TempDir folder;
  for (const Sample& sample : samples(folder.path())) {
    SCOPED_TRACE(sample.name);
    GatheredRows rows;
    sample.coder->readRows(sample.data, {.firstFrameOnly = true}, rows);
    EXPECT_EQ(rows.upright(), sample.coder->decode(sample.data, {.firstFrameOnly = true}).bitmap());
  }
}

// libheif's own decode of a whole HEIC to interleaved RGBA: what the banded reading is held to.
class LibheifRgba {
 public:
  // Each step runs only if the one before it succeeded, and a failure leaves plane_ null with
  // whatever was obtained for the destructor to release. The context reads from data without a
  // copy, so data must outlive this object.
  explicit LibheifRgba(const Bytes& data) : context_(heif_context_alloc()) {
    if (heif_context_read_from_memory_without_copy(context_, data.data(), data.size(), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context_, &handle_).code != heif_error_Ok ||
        heif_decode_image(handle_, &image_, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
                .code != heif_error_Ok)
      return;
    plane_ = heif_image_get_plane_readonly(image_, heif_channel_interleaved, &stride_);
  }
  ~LibheifRgba() {
    if (image_) heif_image_release(image_);
    if (handle_) heif_image_handle_release(handle_);
    heif_context_free(context_);
  }
  LibheifRgba(const LibheifRgba&) = delete;
  LibheifRgba& operator=(const LibheifRgba&) = delete;

  bool decoded() const { return plane_ != nullptr; }
  // Valid only when decoded() is true, and x and y are not checked. Rows are stride_ bytes apart,
  // which may be more than width * 4: pixel (2, 1) starts at stride_ + 8.
  const std::uint8_t* at(int x, int y) const {
    return plane_ + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * 4;
  }

 private:
  heif_context* context_;
  heif_image_handle* handle_ = nullptr;
  heif_image* image_ = nullptr;
  const std::uint8_t* plane_ = nullptr;
  int stride_ = 0;
};

TEST(ScaledDecodeTest, ACameraGridDecodesAsLibheifDecodesItWhole) {
  // The grid read a row of tiles at a time and its planes converted here, against libheif's
  // own decode of the whole grid to RGB.
  const Bitmap photo = testing::cameraPicture(200, 100, 5);
  // 200 x 100 takes 4 x 2 tiles of 64; the last column keeps 8 pixels of its width and the last
  // row 36 of its height.
  const Bytes data = testing::gridHeic(photo, {.tileWidth = 64, .tileHeight = 64});
  const Image image = HeicCoder().decode(data, {});
  ASSERT_EQ(image.width(), 200);
  ASSERT_EQ(image.height(), 100);

  const LibheifRgba want(data);
  ASSERT_TRUE(want.decoded());
  int worst = 0;
  int off = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Rgba got = image.bitmap().pixel(x, y);
      const std::uint8_t* w = want.at(x, y);
      const int d =
          std::max({std::abs(got.r - w[0]), std::abs(got.g - w[1]), std::abs(got.b - w[2])});
      worst = std::max(worst, d);
      if (d > 1) ++off;
    }
  }
  // The same planes, rounded alike but for a step; a few colours at the edge of the range by a
  // little more. A band out of place or a plane misread would be far off everywhere.
  EXPECT_LE(worst, 8);
  // Fewer than 200 of the 20000 pixels, one percent, may differ by more than 1.
  EXPECT_LT(off, 200 * 100 / 100);
}

TEST(ScaledDecodeTest, ASingleCodedImageKeepsEveryAlphaSampleLibheifDecodes) {
  // Its alpha plane is decoded before the colour and kept aside in bands of rows until the
  // colour is converted: every sample, in every band (the last one short), must come back as
  // coded, compressible or not.
  struct Case {
    const char* name;
    int width;
    int height;
    std::function<std::uint8_t(int, int)> alpha;
  };
  // The casts keep the low byte, so the ramps wrap: x = 100, y = 0 gives 300, stored as 44. The
  // noise takes the top byte of a wrapped 32-bit product, so neighbours look unrelated and hardly
  // compress.
  const std::vector<Case> cases = {
      {"ramps", 320, 200, [](int x, int y) { return static_cast<std::uint8_t>(x * 3 + y * 5); }},
      {"noise", 256, 72,
       [](int x, int y) {
         return static_cast<std::uint8_t>(
             (static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761u) >> 24);
       }},
      {"short bands", 256, 104,
       [](int x, int y) { return static_cast<std::uint8_t>(x * 2 + y * 6); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap picture = testing::cameraPicture(c.width, c.height, 3);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        Rgba p = picture.pixel(x, y);
        p.a = c.alpha(x, y);
        picture.setPixel(x, y, p);
      }
    }
    // The encoding may be lossy, so the coded alpha can differ from what was set above. The
    // reference is therefore libheif's decode of the same bytes and not c.alpha.
    const Bytes data = testing::singleHeic(picture, 0.9);
    const Image image = HeicCoder().decode(data, {});
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    ASSERT_TRUE(image.hasAlphaChannel());

    const LibheifRgba libheif(data);
    ASSERT_TRUE(libheif.decoded());
    int wrongAlpha = 0;
    // Counts the different alpha values met, since a flat plane would match even with its rows out
    // of order and prove nothing.
    int distinct = 0;
    std::vector<bool> seen(256);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t want = libheif.at(x, y)[3];
        if (image.bitmap().pixel(x, y).a != want) ++wrongAlpha;
        if (!seen[want]) ++distinct;
        seen[want] = true;
      }
    }
    EXPECT_EQ(wrongAlpha, 0);
    EXPECT_GT(distinct, 32) << "the alpha plane varies";
  }
}

}  // namespace
}  // namespace imagekit
