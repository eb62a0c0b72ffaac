/*
 * Checks GIF decoding by describing frames, encoding them with giflib and comparing the decoded
 * canvases, delays and loop counts. Failures are compared by error kind, after shrinking the
 * limits or damaging the encoded bytes at known places. Most layouts use one small screen and
 * palette, so an expected colour follows directly from a palette index.
 */
#include "platform/imagekit/gif_coder.hpp"

#include <gtest/gtest.h>

#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/testing/samples.hpp"

namespace imagekit {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// Expected wherever no frame has drawn or a disposal has cleared the canvas.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// The rectangle is not clipped here, so a test can place a frame partly outside the screen.
GifFrame fill(int left, int top, int width, int height, std::uint8_t index) {
  GifFrame frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  frame.indices.assign(static_cast<std::size_t>(width * height), index);
  return frame;
}

// 4 x 4 screen; palette 0 red, 1 green, 2 blue, 3 unused.
GifLayout screen(std::vector<GifFrame> frames) {
  // Four colours are already a power of two, so the stored palette takes exactly 12 bytes; the
  // test that cuts it out relies on this.
  return {4, 4, {kRed, kGreen, kBlue, {}}, std::nullopt, std::move(frames)};
}

// If decoding succeeds, the test is marked failed and a kind is returned that no caller here
// expects.
ImageError::Kind failureKind(const Bytes& data, DecodeOptions options = {}) {
  try {
    GifCoder().decode(data, options);
  } catch (const ImageError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "decoded";
  return ImageError::Kind::unsupported;
}

TEST(GifCoderTest, DecodesAStillImage) {
  GifFrame frame = fill(0, 0, 4, 4, 0);
  // Index 5 is row 1, column 1 of the four-pixel-wide frame.
  frame.indices[5] = 2;
  // Leaves out the graphic control extension, so decoding has to manage without delay, disposal or
  // transparency data.
  frame.control = false;
  const Image image = GifCoder().decode(gifFile(screen({frame})), {});
  EXPECT_EQ(image.format(), ImageFormat::gif);
  EXPECT_FALSE(image.isAnimated());
  EXPECT_EQ(image.loopCount(), 1);
  EXPECT_EQ(image.bitmap().pixel(0, 0), kRed);
  EXPECT_EQ(image.bitmap().pixel(1, 1), kBlue);
}

TEST(GifCoderTest, ComposesAnimationFramesWithTheirDisposalAndDelays) {
  GifFrame base = fill(0, 0, 4, 4, 0);  // red everywhere
  base.delayCentiseconds = 5;
  GifFrame patch = fill(1, 1, 2, 2, 2);  // blue square, cleared afterwards
  // Disposal 2 clears the frame's rectangle, but only when the next frame is due, so the blue is
  // still visible in frame 1.
  patch.disposal = 2;
  patch.delayCentiseconds = 0;         // shown as 100 ms
  GifFrame dot = fill(0, 0, 2, 1, 1);  // green, with its second pixel transparent
  dot.transparent = 3;
  dot.indices[1] = 3;
  // Disposal 3 brings back the canvas as it was before this frame, with the blue square already
  // cleared.
  dot.disposal = 3;  // restored afterwards
  dot.delayCentiseconds = 20;
  GifFrame last = fill(3, 3, 1, 1, 1);
  GifLayout layout = screen({base, patch, dot, last});
  layout.loopCount = 0;

  const Image image = GifCoder().decode(gifFile(layout), {});
  ASSERT_EQ(image.frames().size(), 4u);
  EXPECT_TRUE(image.isAnimated());
  EXPECT_EQ(image.loopCount(), 0);
  const auto& frames = image.frames();
  EXPECT_EQ(frames[0].duration, milliseconds(50));
  EXPECT_EQ(frames[1].duration, milliseconds(100));
  EXPECT_EQ(frames[2].duration, milliseconds(200));
  // The last frame has delay 0 and also counts as 100 ms: 50 + 100 + 200 + 100 = 450.
  EXPECT_EQ(image.totalDuration(), milliseconds(450));

  EXPECT_EQ(frames[1].bitmap.pixel(1, 1), kBlue);
  EXPECT_EQ(frames[1].bitmap.pixel(0, 0), kRed);
  // The blue square was cleared to transparent; the green dot drew over the cleared canvas and
  // its transparent pixel left the red below.
  EXPECT_EQ(frames[2].bitmap.pixel(1, 1), kClear);
  EXPECT_EQ(frames[2].bitmap.pixel(0, 0), kGreen);
  EXPECT_EQ(frames[2].bitmap.pixel(1, 0), kRed);
  // The dot was undone before the last frame.
  EXPECT_EQ(frames[3].bitmap.pixel(0, 0), kRed);
  EXPECT_EQ(frames[3].bitmap.pixel(3, 3), kGreen);

  const Image first = GifCoder().decode(gifFile(layout), {.firstFrameOnly = true});
  EXPECT_EQ(first.frames().size(), 1u);
  EXPECT_EQ(first.bitmap(), frames[0].bitmap);
}

TEST(GifCoderTest, PlacesInterlacedRowsAndClipsFramesToTheScreen) {
  // Interlaced rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. If they were left in
  // that order, row 1 would show row 8's blue instead of green.
  GifFrame interlaced = fill(0, 0, 1, 10, 0);
  for (int y = 0; y < 10; ++y) interlaced.indices[static_cast<std::size_t>(y)] = y % 3;
  interlaced.interlaced = true;
  GifLayout tall{1, 10, {kRed, kGreen, kBlue, {}}, std::nullopt, {interlaced}};
  const Image image = GifCoder().decode(gifFile(tall), {});
  const Rgba colours[] = {kRed, kGreen, kBlue};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(image.bitmap().pixel(0, y), colours[y % 3]) << y;

  // The frame spans 2 to 9 in both directions, so only its first 2 x 2 pixels land on the screen,
  // and the canvas must not grow.
  const Image clipped = GifCoder().decode(gifFile(screen({fill(2, 2, 8, 8, 2)})), {});
  EXPECT_EQ(clipped.width(), 4);
  EXPECT_EQ(clipped.bitmap().pixel(3, 3), kBlue);
  EXPECT_EQ(clipped.bitmap().pixel(1, 1), kClear);
}

TEST(GifCoderTest, RefusesSizesAndAnimationsAboveTheCaps) {
  // The single frame is 1 x 1, so the declared screen size alone must lead to the refusal.
  GifLayout huge{65535, 65535, {kRed, kGreen}, std::nullopt, {fill(0, 0, 1, 1, 0)}};
  EXPECT_EQ(failureKind(gifFile(huge)), ImageError::Kind::tooLarge);

  const Bytes three =
      gifFile(screen({fill(0, 0, 4, 4, 0), fill(0, 0, 4, 4, 1), fill(0, 0, 1, 1, 2)}));
  // Each frame costs a whole 4 x 4 canvas, even the 1 x 1 one: 3 * 16 = 48 fits exactly and 47
  // does not.
  EXPECT_EQ(failureKind(three, {.maxPixels = 47}), ImageError::Kind::tooLarge);
  EXPECT_EQ(GifCoder().decode(three, {.maxPixels = 48}).frames().size(), 3u);
  EXPECT_EQ(failureKind(three, {.maxFrames = 2}), ImageError::Kind::tooLarge);
  // Frames larger than the screen cost their decoded area too.
  const Bytes oversized = gifFile(screen({fill(0, 0, 200, 200, 0)}));
  // The screen has only 16 pixels, but the frame decodes to 40000.
  EXPECT_EQ(failureKind(oversized, {.maxPixels = 1000}), ImageError::Kind::tooLarge);
}

TEST(GifCoderTest, TruncatedAndBrokenDataFailOrKeepCompleteFrames) {
  const Bytes one = gifFile(screen({fill(0, 0, 4, 4, 2)}));
  const Bytes two = gifFile(screen({fill(0, 0, 4, 4, 2), fill(0, 0, 4, 4, 1)}));
  Bytes badRecord = one;
  badRecord[badRecord.size() - 1] = '!' + 1;  // an unknown record where the trailer belongs
  // Without its global palette (4 colours after the screen descriptor) no frame has colours.
  Bytes noPalette = one;
  // Byte 10, after the signature and the two 16-bit sizes, holds the flags, and its top bit
  // announces the global palette. The flag and the 12 palette bytes from offset 13 must go
  // together, or the colours would be read as records.
  noPalette[10] &= 0x7f;
  noPalette.erase(noPalette.begin() + 13, noPalette.begin() + 25);

  // Six bytes hold just the signature, which ends too early; the last six bytes do not begin with
  // one, which is malformed instead.
  EXPECT_EQ(failureKind(Bytes(one.begin(), one.begin() + 6)), ImageError::Kind::truncated);
  EXPECT_EQ(failureKind(Bytes(one.end() - 6, one.end())), ImageError::Kind::malformed);
  EXPECT_EQ(failureKind(Bytes(one.begin(), one.end() - 4)), ImageError::Kind::truncated);
  EXPECT_EQ(failureKind(noPalette), ImageError::Kind::malformed);

  // An animation that breaks off or goes wrong after a complete frame keeps its complete frames;
  // a missing trailer loses nothing.
  const Image cut = GifCoder().decode(Bytes(two.begin(), two.end() - 4), {});
  // The same four-byte cut that fails the single-frame file costs this one only its second frame.
  EXPECT_EQ(cut.frames().size(), 1u);
  EXPECT_EQ(cut.bitmap().pixel(0, 0), kBlue);
  EXPECT_EQ(GifCoder().decode(Bytes(one.begin(), one.end() - 1), {}).frames().size(), 1u);
  EXPECT_EQ(GifCoder().decode(badRecord, {}).frames().size(), 1u);
}

}  // namespace
}  // namespace imagekit
