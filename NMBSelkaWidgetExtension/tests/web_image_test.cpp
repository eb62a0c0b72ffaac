/*
 * Tests NMBWebImage in two ways: by applying its stored configurations by hand, and by showing it
 * in a widget tester against a loopback HTTPS server. The second test relies on the process-wide
 * network settings and image cache, so it prepares both before the first view and restores both at
 * the end.
 */
#include <gtest/gtest.h>

#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"
#include "NMBSelkaWidgetExtension/web_image/nmb_web_image.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"

namespace selka {
namespace {

using foundation::testing::LoopbackHttpsServer;

TEST(NMBWebImageTest, ConfigurationsApplyInTheOrderOfTheCalls) {
  const auto view = NMBWebImage(std::nullopt)
                        .resizable(viewkit::EdgeInsets{}, ResizingMode::stretch)
                        .renderingMode(viewkit::Image::TemplateRenderingMode::template_);
  // Each modifier call adds one function from image to image. Running them by index, as below,
  // must give an image that carries both changes.
  ASSERT_EQ(view.configurations.size(), 2u);
  const auto image = view.configurations[1](view.configurations[0](viewkit::Image::named("x")));
  EXPECT_TRUE(image.isResizable);
  EXPECT_EQ(image.mode, viewkit::Image::TemplateRenderingMode::template_);
}

// The view loads once it has appeared, never while it is built, and a second view for the URL
// starts from the shared cache.
TEST(NMBWebImageTest, TheImageArrivesAfterTheViewAppearedAndIsFetchedOnce) {
  ImageCache::shared().cache.removeAllObjects();
  runtime::testing::TempDir dir;
  const auto ca = foundation::testing::TestCertificateAuthority::create(dir.path());
  LoopbackHttpsServer server(ca, [](const LoopbackHttpsServer::Received&) {
    imagekit::Bitmap bitmap(4, 4);
    const auto bytes =
        imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::png);
    return LoopbackHttpsServer::Reply{200, std::string(bytes.begin(), bytes.end()), "image/png"};
  });
  // NMBWebImage is given only a URL, with no manager or session, so the test authority has to be
  // set for the whole process.
  foundation::NetworkSettings::setCAFile(ca.caFile());
  const auto url = foundation::URL::URLWithString(server.baseURL() + "/icon.png");

  ui::testing::WidgetTester tester;
  viewkit::testing::showView(tester, NMBWebImage(url).resizable(), {40, 40});
  tester.pump();
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(ImageCache::shared().cache.count(), 1u);
  viewkit::testing::showView(tester, NMBWebImage(url).resizable(), {40, 40});
  tester.pump();
  // A view without a URL must send nothing, so the count below is still the one request of the
  // first view.
  viewkit::testing::showView(tester, NMBWebImage(std::nullopt), {40, 40});
  tester.pump();
  EXPECT_EQ(server.requests().size(), 1u);

  // The authority's file lies in dir, which is deleted when the test ends, so the setting must not
  // outlive it.
  foundation::NetworkSettings::reset();
  ImageCache::shared().cache.removeAllObjects();
}

}  // namespace
}  // namespace selka
