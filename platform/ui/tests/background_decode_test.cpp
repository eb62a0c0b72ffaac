// Still pictures decode on background workers, within a memory budget, and come back to the
// loop that asked for them with the pixels a decode on the UI thread gives.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/webp_coder.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/painting/image_decode_budget.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace ui {
namespace {

using runtime::testing::FakeLoop;
using Bytes = std::vector<std::uint8_t>;
using BytesPtr = std::shared_ptr<const Bytes>;

// A grainy picture, so that a decode that differs by one pixel shows.
imagekit::Bitmap grainy(int width, int height, unsigned seed) {
  imagekit::Bitmap b(width, height);
  // The fixed seed gives the same picture on each run. Red is a slope with noise from 0 to 15 that
  // may wrap past 255, green a plain slope, and blue pure noise.
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.setPixel(
          x, y,
          {static_cast<std::uint8_t>(x * 255 / width + random() % 16),
           static_cast<std::uint8_t>(y * 255 / height), static_cast<std::uint8_t>(random()), 255});
  return b;
}

BytesPtr encoded(const imagekit::Bitmap& b, imagekit::ImageFormat format) {
  if (format == imagekit::ImageFormat::webP)
    return std::make_shared<const Bytes>(imagekit::WebPCoder().encode(b, format, {}));
  return std::make_shared<const Bytes>(
      imagekit::ImageCodersManager::shared().encode(b, format, {.compressionQuality = 0.9}));
}

BytesPtr progressiveJpeg(const imagekit::Bitmap& b) {
  return std::make_shared<const Bytes>(imagekit::testing::jpegFile(
      b.width(), b.height(), JCS_RGB, 3, imagekit::testing::rgbOf(b), std::nullopt, true, 90));
}

TargetImageSizeCallback box(int width, int height) {
  // The size of the picture is ignored, so the box is the same for any input. Keeping a smaller
  // picture at its own size is left to the decoder.
  return [width, height](int, int) { return TargetImageSize{width, height}; };
}

// The codec's first frame, once the loop has delivered it.
struct Decoded {
  // After a successful decode the codec and image are set and the error is null; after a failed
  // one only the error is set.
  CodecPtr codec;
  BitmapPtr image;
  std::exception_ptr error;
};
Decoded settle(FakeLoop& fake, const runtime::Future<CodecPtr>& future) {
  Decoded d;
  future.onComplete([&](const CodecPtr* codec, std::exception_ptr error) {
    d.error = error;
    if (!codec) return;
    d.codec = *codec;
    d.codec->getNextFrame().then([&](const FrameInfo& frame) { d.image = frame.image; });
  });
  // Both callbacks write into the local result by reference, so the flush has to deliver them
  // before the function returns.
  fake.flush();
  return d;
}

TEST(BackgroundDecode, AStillPictureIsDecodedOnAWorkerWithThePixelsOfADecodeHere) {
  using imagekit::ImageFormat;
  const imagekit::Bitmap photo = grainy(400, 600, 7);
  const struct {
    const char* name;
    BytesPtr bytes;
    TargetImageSizeCallback target;
    // The picture's own width where the box made the decode smaller, and 0 where the picture kept
    // its size. The 60 by 40 picture fits its box, so it expects 0 although a box is given.
    int intrinsicWidth;
  } cases[] = {
      {"baseline jpeg to a box", encoded(photo, ImageFormat::jpeg), box(150, 210), 400},
      {"progressive jpeg to a box", progressiveJpeg(photo), box(150, 210), 400},
      {"png to a box", encoded(photo, ImageFormat::png), box(100, 100), 400},
      {"webp to a box", encoded(photo, ImageFormat::webP), box(150, 210), 400},
      {"jpeg at its own size", encoded(photo, ImageFormat::jpeg), {}, 0},
      {"png at its own size", encoded(photo, ImageFormat::png), {}, 0},
      {"webp at its own size", encoded(photo, ImageFormat::webP), {}, 0},
      {"png inside its box keeps its size", encoded(grainy(60, 40, 8), ImageFormat::png),
       box(150, 210), 0},
  };
  // The toolkit's coders, for the first frame a reader gives at the picture's own size.
  imagekit::ImageCodersManager coders;
  for (auto& coder : imagekit::ImageCodersManager::defaultCoders()) coders.addCoder(coder);
  coders.addCoder(std::make_shared<imagekit::WebPCoder>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLoop fake;
    const runtime::Future<CodecPtr> future = instantiateImageCodecWithSize(c.bytes, c.target);
    // An open future together with one piece of pending background work shows that the call itself
    // did not decode.
    EXPECT_FALSE(future.isCompleted());
    EXPECT_EQ(fake.loop().pendingBackgroundWork(), 1u);
    const Decoded d = settle(fake, future);
    ASSERT_FALSE(d.error) << runtime::errorText(d.error);
    ASSERT_TRUE(d.image);
    EXPECT_EQ(d.codec->frameCount(), 1);
    EXPECT_EQ(d.codec->intrinsicWidth(), c.intrinsicWidth);
    // The same bytes decoded on this thread are the reference for size and pixels.
    const BitmapPtr here = decodeImage(*c.bytes, c.target);
    EXPECT_EQ(d.image->width(), here->width());
    EXPECT_EQ(d.image->height(), here->height());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the pixel buffers.
    EXPECT_TRUE(d.image->pixels() == here->pixels());
    if (c.intrinsicWidth == 0) {
      // As the frames of a reader at the picture's own size.
      imagekit::ImageFrame frame = coders.readFrames(c.bytes)->nextFrame();
      // The size is read before the pixels are moved out. Arguments of one call have no fixed
      // order of evaluation, so reading it there could come after the move.
      const int width = frame.bitmap.width(), height = frame.bitmap.height();
      const BitmapPtr read =
          Bitmap::premultiplied(width, height, std::move(frame.bitmap).takePixels());
      EXPECT_TRUE(d.image->pixels() == read->pixels());
    }
  }
}

TEST(BackgroundDecode, AFailedDecodeFailsTheCodecWithTheErrorOfADecodeHere) {
  const BytesPtr jpeg = encoded(grainy(300, 200, 3), imagekit::ImageFormat::jpeg);
  const BytesPtr png = encoded(grainy(300, 200, 4), imagekit::ImageFormat::png);
  // Headers that read well over data that does not decode.
  Bytes jpegCut(jpeg->begin(), jpeg->begin() + static_cast<std::ptrdiff_t>(jpeg->size() / 3));
  // The cuts keep the start of each file, a third of the JPEG and half of the PNG, so the header
  // survives and the failure comes later, in the pixel data.
  Bytes pngCut(png->begin(), png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
  // A header that declares more pixels than the coders' cap.
  const Bytes tooMany =
      imagekit::testing::pngFile(imagekit::testing::pngHeader(100000, 100000, 8, 6), {});
  const struct {
    const char* name;
    Bytes bytes;
    TargetImageSizeCallback target;
  } cases[] = {
      {"jpeg cut short", jpegCut, box(50, 50)},
      {"png cut short", pngCut, {}},
      {"more pixels than the cap", tooMany, box(50, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds the message of the decode on this thread. If that decode did not throw, it stays empty
    // and the assertion below ends the test, so there is always a real message to compare with.
    std::string thrownHere;
    try {
      decodeImage(c.bytes, c.target);
    } catch (const runtime::FormatException& e) {
      thrownHere = e.what();
    }
    ASSERT_FALSE(thrownHere.empty());
    FakeLoop fake;
    const runtime::Future<CodecPtr> future =
        instantiateImageCodecWithSize(std::make_shared<const Bytes>(c.bytes), c.target);
    EXPECT_FALSE(future.isCompleted()) << "the header reads well: the decode is a worker's";
    const Decoded d = settle(fake, future);
    ASSERT_TRUE(d.error);
    try {
      // An exception pointer can't be looked into directly, so it is thrown again to check its
      // type and text.
      std::rethrow_exception(d.error);
    } catch (const runtime::FormatException& e) {
      EXPECT_EQ(std::string(e.what()), thrownHere);
    } catch (...) {
      ADD_FAILURE() << "not a FormatException: " << runtime::errorText(d.error);
    }
  }
}

TEST(BackgroundDecode, AnInstalledDecoderStillDecodesOnTheCallingThread) {
  FakeLoop fake;
  const auto previous =
      setImageDecoder([](const Bytes&) { return Bitmap::filled(3, 2, 0xFF0000FF); });
  const runtime::Future<CodecPtr> future = instantiateImageCodecWithSize(
      encoded(grainy(90, 60, 1), imagekit::ImageFormat::jpeg), box(10, 10));
  // With a decoder installed the future is complete on return and nothing waits for a worker, so
  // the decoder is called on the caller's thread.
  EXPECT_TRUE(future.isCompleted());
  EXPECT_EQ(fake.loop().pendingBackgroundWork(), 0u);
  const Decoded d = settle(fake, future);
  // The decoder is shared state. It is put back before the assertion below, which would leave the
  // test early and let later tests run with it.
  setImageDecoder(previous);
  ASSERT_TRUE(d.image);
  EXPECT_EQ(d.image->width(), 3);
}

TEST(BackgroundDecode, ALargePictureInAnImageShowsAfterAPump) {
  const BytesPtr bytes = encoded(grainy(2000, 3000, 11), imagekit::ImageFormat::jpeg);
  testing::WidgetTester t;
  t.pumpWidget(make<MediaQuery>(
      {.data = {.devicePixelRatio = 3},
       .child = make<Align>(
           {.alignment = Alignment::topLeft(),
            .child = Image::memory(bytes, {.width = 50, .height = 70, .fit = BoxFit::cover})})}));
  // The first pump builds the widget and the picture is decoded in the background, so the check
  // looks at the frame after this second pump.
  t.pump();
  BitmapPtr drawn;
  for (const auto* c : t.lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawImageRect) drawn = c->image;
  ASSERT_TRUE(drawn);
  // Decoded to cover the box at the screen's ratio, not at the picture's size.
  EXPECT_EQ(Size(drawn->width(), drawn->height()), Size(150, 225));
  EXPECT_EQ(t.loop().loop().pendingBackgroundWork(), 0u);
}

TEST(BackgroundDecode, DecodesRunSideBySide) {
  FakeLoop fake;
  // If decodes ran one at a time, the first would wait for ever, so a regression shows as a hang
  // and not as a failed check. The latch must outlive both jobs, which hold it by reference.
  std::latch secondStarted(1);
  std::vector<int> delivered;
  // The first decode finishes only once the second has started beside it.
  decodeInBackground<int>(1 << 20, [&] {
    secondStarted.wait();
    return 1;
  }).then([&](int v) { delivered.push_back(v); });
  decodeInBackground<int>(1 << 20, [&] {
    secondStarted.count_down();
    return 2;
  }).then([&](int v) { delivered.push_back(v); });
  fake.flush();
  // Results are expected in the order the decodes were asked for, even though the second may
  // finish first.
  EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
}

TEST(BackgroundDecode, TheBudgetAdmitsDecodesWithinItsBytesAndSlotsAndABigOneAlone) {
  // The budget is 100 bytes and 3 slots. 40 and 50 make 90, so 20 more is refused, but 10 fills it
  // to exactly 100 and takes the last slot. After that even a request for 0 bytes is refused.
  ImageDecodeBudget budget(100, 3);
  {
    auto a = budget.tryAdmit(40);
    auto b = budget.tryAdmit(50);
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(budget.tryAdmit(20)) << "over the bytes";
    auto c = budget.tryAdmit(10);
    EXPECT_TRUE(c);
    EXPECT_FALSE(budget.tryAdmit(0)) << "over the slots";
  }
  {
    // The admissions above were given back when their block ended. With nothing running, a request
    // over the whole budget still gets in, or such a picture could never be decoded.
    auto big = budget.tryAdmit(500);
    EXPECT_TRUE(big) << "more than the budget runs when nothing else does";
    EXPECT_FALSE(budget.tryAdmit(1)) << "and nothing runs beside it";
  }
  // All 100 bytes can be had again, so the oversized admission was returned in full and left no
  // debt.
  EXPECT_TRUE(budget.tryAdmit(100));
}

TEST(BackgroundDecode, TheWorkingMemoryOfADecodeComesFromItsHeader) {
  using imagekit::ImageFormat;
  const imagekit::Bitmap photo = grainy(400, 600, 5);
  const std::uint64_t pixels = 400 * 600;
  // The output takes four bytes a pixel: 150 * 210 * 4 = 126000. A decode that streams rows adds
  // 400 * 96 = 38400, and one that holds the picture adds 240000 * 6 = 1440000.
  const std::uint64_t boxed = 150 * 210 * 4;
  const struct {
    const char* name;
    BytesPtr bytes;
    // A box of 0 by 0 means the picture's own size, which counts as holding the whole picture even
    // for a baseline JPEG. A box larger than the picture doesn't enlarge the output, so that case
    // counts 240000 pixels and not a million.
    int boxWidth, boxHeight;
    std::uint64_t expected;
  } cases[] = {
      {"baseline jpeg streams its rows", encoded(photo, ImageFormat::jpeg), 150, 210,
       boxed + 400 * 96},
      {"png streams its rows", encoded(photo, ImageFormat::png), 150, 210, boxed + 400 * 96},
      {"progressive jpeg holds the picture", progressiveJpeg(photo), 150, 210, boxed + pixels * 6},
      {"webp holds the picture", encoded(photo, ImageFormat::webP), 150, 210, boxed + pixels * 6},
      {"at its own size", encoded(photo, ImageFormat::jpeg), 0, 0, pixels * 4 + pixels * 6},
      {"a box larger than the picture", encoded(photo, ImageFormat::png), 1000, 1000,
       pixels * 4 + 400 * 96},
      {"not a picture", std::make_shared<const Bytes>(imagekit::testing::bytesOf("hello")), 150,
       210, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes that are no picture give 0 and don't throw, so the estimate can be asked for before
    // the data is known to be good.
    EXPECT_EQ(decodeWorkingBytes(*c.bytes, c.boxWidth, c.boxHeight), c.expected);
  }
}

}  // namespace
}  // namespace ui
