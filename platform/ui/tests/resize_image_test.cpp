// Pictures decoded at the size they are drawn at: an Image asks for its provider's picture at
// the pixels its box shows of it.
#include "platform/ui/painting/resize_image.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/ui/painting/image_cache.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;
using Bytes = std::vector<std::uint8_t>;
using BytesPtr = std::shared_ptr<const Bytes>;

// A picture whose left half is red and right half blue, with a grain of noise unless seed is 0;
// as PNG or JPEG.
BytesPtr picture(int width, int height, imagekit::ImageFormat format, unsigned seed = 0) {
  imagekit::Bitmap b(width, height);
  // The same seed gives the same picture on each run, and different seeds give pictures that
  // differ.
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The grain is 0 to 23, so 230 + grain is at most 253 and still fits the byte.
      const auto grain = static_cast<std::uint8_t>(seed == 0 ? 0 : random() % 24);
      b.setPixel(x, y,
                 x < width / 2
                     ? imagekit::Rgba{static_cast<std::uint8_t>(230 + grain), grain, 0, 255}
                     : imagekit::Rgba{0, grain, static_cast<std::uint8_t>(230 + grain), 255});
    }
  return std::make_shared<const Bytes>(
      imagekit::ImageCodersManager::shared().encode(b, format, {.compressionQuality = 0.95}));
}

// The images on a screen of the ratio, each in a column that leaves its height free.
WidgetPtr screen(double ratio, WidgetList images) {
  // The ratio reaches the images through the media query. Align loosens the screen's constraints,
  // so the row and the images in it take their own sizes instead of being stretched to the screen.
  return make<MediaQuery>(
      {.data = {.devicePixelRatio = ratio},
       .child = make<Align>({.alignment = Alignment::topLeft(),
                             .child = make<Row>({.mainAxisSize = MainAxisSize::min,
                                                 .crossAxisAlignment = CrossAxisAlignment::start,
                                                 .children = std::move(images)})})});
}

WidgetPtr image(const char* key, BytesPtr bytes, ImageArgs args) {
  // Replaces a key already in the arguments, since drawn() finds the image by this one.
  args.key = valueKey(key);
  return Image::memory(std::move(bytes), std::move(args));
}

// The picture an image drew in the last frame.
BitmapPtr drawn(WidgetTester& t, const char* key) {
  // Matches a draw command to the widget by the centre of the drawn rectangle, so the picture need
  // not fill the box exactly. The first match wins, and null means that no picture was drawn
  // there.
  const Rect box = t.getRect(find::byKey(valueKey(key)));
  for (const auto* c : t.lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawImageRect && box.contains(c->rect.center()))
      return c->image;
  return nullptr;
}

TEST(ResizeImageTest, APictureLargerThanItsBoxIsDecodedAtTheBoxTimesTheRatio) {
  using imagekit::ImageFormat;
  const struct {
    const char* name;
    BytesPtr bytes;
    ImageArgs args;
    // For a cover the larger scale decides. The 25 x 35 box at ratio 3 is 75 x 105 pixels: a 600 x
    // 900 picture needs the full width of 75, which makes it 112.5 high, rounded to 113. The 900 x
    // 600 one needs the full height of 105, and its width of 157.5 becomes 158.
    Size decoded;  // pixels
    // A side left free follows the picture's proportions. A width of 80 gives a height of 120 for
    // 600 x 900, hence 240 x 360 pixels at ratio 3. With neither side given, the height of 600
    // limits the 1200 x 3000 picture to 240 wide, hence 720 x 1800 pixels.
    Size laidOut;  // logical pixels, as at the picture's own size
  } cases[] = {
      {"png covering a cover's box",
       picture(600, 900, ImageFormat::png),
       {.width = 25, .height = 35, .fit = BoxFit::cover},
       {75, 113},
       {25, 35}},
      {"jpeg covering a cover's box",
       picture(600, 900, ImageFormat::jpeg),
       {.width = 25, .height = 35, .fit = BoxFit::cover},
       {75, 113},
       {25, 35}},
      {"a wide picture covering a tall box",
       picture(900, 600, ImageFormat::png),
       {.width = 25, .height = 35, .fit = BoxFit::cover},
       {158, 105},
       {25, 35}},
      {"fitted to a width, its height free",
       picture(600, 900, ImageFormat::png),
       {.width = 80, .fit = BoxFit::contain},
       {240, 360},
       {80, 120}},
      {"neither side given, under the screen's height of 600",
       picture(1200, 3000, ImageFormat::jpeg),
       {},
       {720, 1800},
       {240, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    t.pumpWidget(screen(3, {image("picture", c.bytes, c.args)}));
    t.pump();
    const BitmapPtr bitmap = drawn(t, "picture");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Size(bitmap->width(), bitmap->height()), c.decoded);
    EXPECT_EQ(t.getSize(find::byKey(valueKey("picture"))), c.laidOut);
    // Still the picture: red on the left, blue on the right.
    EXPECT_GT(bitmap->pixelAt(2, bitmap->height() / 2) >> 16 & 0xFF, 200u);
    // Both samples lie two pixels in from an edge, far from the middle, where scaling and JPEG
    // blend the colours. Red is read from bits 16 to 23 and blue from the lowest eight. The source
    // values start at 230, which leaves 30 for coding loss above the limit of 200.
    EXPECT_GT(bitmap->pixelAt(bitmap->width() - 3, bitmap->height() / 2) & 0xFF, 200u);
  }
}

TEST(ResizeImageTest, APictureAtOrBelowItsBoxKeepsItsExactPixels) {
  using imagekit::ImageFormat;
  // The box of 50 x 70 at ratio 3 is 150 x 210 pixels, and no picture here exceeds it on either
  // side. The last one would have to grow to 210 high to cover the box, but is left at 100. The
  // seeds are not 0, so the grain would give away a resampled picture.
  const struct {
    const char* name;
    BytesPtr bytes;
  } cases[] = {
      {"png below the box", picture(100, 140, ImageFormat::png, 1)},
      {"png of the box's pixels", picture(150, 210, ImageFormat::png, 2)},
      {"jpeg below the box", picture(120, 90, ImageFormat::jpeg, 3)},
      {"jpeg as wide as the box, shorter", picture(150, 100, ImageFormat::jpeg, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    t.pumpWidget(
        screen(3, {image("picture", c.bytes, {.width = 50, .height = 70, .fit = BoxFit::cover})}));
    t.pump();
    const BitmapPtr bitmap = drawn(t, "picture");
    ASSERT_TRUE(bitmap);
    // Decoding the same bytes directly, with no target size, gives the reference to compare with.
    const BitmapPtr whole = decodeImage(*c.bytes);
    EXPECT_EQ(bitmap->width(), whole->width());
    EXPECT_EQ(bitmap->height(), whole->height());
    EXPECT_TRUE(bitmap->pixels() == whole->pixels());
  }
}

TEST(ResizeImageTest, OnePictureDrawnAtTwoSizesIsDecodedOnceForEach) {
  WidgetTester t;
  auto& cache = ImageCache::instance();
  const BytesPtr bytes = picture(600, 600, imagekit::ImageFormat::png);
  t.pumpWidget(screen(2, {image("small", bytes, {.width = 20, .height = 20}),
                          image("large", bytes, {.width = 40, .height = 40}),
                          image("small again", bytes, {.width = 20, .height = 20})}));
  t.pump();
  // Three images make two entries: at ratio 2 the boxes of 20 ask for 40 pixels and the box of 40
  // for 80. This count needs a cache that was empty before the test.
  EXPECT_EQ(cache.currentSize(), 2u);
  EXPECT_EQ(drawn(t, "small")->width(), 40);
  EXPECT_EQ(drawn(t, "large")->width(), 80);
  EXPECT_EQ(drawn(t, "small again"), drawn(t, "small"));
  // A new provider over the same bytes finds the entries, so keys match by what they hold and not
  // by which provider object made them.
  const auto memory = std::make_shared<MemoryImage>(bytes);
  EXPECT_TRUE(cache.containsKey(ResizeImage(memory, 40, 40)));
  EXPECT_TRUE(cache.containsKey(ResizeImage(memory, 80, 80)));
  EXPECT_FALSE(cache.containsKey(*memory));
  // The policy is part of the key, so equal dimensions alone do not make a match.
  EXPECT_FALSE(cache.containsKey(ResizeImage(memory, 40, 40, ResizeImagePolicy::cover)));
}

TEST(ResizeImageTest, TheCacheKeepsPicturesAtTheSizeTheyAreDrawnWithinItsByteBound) {
  WidgetTester t;
  auto& cache = ImageCache::instance();
  // Room for less than one picture at its own size (200 x 300 x 4 bytes).
  cache.setMaximumSizeBytes(100 * 1024);
  std::vector<BytesPtr> covers;
  WidgetList images;
  for (int i = 0; i < 10; ++i) {
    // Seeds 10 to 19 make ten different pictures, so that no two images share a cache entry.
    covers.push_back(picture(200, 300, imagekit::ImageFormat::jpeg, 10 + i));
    images.push_back(
        image("cover", covers.back(), {.width = 10, .height = 15, .fit = BoxFit::cover}));
  }
  t.pumpWidget(screen(2, std::move(images)));
  t.pump();
  t.pumpWidget(make<SizedBox>({}));
  // Off screen, every one is kept, each at the 20 x 30 pixels of its box.
  EXPECT_EQ(cache.currentSize(), 10u);
  // Each picture takes 20 * 30 * 4 = 2400 bytes, and ten take 24000, well within the bound of
  // 102400.
  EXPECT_EQ(cache.currentSizeBytes(), 10u * 20 * 30 * 4);
  // Lowering the bound evicts at once, without waiting for the next insertion. The new bound of
  // 9600 bytes is exactly four pictures, so a total equal to the bound is allowed.
  cache.setMaximumSizeBytes(4 * 20 * 30 * 4);
  EXPECT_EQ(cache.currentSize(), 4u);
  EXPECT_EQ(cache.currentSizeBytes(), 4u * 20 * 30 * 4);
}

}  // namespace
}  // namespace ui
