// Animated images: the frames of a GIF or WebP played on the scheduler's clock while shown.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/webp_coder.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/ui/painting/image_cache.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/ticker_mode.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
using Bytes = std::vector<std::uint8_t>;
using runtime::milliseconds;

// All are opaque, so none equals the 0 that painted() answers when no picture was drawn.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// The unit of delay depends on the writer: {kRed, 5} lasts 50 ms through gifOf but 5 ms through
// webpOf.
struct Frame {
  std::uint32_t colour;  // 0xAARRGGBB, opaque
  int delay;             // centiseconds for GIF, milliseconds for WebP
};

// Output callback for giflib. UserData is the vector handed to EGifOpen, and the returned count
// must equal length, or giflib takes the write as failed.
int writeGif(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void gifCheck(int result) {
  if (result != GIF_OK) throw std::runtime_error("giflib could not write the sample");
}

// A side x side GIF of solid frames with their delays; loops as the NETSCAPE block says.
Bytes gifOf(const std::vector<Frame>& frames, std::optional<int> loop, int side = 2) {
  // giflib appends to this vector through writeGif, so it holds a whole file only after
  // EGifCloseFile has written the trailer.
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeGif, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  // One palette entry per frame for the first four; unused entries stay black. Pixels use index i
  // % 4, so a fifth frame would show the first one's colour.
  std::vector<GifColorType> colours(4);
  for (std::size_t i = 0; i < frames.size() && i < colours.size(); ++i) {
    // The byte casts keep the low eight bits, which drops the alpha: kGreen becomes (0, 255, 0).
    const std::uint32_t c = frames[i].colour;
    colours[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                  static_cast<GifByteType>(c)};
  }
  ColorMapObject* map = GifMakeMapObject(4, colours.data());
  // Loop and delay blocks belong to GIF89a, and the version has to be chosen before the screen
  // descriptor writes the header.
  EGifSetGifVersion(gif, true);
  gifCheck(EGifPutScreenDesc(gif, side, side, 8, 0, map));
  // Without a value no loop block is written at all, which differs from writing 0.
  if (loop) {
    gifCheck(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    gifCheck(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"));
    // Sub-block id 1, then the loop count with its low byte first: 2 gives {1, 2, 0} and 300 gives
    // {1, 44, 1}.
    const GifByteType count[3] = {1, static_cast<GifByteType>(*loop & 0xff),
                                  static_cast<GifByteType>(*loop >> 8)};
    gifCheck(EGifPutExtensionBlock(gif, 3, count));
    gifCheck(EGifPutExtensionTrailer(gif));
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Flags, the delay with its low byte first, and the transparent index. A delay of 20 gives {0,
    // 20, 0, 0}: no transparency, 200 ms. The block applies to the image that follows, so it must
    // come before the image descriptor.
    const GifByteType control[4] = {0, static_cast<GifByteType>(frames[i].delay & 0xff),
                                    static_cast<GifByteType>(frames[i].delay >> 8), 0};
    gifCheck(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control));
    gifCheck(EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr));
    std::vector<GifPixelType> line(static_cast<std::size_t>(side),
                                   static_cast<GifPixelType>(i % 4));
    for (int y = 0; y < side; ++y) gifCheck(EGifPutLine(gif, line.data(), side));
  }
  GifFreeMapObject(map);
  // Closing also frees gif, so it must not be touched after this.
  gifCheck(EGifCloseFile(gif, &error));
  return out;
}

// A lossless side x side WebP animation of solid frames (loop 0: without end).
Bytes webpOf(const std::vector<Frame>& frames, int loop, int side = 2) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  options.anim_params.loop_count = loop;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(side, side, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  // Lossless keeps the colours exact, which the tests need because they compare pixels for
  // equality.
  config.lossless = 1;
  // The encoder wants the start time of each frame, not its length: delays of 30, 5 and 40 go in
  // at 0, 30 and 35, and the closing call at 75.
  int timestamp = 0;
  for (const Frame& f : frames) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < side * side; ++i)
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(f.colour >> 16),
                               static_cast<std::uint8_t>(f.colour >> 8),
                               static_cast<std::uint8_t>(f.colour), 255});
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Has to be set before the import, which fills the ARGB buffer only when asked to.
    picture.use_argb = 1;
    picture.width = side;
    picture.height = side;
    WebPPictureImportRGBA(&picture, rgba.data(), side * 4);
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += f.delay;
  }
  // A null picture marks the end; its timestamp gives the last frame its length.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  // Copied out here because WebPDataClear frees the encoder's buffer.
  Bytes out(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

// Passing the same bytes again finds the cached image, which the resume test depends on.
WidgetPtr shown(const std::shared_ptr<const Bytes>& bytes) {
  return make<Align>({.alignment = Alignment::topLeft(), .child = Image::memory(bytes)});
}

// The colour of the picture painted in the last frame (0 when none was).
std::uint32_t painted(const WidgetTester& t) {
  // The last picture drawn wins, and one pixel is enough because the sample frames are solid.
  std::uint32_t colour = 0;
  for (const auto* c : t.lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawImageRect) colour = c->image->pixelAt(0, 0);
  return colour;
}

// The advance is relative to the step before; the colour is checked after the frame pumped at that
// time.
struct Step {
  int advanceMs;
  std::uint32_t expected;
};

// Pairs such as {49, kRed}, {1, kGreen} check both sides of a frame change, at 49 and at 50 ms.
// The running total only labels failures.
void play(WidgetTester& t, const std::vector<Step>& steps) {
  int at = 0;
  for (const Step& s : steps) {
    at += s.advanceMs;
    SCOPED_TRACE("at " + std::to_string(at) + " ms");
    t.pump(milliseconds(s.advanceMs));
    EXPECT_EQ(painted(t), s.expected);
  }
}

TEST(AnimatedImageTest, AGifPlaysFrameByFrameForItsLoopsAndStopsOnItsLastFrame) {
  WidgetTester t;
  // Red 50 ms, green with a delay of 0 (shown 100 ms, as browsers do), blue 200 ms; two plays.
  auto bytes =
      std::make_shared<const Bytes>(gifOf({{kRed, 5}, {kGreen, 0}, {kBlue, 20}}, /*plays*/ 2));
  t.pumpWidget(shown(bytes));
  // The image arrives through a future, so a second pump paints it without moving the clock.
  t.pump();
  EXPECT_EQ(painted(t), kRed);
  // Changes fall at 50 (green), 150 (blue), 350 (red again), 400 (green) and 500 ms (blue). The
  // last step, at 1500 ms, shows that no third play begins.
  play(t, {{49, kRed},
           {1, kGreen},
           {99, kGreen},
           {1, kBlue},
           {199, kBlue},
           {1, kRed},  // the second play
           {50, kGreen},
           {100, kBlue},
           {1000, kBlue}});
  // Played out: nothing more is asked of the clock or the scheduler.
  EXPECT_EQ(t.loop().loop().pendingTimerCount(), 0u);
  EXPECT_FALSE(t.scheduler().hasScheduledFrame());
}

TEST(AnimatedImageTest, AnAnimationPlaysOnlyWhileShownAndResumesWhereItWas) {
  WidgetTester t;
  auto bytes = std::make_shared<const Bytes>(gifOf({{kRed, 10}, {kGreen, 10}}, 0));
  t.pumpWidget(shown(bytes));
  t.pump();
  play(t, {{100, kGreen}});
  // Off screen the image stays cached but asks for no frame and no timer.
  t.pumpWidget(make<SizedBox>({}));
  // Ten frame lengths pass here without counting towards the animation.
  t.pump(milliseconds(1000));
  EXPECT_EQ(t.loop().loop().pendingTimerCount(), 0u);
  EXPECT_FALSE(t.scheduler().hasScheduledFrame());
  EXPECT_EQ(ImageCache::instance().currentSize(), 1u);
  // It comes back on the frame it had, shown for its whole duration.
  t.pumpWidget(shown(bytes));
  // One pump is enough this time because the image is still in the cache.
  EXPECT_EQ(painted(t), kGreen);
  // Green gets its full 100 ms again: still there at 99, red at 100, green at 200.
  play(t, {{99, kGreen}, {1, kRed}, {100, kGreen}});
  // A subtree with its tickers off holds the animation still.
  t.pumpWidget(make<TickerMode>({.enabled = false, .child = shown(bytes)}));
  play(t, {{1000, kGreen}});
  EXPECT_EQ(t.loop().loop().pendingTimerCount(), 0u);
}

TEST(AnimatedImageTest, AWebPAnimationPlaysAndStillImagesAreOneFrame) {
  WidgetTester t;
  // WebP durations are milliseconds; 5 ms is below the minimum and shows for 100 ms.
  auto webp = std::make_shared<const Bytes>(webpOf({{kBlue, 30}, {kRed, 5}, {kGreen, 40}}, 0));
  t.pumpWidget(shown(webp));
  t.pump();
  EXPECT_EQ(painted(t), kBlue);
  // Red starts at 30 and is still shown at 129, green at 130, and blue returns at 170 because loop
  // 0 plays without end.
  play(t, {{30, kRed}, {99, kRed}, {1, kGreen}, {40, kBlue}});

  // A one-frame GIF is a still image: no timer, no frame asked for.
  auto still = std::make_shared<const Bytes>(gifOf({{kGreen, 10}}, std::nullopt));
  t.pumpWidget(shown(still));
  t.pump();
  EXPECT_EQ(painted(t), kGreen);
  EXPECT_EQ(t.loop().loop().pendingTimerCount(), 0u);
  EXPECT_FALSE(t.scheduler().hasScheduledFrame());
}

// A codec of two frames whose second one cannot be made.
class BrokenSecondFrame final : public Codec {
 public:
  // Promising two frames makes the player ask again after the first.
  int frameCount() const override { return 2; }
  int repetitionCount() const override { return -1; }
  runtime::Future<FrameInfo> getNextFrame() override {
    // The first call yields a red frame of 40 ms; every later call fails.
    if (calls_++ == 0)
      return runtime::Future<FrameInfo>::value(
          FrameInfo{Bitmap::filled(2, 2, kRed), milliseconds(40)});
    return runtime::Future<FrameInfo>::error(runtime::FormatException("frame 2 is broken"));
  }

 private:
  int calls_ = 0;
};

class BrokenAnimation final : public ImageProvider {
 public:
  runtime::Future<BitmapPtr> load() const override {
    return runtime::Future<BitmapPtr>::error(runtime::StateError("not used"));
  }
  // Builds the completer itself and ignores the decoder, so the broken codec reaches the player
  // directly. load() fails if it is ever used instead.
  ImageStreamCompleterPtr loadImage(const ImageDecoderCallback&) const override {
    return std::make_shared<MultiFrameImageStreamCompleter>(
        runtime::Future<CodecPtr>::value(std::make_shared<BrokenSecondFrame>()));
  }
  // The provider has no state, so two instances count as the same picture.
  bool equals(const ImageProvider& other) const override {
    return dynamic_cast<const BrokenAnimation*>(&other) != nullptr;
  }
  std::string describe() const override { return "BrokenAnimation"; }
};

TEST(AnimatedImageTest, AnAnimationInASmallBoxPlaysWithItsFramesDecodedAtTheBox) {
  WidgetTester t;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"gif", gifOf({{kRed, 5}, {kGreen, 5}, {kBlue, 5}}, 0, 60)},
      {"webp", webpOf({{kRed, 50}, {kGreen, 50}, {kBlue, 50}}, 0, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each sample with an empty cache, so nothing decoded for the one before is reused.
    ImageCache::instance().clear();
    // A 10 x 10 box on a 2x screen shows 20 x 20 of the 60 x 60 frames.
    t.pumpWidget(make<MediaQuery>(
        {.data = {.devicePixelRatio = 2},
         .child = make<Align>(
             {.alignment = Alignment::topLeft(),
              .child = Image::memory(std::make_shared<const Bytes>(c.bytes),
                                     {.width = 10, .height = 10, .fit = BoxFit::cover})})}));
    t.pump();
    // Reads the last frame anew at each call and gives null when no picture was drawn, hence the
    // assertion before the first dereference.
    const auto drawn = [&] {
      for (const auto* command : t.lastFrame().drawCommands())
        if (command->op == RecordingCanvas::Op::drawImageRect) return command->image;
      return BitmapPtr();
    };
    ASSERT_TRUE(drawn());
    EXPECT_EQ(drawn()->width(), 20);
    EXPECT_EQ(drawn()->height(), 20);
    play(t, {{50, kGreen}, {50, kBlue}, {50, kRed}});
    // After 150 ms the loop is back at red; frames made during play must have the box's size too,
    // not just the first.
    EXPECT_EQ(drawn()->width(), 20);
    // Takes the animation off screen before the next sample is loaded.
    t.pumpWidget(make<SizedBox>({}));
  }
}

TEST(AnimatedImageTest, AFrameThatCannotBeMadeIsReportedOnceAndTheLastOneStays) {
  WidgetTester t;
  t.pumpWidget(make<Align>({.alignment = Alignment::topLeft(),
                            .child = make<Image>({.image = std::make_shared<BrokenAnimation>()})}));
  t.pump();
  EXPECT_EQ(painted(t), kRed);
  // The clock has not moved yet, so the second frame was asked for ahead of its turn at 40 ms.
  // Taking the error also keeps the tester from failing the test for it.
  auto errors = t.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].library, "image resource service");
  EXPECT_EQ(runtime::errorText(errors[0].exception), "FormatException: frame 2 is broken");
  // Goes past the moment the second frame was due, then a second further: red stays and the
  // failure is not reported again.
  play(t, {{40, kRed}, {1000, kRed}});
  EXPECT_TRUE(t.takeErrors().empty());
  EXPECT_EQ(t.loop().loop().pendingTimerCount(), 0u);
  EXPECT_FALSE(t.scheduler().hasScheduledFrame());
}

TEST(ImageCodecTest, WebPIsTheToolkitsWhileTheImageLibraryKeepsItsDefaults) {
  WidgetTester t;
  // Three by two pixels at four bytes each make the 24 bytes.
  imagekit::Bitmap pixels(3, 2, std::vector<std::uint8_t>(24, 0));
  pixels.setPixel(2, 1, {0, 0, 255, 128});
  imagekit::ImageCodersManager webpOnly;
  webpOnly.addCoder(std::make_shared<imagekit::WebPCoder>());
  const Bytes webp = webpOnly.encode(pixels, imagekit::ImageFormat::webP);
  // The shared manager cannot read WebP, so the decode below succeeds through the toolkit's own
  // support.
  EXPECT_FALSE(imagekit::ImageCodersManager::shared().canDecode(webp));
  auto decoded = decodeImage(webp);
  ASSERT_EQ(decoded->width(), 3);
  // Alpha 128 is 0x80 and blue 255 is 0xFF, so the translucent pixel reads 0x800000FF.
  EXPECT_EQ(decoded->pixelAt(2, 1), 0x800000FFu);
}

TEST(ImageCodecTest, TheDecodeCapIsCheckedFromTheHeaderAndCodecFailuresAreErrors) {
  WidgetTester t;
  // A GIF header declaring 8193 x 8192, one row more than the cap, and nothing after it.
  Bytes huge = {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00};
  try {
    // The size bytes are low byte first: 0x2001 is 8193 and 0x2000 is 8192. Their product,
    // 67117056, is over the cap of 67108864. With no data after the header, the message can come
    // only from the declared size.
    decodeImage(huge);
    FAIL() << "decoded";
  } catch (const runtime::FormatException& e) {
    EXPECT_EQ(e.message(), "GIF image of 8193 x 8192 pixels exceeds the pixel cap of 67108864");
  }
  // Through an image: the failure is reported, nothing is drawn, nothing is kept.
  t.pumpWidget(shown(std::make_shared<const Bytes>(huge)));
  t.pump();
  auto errors = t.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].library, "image resource service");
  EXPECT_EQ(painted(t), 0u);
  EXPECT_EQ(ImageCache::instance().currentSize(), 0u);
}

}  // namespace
}  // namespace ui
