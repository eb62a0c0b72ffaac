#include "platform/imagekit/image_coders_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/runtime/errors.hpp"

namespace imagekit {
namespace {

using namespace testing;

// Claims every PNG and answers with a 1 x 1 image, recording the cap it was given.
class ClaimingCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "claiming"; }
  bool canDecode(ByteView data) const override { return detectFormat(data) == ImageFormat::png; }
  Image decode(ByteView, const DecodeOptions& options) const override {
    lastCap = options.maxPixels;
    return Image(ImageFormat::png, Bitmap(1, 1));
  }
  // Mutable because decode() is const. It stays empty until the first decode, so a coder that was
  // never asked cannot look as if it had been given a cap.
  mutable std::optional<std::uint64_t> lastCap;
};

// Keeps the order of coders(), which is the order in which they are asked: the front one first.
std::vector<std::string> names(const ImageCodersManager& manager) {
  std::vector<std::string> out;
  for (const auto& coder : manager.coders()) out.emplace_back(coder->name());
  return out;
}

TEST(ImageCodersManagerTest, SharedManagerHasTheDefaultCodersOnly) {
  EXPECT_EQ(names(ImageCodersManager::shared()), (std::vector<std::string>{"PNG", "JPEG", "GIF"}));
  EXPECT_TRUE(ImageCodersManager::shared().canEncode(ImageFormat::png));
  EXPECT_TRUE(ImageCodersManager::shared().canEncode(ImageFormat::jpeg));
  EXPECT_FALSE(ImageCodersManager::shared().canEncode(ImageFormat::webP));
  EXPECT_EQ(ImageCodersManager::shared().decode(solidPng(3, 2, {1, 2, 3, 4})).width(), 3);
}

TEST(ImageCodersManagerTest, LastAddedCoderIsAskedFirst) {
  ImageCodersManager manager;
  auto png = std::make_shared<PngCoder>();
  auto claiming = std::make_shared<ClaimingCoder>();
  manager.addCoder(png);
  manager.addCoder(claiming);
  const Bytes data = solidPng(3, 2, {1, 2, 3, 4});
  // Both coders accept the data. Width 1 comes from the claiming coder, where the PNG coder would
  // have given 3.
  EXPECT_EQ(manager.decode(data).width(), 1);
  // The manager's cap reaches the coder when the options set none.
  manager.setMaxPixels(1234);
  manager.decode(data);
  EXPECT_EQ(claiming->lastCap, 1234u);
  manager.decode(data, {.maxPixels = 99});
  EXPECT_EQ(claiming->lastCap, 99u);

  manager.addCoder(png);  // moves to the front
  EXPECT_EQ(names(manager), (std::vector<std::string>{"PNG", "claiming"}));
  EXPECT_EQ(manager.decode(data).width(), 3);
  // The second removal finds nothing to remove and must leave the list as it is.
  manager.removeCoder(png);
  manager.removeCoder(png);
  EXPECT_EQ(names(manager), (std::vector<std::string>{"claiming"}));
  EXPECT_THROW(manager.addCoder(nullptr), runtime::ArgumentError);
}

TEST(ImageCodersManagerTest, DataNoCoderTakesIsUnsupported) {
  const ImageCodersManager& manager = ImageCodersManager::shared();
  // One case for each stage at which the search can end: no bytes, bytes of no known format, and a
  // known format that no coder here takes. The TIFF header is given its length of 8, as its zero
  // bytes would otherwise end the string early.
  const struct {
    Bytes data;
    std::string message;
  } cases[] = {
      {{}, "no image data"},
      {bytesOf("hello, world"), "data is in no known image format"},
      {bytesOf(std::string_view("II*\0\x08\0\0\0", 8)), "no coder for TIFF data"},
  };
  for (const auto& c : cases) {
    try {
      manager.decode(c.data);
      ADD_FAILURE() << c.message;
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), ImageError::Kind::unsupported);
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.toString(), "FormatException: " + c.message);
    }
  }
  // The shared manager lists a GIF coder, yet encoding to GIF throws: decoding a format does not
  // imply writing it.
  EXPECT_THROW(manager.encode(Bitmap(1, 1), ImageFormat::gif), ImageError);
}

TEST(ImageCodersManagerTest, PixelCapIsSettableWithinBounds) {
  ImageCodersManager manager;
  for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
  EXPECT_EQ(manager.maxPixels(), kDefaultMaxPixels);
  const Bytes data = solidPng(8, 8, {1, 2, 3, 4});
  // The picture has 8 x 8 = 64 pixels, so 63 is one too few and 64 just enough: the cap itself is
  // still allowed.
  manager.setMaxPixels(63);
  EXPECT_THROW(manager.decode(data), ImageError);
  manager.setMaxPixels(64);
  EXPECT_EQ(manager.decode(data).width(), 8);
  EXPECT_THROW(manager.setMaxPixels(0), runtime::ArgumentError);
  EXPECT_THROW(manager.setMaxPixels(kMaxPixelsCeiling + 1), runtime::ArgumentError);
}

TEST(ImageCodersManagerTest, DecodesFromSeveralThreadsWhileCodersChange) {
  ImageCodersManager manager;
  for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
  const Bytes png = solidPng(16, 16, {9, 9, 9, 255});
  // Encoded before the threads start, so that they only read it.
  const Bytes jpeg = manager.encode(patternBitmap(8, 8, true), ImageFormat::jpeg);
  std::vector<std::thread> threads;
  std::atomic<int> decoded{0};
  for (int t = 0; t < 4; ++t) {
    // The loop counter is captured by value because it changes while the threads run. The rest is
    // captured by reference and outlives them, as they are joined before the test ends. An
    // ImageError escaping from here would terminate the whole program.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        const Image image = manager.decode(t % 2 ? png : jpeg);
        if (image.width() > 0) ++decoded;
      }
    });
  }
  auto extra = std::make_shared<ClaimingCoder>();
  // Only this thread changes the list, so the front coder is the one just added. The default
  // coders stay in place throughout, so every decode finds one that fits.
  for (int i = 0; i < 50; ++i) {
    manager.addCoder(std::make_shared<PngCoder>());
    manager.removeCoder(manager.coders().front());
  }
  for (auto& thread : threads) thread.join();
  // 4 threads of 50 decodes each.
  EXPECT_EQ(decoded.load(), 200);
}

}  // namespace
}  // namespace imagekit
