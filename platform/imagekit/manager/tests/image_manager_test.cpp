/*
 * Checks image loading from the URL to the completion, and the decode limits and memory cache
 * behind it. The fixture's tests drive an ImageManager against a local HTTPS server or a fake
 * transport and run the main queue until the answer is in. The later tests call the decode methods
 * or the cache directly, with sizes chosen so that one particular limit decides the outcome.
 */
#include "platform/imagekit/manager/image_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/testing/fake_transport.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace imagekit {
namespace {

using foundation::testing::FakeTransport;
using foundation::testing::LoopbackHttpsServer;

// Noisy pixels, so the PNG does not compress below its pixel count.
std::string pngBytes(int width, int height) {
  Bitmap bitmap(width, height);
  // The fixed seed makes every run serve the same bytes, so the sizes measured against the caps do
  // not vary.
  std::uint32_t state = 12345;
  for (auto& byte : bitmap.pixels()) {
    state = state * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after short periods,
    // and a repeating pattern would compress.
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  const auto bytes = ImageCodersManager::shared().encode(bitmap, ImageFormat::png);
  return std::string(bytes.begin(), bytes.end());
}

ImageLoadError::Kind errorKind(const ImageLoadResult& result) {
  try {
    // Needs a result that carries an error, since rethrowing a null pointer is undefined. An error
    // of another type passes through and fails the test.
    std::rethrow_exception(result.error);
  } catch (const ImageLoadError& e) {
    return e.kind();
  }
}

// Loads against a loopback HTTPS server that serves a few images; every load completes once on
// the main queue.
class ImageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the authority writes into the temporary directory, the server gets its
    // certificate from the authority, and the session must be told the authority's file or it
    // would refuse the server's certificate.
    ca_.emplace(foundation::testing::TestCertificateAuthority::create(dir_.path()));
    server_.emplace(*ca_, [](const LoopbackHttpsServer::Received& r) {
      if (r.path == "/ok.png") return LoopbackHttpsServer::Reply{200, pngBytes(3, 2), "image/png"};
      if (r.path == "/huge.png") {
        return LoopbackHttpsServer::Reply{200, pngBytes(64, 64), "image/png"};
      }
      if (r.path == "/wide.png") {
        return LoopbackHttpsServer::Reply{200, pngBytes(100, 1), "image/png"};
      }
      if (r.path == "/text") return LoopbackHttpsServer::Reply{200, "not an image", "text/plain"};
      return LoopbackHttpsServer::Reply{404, "", "text/plain"};
    });
    auto config = foundation::URLSessionConfiguration::defaultSessionConfiguration();
    config.transportOptions.caFile = ca_->caFile();
    session_ = foundation::URLSession::sessionWithConfiguration(config);
  }

  ImageManager::Options smallCaps() {
    ImageManager::Options options;
    // The caps sit between the served pictures: ok.png has 6 pixels and fits both; wide.png has
    // 100, over the 50 allowed, but its roughly 400 bytes pass the size cap; huge.png holds 64 x
    // 64 x 4 = 16,384 bytes of noise, well over 4096.
    options.download.maxBytes = 4096;
    options.maxPixels = 50;
    options.memoryCountLimit = 2;
    return options;
  }

  std::vector<ImageLoadResult> load(ImageManager& manager, std::optional<std::string> url) {
    // Collected in a vector, not a single value, so that a completion called twice shows as two
    // results. The callback's reference to it holds because the loop runs until the load has
    // answered.
    std::vector<ImageLoadResult> results;
    manager.loadImage(url, [&](ImageLoadResult r) { results.push_back(std::move(r)); });
    main_.run();
    return results;
  }
  std::string at(const std::string& path) { return server_->baseURL() + path; }

  runtime::testing::TempDir dir_;
  foundation::testing::MainQueueLoop main_;
  std::optional<foundation::testing::TestCertificateAuthority> ca_;
  std::optional<LoopbackHttpsServer> server_;
  std::shared_ptr<foundation::URLSession> session_;
};

TEST_F(ImageManagerTest, ADecodedImageIsCachedAndServedFromMemoryTheSecondTime) {
  ImageManager manager(smallCaps(), session_);
  auto first = load(manager, at("/ok.png"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_TRUE(first[0].image);
  EXPECT_EQ(first[0].image->width(), 3);
  EXPECT_EQ(first[0].cacheType, ImageCacheType::none);
  EXPECT_EQ(first[0].url, at("/ok.png"));
  auto second = load(manager, at("/ok.png"));
  ASSERT_EQ(second.size(), 1u);
  // Compares the pointers: the second load must hand out the very same decoded image, not an equal
  // one decoded again.
  EXPECT_EQ(second[0].image, first[0].image);
  EXPECT_EQ(second[0].cacheType, ImageCacheType::memory);
  // One request for two loads shows that the second never reached the server.
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(ImageManagerTest, EveryFailureCompletesOnceWithNoImageAndCachesNothing) {
  ImageManager manager(smallCaps(), session_);
  struct Case {
    std::optional<std::string> url;
    ImageLoadError::Kind kind;
    bool fetched;
  };
  // The refused URLs must not reach the server at all. The file and data URLs have no host, yet
  // expect unsupportedScheme, which holds only while the scheme is checked before the host.
  const Case cases[] = {
      {std::nullopt, ImageLoadError::Kind::invalidURL, false},
      {"", ImageLoadError::Kind::invalidURL, false},
      {"not a url", ImageLoadError::Kind::invalidURL, false},
      {"file:///etc/passwd", ImageLoadError::Kind::unsupportedScheme, false},
      {"ftp://127.0.0.1/x.png", ImageLoadError::Kind::unsupportedScheme, false},
      {"data:image/png;base64,AAAA", ImageLoadError::Kind::unsupportedScheme, false},
      {at("/missing.png"), ImageLoadError::Kind::badStatus, true},
      {at("/text"), ImageLoadError::Kind::decode, true},
      {at("/huge.png"), ImageLoadError::Kind::tooLarge, true},  // bytes over the size cap
      {at("/wide.png"), ImageLoadError::Kind::decode, true},    // pixels over the cap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.value_or("(none)"));
    const auto before = server_->requests().size();
    // Each URL is loaded twice because a wrongly cached failure would show only on the second
    // load, as a missing request.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto results = load(manager, c.url);
      ASSERT_EQ(results.size(), 1u);
      EXPECT_FALSE(results[0].image);
      EXPECT_EQ(errorKind(results[0]), c.kind);
      EXPECT_EQ(results[0].cacheType, ImageCacheType::none);
    }
    // Nothing was cached: the second attempt fetched again.
    EXPECT_EQ(server_->requests().size() - before, c.fetched ? 2u : 0u);
  }
  EXPECT_EQ(manager.memoryCache().count(), 0u);
}

TEST_F(ImageManagerTest, RequestsCarryTheTimeOutAndSizeCapAndATimeOutFailsTheLoad) {
  auto transport = std::make_shared<FakeTransport>();
  auto config = foundation::URLSessionConfiguration::defaultSessionConfiguration();
  config.transport = transport;
  ImageManager::Options options = smallCaps();
  // Differs from the default of 15 seconds, so a request that ignored the option would be noticed.
  options.download.timeoutSeconds = 7.5;
  ImageManager manager(options, foundation::URLSession::sessionWithConfiguration(config));
  // A time-out is not the size-cap error, so the downloader reports it as network with the
  // transport's own message.
  transport->enqueue(FakeTransport::Reply::failure(foundation::URLError::Code::timedOut));
  const auto results = load(manager, "https://img.test/a.png");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(errorKind(results[0]), ImageLoadError::Kind::network);
  const auto sent = transport->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].request.timeoutInterval(), 7.5);
  EXPECT_EQ(sent[0].request.maxResponseSize(), 4096u);
  EXPECT_EQ(manager.memoryCache().count(), 0u);
}

TEST(MemoryCacheTest, TheCountLimitEvictsTheLeastRecentlyUsed) {
  MemoryCache<int> cache(2);
  cache.setObject(std::make_shared<const int>(1), "a");
  cache.setObject(std::make_shared<const int>(2), "b");
  ASSERT_TRUE(cache.objectForKey("a"));  // "b" is now the oldest
  // This lookup counts as a use too, so "a" is the oldest again and is the one that "c" pushes
  // out.
  const auto kept = cache.objectForKey("b");
  cache.setObject(std::make_shared<const int>(3), "c");
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_FALSE(cache.objectForKey("a"));
  EXPECT_EQ(*cache.objectForKey("b"), 2);
  EXPECT_EQ(*kept, 2);  // a value handed out outlives its eviction
  cache.setCountLimit(1);
  EXPECT_EQ(cache.count(), 1u);
  cache.setObject(nullptr, "b");
  cache.setObject(std::make_shared<const int>(4), "d");
  EXPECT_EQ(cache.count(), 1u);
  cache.removeAllObjects();
  EXPECT_EQ(cache.count(), 0u);

  // The cost limit: the oldest go until the rest fit; a value too costly alone is not kept.
  MemoryCache<int> costly(0, 10);
  // Three values of cost 4 make 12, over the limit of 10, so "a" goes and 8 remains. The count
  // limit of 0 does not stop the cache from holding two entries.
  costly.setObject(std::make_shared<const int>(1), "a", 4);
  costly.setObject(std::make_shared<const int>(2), "b", 4);
  costly.setObject(std::make_shared<const int>(3), "c", 4);
  EXPECT_FALSE(costly.objectForKey("a"));
  EXPECT_EQ(costly.totalCost(), 8u);
  // "c" at 4 and the new "b" at 1 make 5; had the old cost stayed, the total would be 9.
  costly.setObject(std::make_shared<const int>(4), "b", 1);  // replacing frees the old cost
  EXPECT_EQ(costly.totalCost(), 5u);
  // At 11 the value could not fit even in an empty cache. It must be turned away without evicting
  // "b" and "c", which the unchanged count and total confirm.
  costly.setObject(std::make_shared<const int>(5), "huge", 11);
  EXPECT_FALSE(costly.objectForKey("huge"));
  EXPECT_EQ(costly.count(), 2u);
  EXPECT_EQ(costly.totalCost(), 5u);
}

}  // namespace
}  // namespace imagekit

namespace imagekit {
namespace {

TEST(ImageManagerDecodeToBox, GivesTheBoxSizeUnderTheCapAndNoneForBytesThatAreNoImage) {
  const ImageManager manager;
  const auto png = [](int w, int h) {
    const auto bytes = ImageCodersManager::shared().encode(Bitmap(w, h), ImageFormat::png);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  // The box is slightly wider in proportion (0.765) than the picture (0.75), so getting exactly 78
  // x 102 shows that fill gives the box's size and not one that follows the picture's shape.
  const auto cover = manager.decodeImageToBox(png(300, 400), {78, 102, BoxFit::fill});
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->width(), 78);
  EXPECT_EQ(cover->height(), 102);
  EXPECT_FALSE(cover->isAnimated());
  EXPECT_FALSE(manager.decodeImageToBox({'n', 'o'}, {10, 10, BoxFit::fill}));
  // Empty input is answered before any coder is asked, while the two letters above get as far as
  // the coders.
  EXPECT_FALSE(manager.decodeImageToBox({}, {10, 10, BoxFit::fill}));
  // The pixel cap holds for what is decoded: a coder that reads at a reduced size is judged by
  // what it reads, and a picture that is over the cap even at the box's size gives none.
  ImageManagerOptions small;
  small.maxPixels = 100;
  const ImageManager capped(small);
  // The source has 400 pixels, four times the cap, but the box needs only 25, so it is read.
  // Below, the box alone asks for 22,500.
  EXPECT_TRUE(capped.decodeImageToBox(png(20, 20), {5, 5, BoxFit::fill}));
  EXPECT_FALSE(capped.decodeImageToBox(png(200, 200), {150, 150, BoxFit::fill}));
}

// Under a process memory limit a decode may take what the process has left less the headroom:
// a 2000 x 1500 picture drawn at full size (12 MB of pixels) is refused when 16 MB are left, with
// the reason, and read when 40 MB are; without a limit the coders' own ceiling applies.
TEST(ImageManagerDecodeToBox, TheCeilingIsWhatTheProcessHasLeftLessTheHeadroom) {
  const auto bytes = ImageCodersManager::shared().encode(Bitmap(2000, 1500), ImageFormat::jpeg);
  const std::vector<std::uint8_t> jpeg(bytes.begin(), bytes.end());
  // The box is the picture's full size, so no reduced scale can save memory. Its 3,000,000 pixels
  // are under the default pixel cap of 4,194,304, which leaves the memory ceiling as the only
  // limit that can refuse it.
  const PixelBox box{2000, 1500, BoxFit::fill};
  const auto managerWithLeft = [](std::optional<std::uint64_t> left) {
    ImageManagerOptions options;
    options.availableMemory = [left] { return left; };
    // Set here although it equals the default, because the expected ceilings are worked out from
    // it: 16 less 8 gives the 8.0 MB in the message.
    options.decodeHeadroom = std::uint64_t{8} << 20;
    // Returned by pointer because a manager can be neither copied nor moved.
    return std::make_unique<ImageManager>(options);
  };
  std::string why;
  EXPECT_FALSE(managerWithLeft(std::uint64_t{16} << 20)->decodeImageToBox(jpeg, box, &why));
  EXPECT_NE(why.find("more than the memory ceiling of 8.0 MB"), std::string::npos) << why;
  // With nothing left the ceiling is 0, which must refuse the decode and not be read as "no
  // limit". Having no limit is nullopt, tried below.
  EXPECT_FALSE(managerWithLeft(0)->decodeImageToBox(jpeg, box, &why)) << "past its limit";
  EXPECT_TRUE(managerWithLeft(std::uint64_t{40} << 20)->decodeImageToBox(jpeg, box));
  EXPECT_TRUE(managerWithLeft(std::nullopt)->decodeImageToBox(jpeg, box));
  // The full decode must meet the same ceiling as the decode to a box.
  EXPECT_FALSE(managerWithLeft(std::uint64_t{16} << 20)->decodeImage(jpeg, &why));
  EXPECT_NE(why.find("more than the memory ceiling"), std::string::npos) << why;
}

}  // namespace
}  // namespace imagekit
