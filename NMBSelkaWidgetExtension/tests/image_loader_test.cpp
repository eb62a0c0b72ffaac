/*
 * Tests ImageLoader and loadWebPicture against an HTTPS server on the loopback interface, where
 * request counts tell a new fetch from a shared picture. The fixture empties the process-wide
 * ImageCache, then builds the certificate authority, the server and the image manager in that
 * order, since each later step uses what the earlier ones made. ImageLoader tests read the image
 * straight after loadIfNeeded(), while the loadWebPicture test has to run the main loop to receive
 * its callback. Sharing is checked by comparing image pointers, not pixel values.
 */
#include "NMBSelkaWidgetExtension/web_image/image_loader.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"
#include "NMBSelkaWidgetExtension/web_image/web_picture.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/main_queue_loop.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace selka {
namespace {

using foundation::testing::LoopbackHttpsServer;

std::string tinyPng() {
  imagekit::Bitmap bitmap(2, 2);
  bitmap.setPixel(1, 1, imagekit::Rgba{0, 128, 255, 255});
  const auto bytes =
      imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::png);
  return std::string(bytes.begin(), bytes.end());
}

// A picture as servers send them, far larger than the box it is drawn in.
std::string posterPng() {
  const auto bytes = imagekit::ImageCodersManager::shared().encode(imagekit::Bitmap(360, 540),
                                                                   imagekit::ImageFormat::png);
  return std::string(bytes.begin(), bytes.end());
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache outlives each fixture. A picture left in it would give a loader its image at the
    // start and change the request and cost figures the tests check.
    ImageCache::shared().cache.removeAllObjects();
    ca_.emplace(foundation::testing::TestCertificateAuthority::create(dir_.path()));
    server_.emplace(*ca_, [this](const LoopbackHttpsServer::Received& r) {
      if (r.path == "/cover.png") return LoopbackHttpsServer::Reply{200, tinyPng(), "image/png"};
      if (r.path == "/poster.png") {
        ++posterFetches_;
        return LoopbackHttpsServer::Reply{200, posterPng(), "image/png"};
      }
      // Other paths answer 200 too, so a load from them has to fail on the bytes and their type,
      // not on the HTTP status.
      return LoopbackHttpsServer::Reply{200, "<html>no image</html>", "text/html"};
    });
    auto config = foundation::URLSessionConfiguration::defaultSessionConfiguration();
    // The server's certificate comes from ca_, so the session is given that authority's file to
    // verify it with.
    config.transportOptions.caFile = ca_->caFile();
    manager_.emplace(imagekit::ImageManager::Options{},
                     foundation::URLSession::sessionWithConfiguration(config));
  }
  void TearDown() override { ImageCache::shared().cache.removeAllObjects(); }

  ImageLoader loaderFor(const std::string& path) {
    return ImageLoader(foundation::URL::URLWithString(server_->baseURL() + path), *manager_);
  }

  // Members are destroyed in reverse order: manager_ goes before server_, server_ before ca_, and
  // the folder the authority was created in goes last. Keep that order when adding members.
  runtime::testing::TempDir dir_;
  foundation::testing::MainQueueLoop main_;
  std::optional<foundation::testing::TestCertificateAuthority> ca_;
  std::optional<LoopbackHttpsServer> server_;
  std::optional<imagekit::ImageManager> manager_;
  std::atomic<int> posterFetches_{0};
};

TEST_F(ImageLoaderTest, OneAttemptPublishesTheImageAndALaterLoaderStartsFromTheCache) {
  auto first = loaderFor("/cover.png");
  int heard = 0;
  const auto handle = first.listen([&] { ++heard; });
  EXPECT_FALSE(first.image());
  // isFirstLoad() is false until this loader has made an attempt and true from then on, even when
  // the attempt brought no image, as the page case in the next test shows.
  EXPECT_FALSE(first.isFirstLoad());
  first.loadIfNeeded();
  ASSERT_TRUE(first.image());
  EXPECT_EQ(first.image()->width(), 2);
  EXPECT_TRUE(first.isFirstLoad());
  EXPECT_EQ(heard, 1);
  // The loader already has its image, so a repeated call neither loads nor notifies: heard stays
  // at 1.
  first.loadIfNeeded();
  EXPECT_EQ(heard, 1);

  auto second = loaderFor("/cover.png");
  // The image is there before loadIfNeeded() is called, so it can only come from the cache the
  // first loader filled.
  EXPECT_EQ(second.image(), first.image());
  second.loadIfNeeded();
  EXPECT_FALSE(second.isFirstLoad());  // it had its image, so it made no attempt
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(ImageLoaderTest, NoURLBytesThatAreNoImageOrAnotherSchemeLeaveItEmptyForGood) {
  ImageLoader none(std::nullopt, *manager_);
  // Without a URL no attempt is made at all, which is why isFirstLoad() stays false here but turns
  // true for the page below.
  none.loadIfNeeded();
  EXPECT_FALSE(none.image());
  EXPECT_FALSE(none.isFirstLoad());

  auto page = loaderFor("/page.html");
  page.loadIfNeeded();
  // A failed attempt is final for its loader: the second call sends nothing, the server has seen
  // one request, and nothing was put in the cache.
  page.loadIfNeeded();
  EXPECT_FALSE(page.image());
  EXPECT_TRUE(page.isFirstLoad());
  EXPECT_EQ(server_->requests().size(), 1u);
  EXPECT_EQ(ImageCache::shared().cache.count(), 0u);

  ImageLoader file(foundation::URL::URLWithString("file:///etc/hostname"), *manager_);
  file.loadIfNeeded();
  EXPECT_FALSE(file.image());
  // Still the single request for the page, so the file URL did not reach the server.
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(ImageLoaderTest, ThePictureIsMadeForItsBoxAndSharedByTheLoadersOfThatBox) {
  const auto url = foundation::URL::URLWithString(server_->baseURL() + "/poster.png");
  // The poster is 360 by 540. Scaled to the box's width it would be 30 by 45, and to its height
  // about 27 by 40, so a result of exactly 30 by 40 shows that both sides follow the box.
  const imagekit::PixelBox box{30, 40, imagekit::BoxFit::fill};
  ImageLoader first(url, *manager_, box);
  first.loadIfNeeded();
  ASSERT_TRUE(first.image());
  EXPECT_EQ(first.image()->width(), 30);
  EXPECT_EQ(first.image()->height(), 40);
  // Another view of the same box shows the very same pixels; another box is another picture.
  ImageLoader again(url, *manager_, box);
  EXPECT_EQ(again.image().get(), first.image().get());
  ImageLoader other(url, *manager_, {10, 10, imagekit::BoxFit::fill});
  EXPECT_FALSE(other.image());
  // Only the first loader stored a picture: 30 * 40 pixels at 4 bytes each cost 4800, where the
  // full poster would cost 777600. The 10 by 10 loader was never asked to load, so it adds
  // nothing.
  EXPECT_EQ(ImageCache::shared().cache.totalCost(), 30u * 40u * 4u);
}

// The snapshot's poster and the timeline's: while one is held, the other is the same pixels.
TEST_F(ImageLoaderTest, AWebPictureStillHeldIsSharedNotFetchedAndDecodedAgain) {
  const std::string url = server_->baseURL() + "/poster.png";
  const imagekit::PixelBox box{30, 40, imagekit::BoxFit::fill};
  const auto load = [&](const imagekit::PixelBox& at) {
    WebPicture picture;
    // The callback writes to a local of this lambda, so the main loop has to run before the
    // return.
    loadWebPicture(*manager_, url, at, [&](WebPicture p) { picture = std::move(p); });
    main_.run();
    return picture;
  };
  auto first = load(box);
  ASSERT_TRUE(first);
  EXPECT_EQ(load(box).get(), first.get());
  EXPECT_EQ(posterFetches_.load(), 1);
  // Another box is another picture; once nothing holds it, the next load fetches again.
  EXPECT_NE(load({10, 10, imagekit::BoxFit::fill}).get(), first.get());
  EXPECT_EQ(posterFetches_.load(), 2);
  // The picture from the second load of this box was a temporary and is already gone, so this
  // drops the last handle the test holds.
  first.reset();
  EXPECT_TRUE(load(box));
  EXPECT_EQ(posterFetches_.load(), 3);
}

TEST(ImageCacheTest, OneSharedCacheOfSixImagesAndFourMegabytes) {
  EXPECT_EQ(&ImageCache::shared(), &ImageCache::shared());
  EXPECT_EQ(ImageCache::shared().cache.countLimit(), 6u);
  // At 4 bytes a pixel this is room for 1048576 pixels, such as one picture of 1024 by 1024.
  EXPECT_EQ(ImageCache::shared().cache.totalCostLimit(), 4u * 1024u * 1024u);
}

}  // namespace
}  // namespace selka
