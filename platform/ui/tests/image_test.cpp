// Images: decoding bytes, asset images, and the image cache shared by Image widgets.
#include "platform/ui/widgets/image.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/painting/image_cache.hpp"
#include "platform/ui/painting/image_codec.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

using Bytes = std::vector<std::uint8_t>;

// PNG bytes of a 2 x 1 picture: an opaque red pixel and a half-transparent blue one.
std::shared_ptr<const Bytes> twoPixelPng() {
  // The bytes are red, green, blue, alpha per pixel, with the colour not multiplied by the alpha:
  // the second pixel is 0, 0, 255, 128.
  imagekit::Bitmap b(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
  return std::make_shared<const Bytes>(
      imagekit::ImageCodersManager::shared().encode(b, imagekit::ImageFormat::png));
}

// A provider whose loads the test counts and controls: each load answers at once with a bitmap
// of 8 x 4 pixels, fails, or waits for the test to complete it.
struct LoadLog {
  int loads = 0;
  std::vector<runtime::Completer<BitmapPtr>> held;
};
enum class Outcome { bitmap, fail, hold };

// The cache treats two of these as one image when name and scale agree. The log and the outcome
// are not part of that identity, so a test must not give equal providers different outcomes and
// expect both to happen.
class TestImage final : public ImageProvider {
 public:
  TestImage(std::string name, std::shared_ptr<LoadLog> log, Outcome outcome = Outcome::bitmap,
            double scale = 1.0)
      : name_(std::move(name)), log_(std::move(log)), outcome_(outcome), scale_(scale) {}
  runtime::Future<BitmapPtr> load() const override {
    // Counted before the outcome is chosen, so failed and held loads count as well. load() is
    // const, but the log is reached through a pointer and can still be changed.
    ++log_->loads;
    switch (outcome_) {
      case Outcome::bitmap:
        // Makes a new bitmap for each load, so two images showing the same bitmap pointer must
        // have shared a load.
        return runtime::Future<BitmapPtr>::value(Bitmap::filled(8, 4, 0xFF00FF00));
      case Outcome::fail:
        return runtime::Future<BitmapPtr>::error(runtime::StateError("no image bytes"));
      case Outcome::hold:
        log_->held.emplace_back();
        return log_->held.back().future();
    }
    return {};
  }
  bool equals(const ImageProvider& other) const override {
    auto* o = dynamic_cast<const TestImage*>(&other);
    return o && o->name_ == name_ && o->scale_ == scale_;
  }
  // Leaves out the scale: providers that differ only in scale share a hash, which is allowed, and
  // equals() tells them apart. Equal providers must hash the same, so only fields that equals()
  // compares may be used here.
  std::size_t keyHash() const override { return std::hash<std::string>()(name_); }
  double imageScale() const override { return scale_; }
  std::string describe() const override { return "TestImage(" + name_ + ")"; }

 private:
  std::string name_;
  std::shared_ptr<LoadLog> log_;
  Outcome outcome_;
  double scale_;
};

ImageProviderPtr testImage(const std::string& name, const std::shared_ptr<LoadLog>& log,
                           Outcome outcome = Outcome::bitmap, double scale = 1.0) {
  return std::make_shared<TestImage>(name, log, outcome, scale);
}

// Without an error view the widget has nothing to show for a failed load, and the failure is then
// reported.
WidgetPtr image(const char* key, ImageProviderPtr provider, bool withErrorView = false) {
  ImageArgs a{.key = valueKey(key), .image = std::move(provider)};
  if (withErrorView)
    a.errorBuilder = [](BuildContext&, std::exception_ptr) { return make<Text>("broken"); };
  return make<Image>(std::move(a));
}

// The loose Align, the minimal main size and the start alignment leave each image at its own size,
// so getSize() gives the picture's size.
WidgetPtr row(WidgetList children) {
  return make<Align>({.alignment = Alignment::topLeft(),
                      .child = make<Row>({.mainAxisSize = MainAxisSize::min,
                                          .crossAxisAlignment = CrossAxisAlignment::start,
                                          .children = std::move(children)})});
}

// The pointers refer to commands of the tester's last frame; use them before pumping the next one.
std::vector<const RecordingCanvas::Command*> imageDraws(const WidgetTester& t) {
  std::vector<const RecordingCanvas::Command*> out;
  for (const auto* c : t.lastFrame().drawCommands())
    if (c->op == RecordingCanvas::Op::drawImageRect) out.push_back(c);
  return out;
}

TEST(ImageDecoding, MemoryImageKeepsStraightAlphaPixels) {
  WidgetTester t;
  BitmapPtr decoded;
  // The callback gets a bitmap pointer or an exception. The ASSERT inside returns from the lambda
  // alone, so the test checks decoded again after flush() has delivered the result.
  MemoryImage(twoPixelPng()).load().onComplete([&](const BitmapPtr* b, std::exception_ptr e) {
    ASSERT_FALSE(e);
    decoded = *b;
  });
  t.flush();
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width(), 2);
  ASSERT_EQ(decoded->height(), 1);
  EXPECT_EQ(decoded->pixelAt(0, 0), 0xFFFF0000u);
  // Alpha 128 is 0x80 and blue is still 0xFF; a premultiplied pixel would read 0x80000080.
  EXPECT_EQ(decoded->pixelAt(1, 0), 0x800000FFu);  // not premultiplied

  // Bytes that are no image, and a PNG cut short, fail with the coders' error.
  auto png = twoPixelPng();
  // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all, so a cut at
  // 40 keeps a valid start and breaks in the next chunk.
  for (const Bytes& bad : {Bytes{1, 2, 3}, Bytes(png->begin(), png->begin() + 40)}) {
    std::exception_ptr error;
    MemoryImage(std::make_shared<const Bytes>(bad))
        .load()
        .onComplete([&](const BitmapPtr*, std::exception_ptr e) { error = e; });
    t.flush();
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), runtime::FormatException);
  }
}

TEST(ImageDecoding, AnInstalledDecoderReplacesTheDefaultOne) {
  WidgetTester t;
  // The decoder is global and this one ignores its input, so even the single byte 9 decodes.
  auto previous = setImageDecoder([](const Bytes&) { return Bitmap::filled(1, 1, 0xFF123456); });
  BitmapPtr decoded;
  MemoryImage(std::make_shared<const Bytes>(Bytes{9}))
      .load()
      .onComplete([&](const BitmapPtr* b, std::exception_ptr) { decoded = b ? *b : nullptr; });
  t.flush();
  // Restored before the ASSERT, which would leave the test early and pass the replacement on to
  // later tests.
  setImageDecoder(std::move(previous));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelAt(0, 0), 0xFF123456u);
}

TEST(ImageCacheTest, EqualProvidersShareOneLoadAndAnotherScaleIsAnotherImage) {
  WidgetTester t;
  auto log = std::make_shared<LoadLog>();
  // Three separate provider objects: two equal, one at scale 2.
  t.pumpWidget(row({image("a", testImage("cover", log)), image("b", testImage("cover", log)),
                    image("c", testImage("cover", log, Outcome::bitmap, 2.0))}));
  t.pump();
  EXPECT_EQ(log->loads, 2);
  auto draws = imageDraws(t);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->image, draws[1]->image);
  EXPECT_NE(draws[0]->image, draws[2]->image);
  EXPECT_EQ(t.getSize(find::byKey(valueKey("a"))), (Size{8, 4}));
  // The scale-2 picture shows at half its pixel size.
  EXPECT_EQ(t.getSize(find::byKey(valueKey("c"))), (Size{4, 2}));

  // An image that appears later finds it loaded: no load, and shown in its first frame.
  t.pumpWidget(row({image("a", testImage("cover", log)), image("b", testImage("cover", log)),
                    image("c", testImage("cover", log, Outcome::bitmap, 2.0)),
                    image("d", testImage("cover", log))}));
  EXPECT_EQ(log->loads, 2);
  EXPECT_EQ(imageDraws(t).size(), 4u);
}

TEST(ImageCacheTest, ImagesWaitingForOneLoadAllShowItsResult) {
  WidgetTester t;
  auto log = std::make_shared<LoadLog>();
  // The first pump starts the load; the second adds b while it is still pending, so b has to join
  // it.
  t.pumpWidget(row({image("a", testImage("slow", log, Outcome::hold))}));
  t.pumpWidget(row({image("a", testImage("slow", log, Outcome::hold)),
                    image("b", testImage("slow", log, Outcome::hold))}));
  ASSERT_EQ(log->loads, 1);
  EXPECT_EQ(ImageCache::instance().pendingImageCount(), 1u);
  EXPECT_TRUE(imageDraws(t).empty());
  log->held[0].complete(Bitmap::filled(2, 2, 0xFF0000FF));
  t.pump();
  EXPECT_EQ(imageDraws(t).size(), 2u);
  EXPECT_EQ(ImageCache::instance().currentSize(), 1u);
}

TEST(ImageCacheTest, AFailedLoadIsReportedOnceShownAndNotKept) {
  WidgetTester t;
  auto log = std::make_shared<LoadLog>();
  // Two images of one failing provider: one shows an error view, the other would show nothing,
  // so the failure is reported, once.
  t.pumpWidget(row({image("a", testImage("gone", log, Outcome::fail), true),
                    image("b", testImage("gone", log, Outcome::fail))}));
  t.pump();
  EXPECT_EQ(log->loads, 1);
  EXPECT_TRUE(find::text("broken").exists());
  auto errors = t.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].library, "image resource service");
  EXPECT_EQ(errors[0].context, "while resolving TestImage(gone)");
  EXPECT_EQ(runtime::errorText(errors[0].exception), "Bad state: no image bytes");
  EXPECT_FALSE(ImageCache::instance().containsKey(*testImage("gone", log)));
  EXPECT_TRUE(imageDraws(t).empty());

  // The failure was not kept: a new image loads again. Every image of this load shows an error
  // view, so this failure is theirs to show and is not reported.
  t.pumpWidget(row({image("c", testImage("gone", log, Outcome::fail), true)}));
  t.pump();
  EXPECT_EQ(log->loads, 2);
  EXPECT_TRUE(find::text("broken").exists());
  EXPECT_TRUE(t.takeErrors().empty());
}

TEST(ImageCacheTest, APictureThatIsNotShownIsLoggedWithItsReason) {
  WidgetTester t;
  std::vector<std::string> printed;
  auto previous =
      runtime::setDebugPrintSink([&](std::string_view text) { printed.emplace_back(text); });
  auto log = std::make_shared<LoadLog>();
  // One failure an error view shows, one nobody does, and bytes that are no picture: each is
  // said once, whoever handles it.
  t.pumpWidget(
      row({image("a", testImage("gone", log, Outcome::fail), true),
           image("b", testImage("gone", log, Outcome::fail)),
           image("c", std::make_shared<MemoryImage>(std::make_shared<const Bytes>(Bytes{1, 2, 3})),
                 true)}));
  t.pump();
  runtime::setDebugPrintSink(std::move(previous));
  t.takeErrors();
  // Three images make two lines: a and b share one failed load, c has its own.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], "Image not shown: TestImage(gone): Bad state: no image bytes");
  // rfind with position 0 matches only at the start of the text, so this checks the prefix and
  // leaves the decoder's wording open.
  EXPECT_EQ(printed[1].rfind("Image not shown: MemoryImage(3 bytes): FormatException: ", 0), 0u)
      << printed[1];
}

TEST(ImageCacheTest, KeptImagesAreBoundedAndEvictedLeastRecentlyUsedFirst) {
  WidgetTester t;
  auto& cache = ImageCache::instance();
  auto log = std::make_shared<LoadLog>();
  // The handle is dropped when the lambda returns, so from then on only the cache can keep the
  // picture. flush() must come first, to let the load finish while the handle exists.
  auto resolveAndDrop = [&](const std::string& name) {
    auto handle = cache.resolve(testImage(name, log), nullptr);
    t.flush();
    EXPECT_TRUE(handle->bitmap()) << name;
  };
  cache.setMaximumSize(2);
  resolveAndDrop("a");
  resolveAndDrop("b");
  resolveAndDrop("a");  // kept: no load, and now the most recently used
  EXPECT_EQ(log->loads, 2);
  resolveAndDrop("c");  // evicts b
  EXPECT_EQ(log->loads, 3);
  EXPECT_EQ(cache.currentSize(), 2u);
  EXPECT_TRUE(cache.containsKey(*testImage("a", log)));
  EXPECT_FALSE(cache.containsKey(*testImage("b", log)));
  // Two pictures of 8 x 4 pixels at 4 bytes each: 256 bytes.
  EXPECT_EQ(cache.currentSizeBytes(), 2u * 8 * 4 * 4);

  // The byte bound: room for one 8 x 4 picture.
  cache.setMaximumSize(100);
  // Lowers the bound to 128 bytes while 256 are held. The cache shrinks at once, without waiting
  // for another load, and drops a, because c was used last.
  cache.setMaximumSizeBytes(8 * 4 * 4);
  EXPECT_EQ(cache.currentSize(), 1u);
  EXPECT_TRUE(cache.containsKey(*testImage("c", log)));
  resolveAndDrop("b");
  EXPECT_EQ(cache.currentSize(), 1u);
  EXPECT_FALSE(cache.containsKey(*testImage("c", log)));
  EXPECT_EQ(cache.currentSizeBytes(), 8u * 4 * 4);
}

TEST(ImageCacheTest, ImagesOnScreenStaySharedWhenNothingIsKept) {
  WidgetTester t;
  auto& cache = ImageCache::instance();
  // With room for 0 images nothing is kept for later, so a picture can be shared only while some
  // handle still refers to it.
  cache.setMaximumSize(0);
  auto log = std::make_shared<LoadLog>();
  auto first = cache.resolve(testImage("live", log), nullptr);
  t.flush();
  auto second = cache.resolve(testImage("live", log), nullptr);
  EXPECT_EQ(log->loads, 1);
  EXPECT_TRUE(second->isCompleted());
  EXPECT_EQ(second->bitmap(), first->bitmap());
  EXPECT_EQ(cache.currentSize(), 0u);
  EXPECT_EQ(cache.liveImageCount(), 1u);
  first.reset();
  second.reset();
  EXPECT_FALSE(cache.containsKey(*testImage("live", log)));
  // Both handles are gone, so this resolve starts a second load. Its own handle is discarded at
  // once; the count rises as soon as resolve() is called.
  cache.resolve(testImage("live", log), nullptr);
  EXPECT_EQ(log->loads, 2);
  EXPECT_THROW(cache.resolve(nullptr, nullptr), runtime::ArgumentError);
}

class AssetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    std::filesystem::create_directories(root_ / "assets/images");
    auto png = twoPixelPng();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test reads it. Binary mode keeps the bytes unchanged.
    std::ofstream(root_ / "assets/images/dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()),
               static_cast<std::streamsize>(png->size()));
    // The asset root is global; it is saved here and restored in TearDown(), which also runs after
    // a failed assertion in a test.
    previousRoot_ = assetRoot();
    setAssetRoot(root_.string());
  }
  void TearDown() override { setAssetRoot(previousRoot_); }
  runtime::testing::TempDir folder_{"ui_assets"};
  std::filesystem::path root_;
  std::string previousRoot_;
};

TEST_F(AssetFolder, AssetImagesAreReadFromTheFolderAndDecoded) {
  WidgetTester t;
  t.pumpWidget(row({make<Image>(
      {.key = valueKey("dot"), .image = std::make_shared<AssetImage>("assets/images/dot.png")})}));
  t.pump();
  EXPECT_EQ(t.getSize(find::byKey(valueKey("dot"))), (Size{2, 1}));
  auto draws = imageDraws(t);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->image->pixelAt(1, 0), 0x800000FFu);

  // A missing asset fails the image like any load.
  t.pumpWidget(row({Image::asset("assets/images/missing.png")}));
  t.pump();
  auto errors = t.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(runtime::errorText(errors[0].exception),
            "Bad state: Unable to load asset: \"assets/images/missing.png\".");
}

TEST_F(AssetFolder, NamesCannotReachOutsideTheFolder) {
  // The file lies in the root itself, so "assets/../secret.txt" names something that exists. It is
  // refused for the form of its name, not for being missing.
  std::ofstream(root_ / "secret.txt") << "x";
  for (const char* name :
       {"", "/etc/passwd", "../secret.txt", "assets/../secret.txt", "assets//images/dot.png",
        "./assets/images/dot.png", "assets\\images", "assets/images/"}) {
    EXPECT_THROW(readAsset(name), runtime::ArgumentError) << name;
  }
  // The path has 21 characters, then a zero byte and an x, 23 in all. The explicit length is
  // needed because a string built from the literal alone would stop at the zero byte and be the
  // valid name.
  EXPECT_THROW(readAsset(std::string("assets/images/dot.png\0x", 23)), runtime::ArgumentError);
  // The two error types differ: ArgumentError for a name that is not acceptable, StateError for an
  // acceptable name that cannot be read.
  EXPECT_THROW(readAsset("assets/images"), runtime::StateError);  // a folder
  EXPECT_EQ(readAsset("assets/images/dot.png"), *twoPixelPng());
  setAssetRoot("");
  EXPECT_THROW(readAsset("assets/images/dot.png"), runtime::StateError);
}

TEST(ModuleAssets, TheBundledImagesDecode) {
  const char* source = std::getenv("NIMBO_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "NIMBO_SOURCE_DIR is not set";
  std::filesystem::path folder = std::filesystem::path(source) / "module";
  std::string previous = assetRoot();
  setAssetRoot(folder.string());
  int decoded = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder / "assets/images")) {
    if (file.path().extension() != ".png") continue;
    std::shared_ptr<const Bitmap> b;
    // A file that fails to decode is recorded with its path and the loop goes on to the next.
    EXPECT_NO_THROW(b = decodeImage(readAsset("assets/images/" + file.path().filename().string())))
        << file.path();
    ++decoded;
  }
  setAssetRoot(previous);
  // Fails when the folder has no PNG files, so the test cannot pass by checking nothing.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace ui
