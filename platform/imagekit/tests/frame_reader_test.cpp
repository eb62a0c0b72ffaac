// Reading the frames of an image one at a time, and the pixel cap at its default value.
#include "platform/imagekit/frame_reader.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/imagekit/gif_coder.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace imagekit {
namespace {

using namespace testing;
using std::chrono::milliseconds;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

Bitmap solid(int width, int height, Rgba colour) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  return bitmap;
}

// `count` full-screen frames of `side` x `side`, cycling red, green, blue, 30 ms each.
Bytes gifAnimation(int side, int count, std::optional<int> loopCount = 0) {
  GifLayout layout{side, side, {kRed, kGreen, kBlue, {}}, loopCount, {}};
  for (int i = 0; i < count; ++i) {
    GifFrame frame;
    frame.width = side;
    frame.height = side;
    frame.indices.assign(static_cast<std::size_t>(side * side), static_cast<std::uint8_t>(i % 3));
    frame.delayCentiseconds = 3;
    layout.frames.push_back(std::move(frame));
  }
  return gifFile(layout);
}

std::shared_ptr<const Bytes> shared(Bytes bytes) {
  return std::make_shared<const Bytes>(std::move(bytes));
}

TEST(FrameReaderTest, AnimationsAreReadFrameByFrameAndLoop) {
  const std::shared_ptr<const ImageCoder> gif = std::make_shared<GifCoder>();
  const std::shared_ptr<const ImageCoder> webp = std::make_shared<WebPCoder>();
  struct Case {
    const char* name;
    std::shared_ptr<const ImageCoder> coder;
    Bytes data;
    int loopCount;
  };
  const Case cases[] = {
      {"GIF", gif, gifAnimation(4, 3, 2), 2},
      {"WebP", webp,
       animatedWebP({solid(4, 4, kRed), solid(4, 4, kGreen), solid(4, 4, kBlue)}, 30, 2), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image whole = c.coder->decode(c.data, {});
    auto reader = c.coder->readFrames(shared(c.data), {});
    ASSERT_EQ(reader->frameCount(), 3u);
    EXPECT_EQ(reader->loopCount(), c.loopCount);
    EXPECT_EQ(reader->width(), 4);
    EXPECT_EQ(reader->height(), 4);
    // Two rounds: after the last frame the first comes again, as the whole decode has them.
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      const ImageFrame frame = reader->nextFrame();
      EXPECT_EQ(frame.bitmap, whole.frames()[static_cast<std::size_t>(i % 3)].bitmap);
      EXPECT_EQ(frame.duration, milliseconds(30));
    }
  }
}

TEST(FrameReaderTest, TheCapBoundsOneCanvasNotTheWholeAnimation) {
  // 50 frames of 16 x 16: far over a cap of one canvas when kept together, within it one by one.
  const Bytes gif = gifAnimation(16, 50);
  std::vector<Bitmap> frames;
  for (int i = 0; i < 50; ++i) frames.push_back(solid(16, 16, i % 2 ? kRed : kBlue));
  const Bytes webp = animatedWebP(frames, 40);
  for (const auto& [coder, data] :
       {std::pair<std::shared_ptr<const ImageCoder>, Bytes>{std::make_shared<GifCoder>(), gif},
        {std::make_shared<WebPCoder>(), webp}}) {
    SCOPED_TRACE(coder->name());
    EXPECT_THROW(coder->decode(data, {.maxPixels = 256}), ImageError);
    auto reader = coder->readFrames(shared(data), {.maxPixels = 256});
    EXPECT_EQ(reader->frameCount(), 50u);
    for (int i = 0; i < 60; ++i) reader->nextFrame();
    // One pixel under the canvas is refused before any frame is read.
    try {
      coder->readFrames(shared(data), {.maxPixels = 255});
      ADD_FAILURE() << "opened";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge) << e.message();
    }
    EXPECT_THROW(coder->readFrames(shared(data), {.maxFrames = 49}), ImageError);
    EXPECT_EQ(coder->readFrames(shared(data), {.firstFrameOnly = true})->frameCount(), 1u);
  }
}

TEST(FrameReaderTest, ABrokenTailLoopsOverTheWholeFramesAndStillImagesAreOneFrame) {
  Bytes data = gifAnimation(4, 3);
  data.resize(data.size() - 12);  // into the third frame
  auto reader = GifCoder().readFrames(shared(data), {});
  EXPECT_EQ(reader->frameCount(), 2u);
  EXPECT_EQ(reader->nextFrame().bitmap.pixel(0, 0), kRed);
  EXPECT_EQ(reader->nextFrame().bitmap.pixel(0, 0), kGreen);
  EXPECT_EQ(reader->nextFrame().bitmap.pixel(0, 0), kRed);

  // A still image, by the default reader of a coder.
  auto still = PngCoder().readFrames(shared(solidPng(3, 2, kBlue)), {});
  EXPECT_EQ(still->frameCount(), 1u);
  EXPECT_EQ(still->nextFrame().bitmap.pixel(2, 1), kBlue);
  EXPECT_EQ(still->nextFrame().bitmap.pixel(2, 1), kBlue);
  EXPECT_THROW(GifCoder().readFrames(shared(Bytes(data.begin(), data.begin() + 10)), {}),
               ImageError);
  EXPECT_THROW(GifCoder().readFrames(nullptr, {}), runtime::ArgumentError);
}

// A PNG of one-bit grey rows, all black: small to store however many pixels it declares.
Bytes blackPng(std::uint32_t width, std::uint32_t height) {
  const Bytes row((width + 7) / 8, 0);
  return pngFile(pngHeader(width, height, 1, 0),
                 {pngChunk("IDAT", pngImageData(std::vector<Bytes>(height, row)))});
}

TEST(DecodeCapTest, TheDefaultCapDecodesExactlyAndRefusesOnePixelMoreBeforeAnyPixel) {
  const ImageCodersManager& manager = ImageCodersManager::shared();
  ASSERT_EQ(manager.maxPixels(), kDefaultMaxPixels);
  // 8192 x 8192 is the cap exactly.
  const Image atCap = manager.decode(blackPng(8192, 8192));
  EXPECT_EQ(atCap.width(), 8192);
  EXPECT_EQ(atCap.bitmap().pixel(8191, 8191), (Rgba{0, 0, 0, 255}));

  // Headers that declare one pixel more, with no pixel data after them: refused as too large,
  // not as broken, so the size was checked before any row was read or any memory taken.
  Bytes gif = bytesOf("GIF89a");
  gif.insert(gif.end(), {0x01, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00});  // 8193 x 8192
  struct Case {
    const char* name;
    Bytes data;
    const char* message;
  };
  const Case cases[] = {
      {"PNG", pngFile(pngHeader(8193, 8192, 8, 6), {pngChunk("IDAT", {})}),
       "PNG image of 8193 x 8192 pixels exceeds the pixel cap of 67108864"},
      {"GIF", gif, "GIF image of 8193 x 8192 pixels exceeds the pixel cap of 67108864"},
      {"PNG, one row", pngFile(pngHeader(67108865, 1, 8, 6), {pngChunk("IDAT", {})}),
       "PNG image of 67108865 x 1 pixels exceeds the pixel cap of 67108864"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      manager.decode(c.data);
      ADD_FAILURE() << "decoded";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), ImageError::Kind::tooLarge);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace imagekit
