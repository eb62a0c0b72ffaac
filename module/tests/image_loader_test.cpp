/*
 * Loads pictures through ImageLoader inside pumped Image widgets, with a scripted host standing on
 * the other side of the channel. A test first sets the host's reply, then pumps the widgets, whose
 * loads send the host calls, and settles so that decoding and drawing can finish. Results are read
 * from the recorded calls, the last frame's draw commands and the pending errors or crash reports.
 */
#include "module/services/image_loader.hpp"

#include <gtest/gtest.h>

#include "module/testing/module_tester.hpp"
#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/webp_coder.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"

namespace app {
namespace {

// Encodes a real 2 by 2 PNG, so the reply goes through decoding like any picture from the host.
channels::Value pngBytes() {
  imagekit::Bitmap bitmap(2, 2);
  auto bytes = imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::png);
  return channels::Value(std::move(bytes));
}

TEST(ImageLoader, OneHostCallPerUrlAndScaleWhileCached) {
  testing::ModuleTester m;
  m.host.replyValue("image.loadUrl", pngBytes());
  auto image = [](double scale) {
    return ui::make<ui::Image>({.image = ImageLoader::load("https://img.test/a.png", scale)});
  };
  m.tester.pumpWidget(ui::make<ui::Column>({.children = {image(1), image(1), image(2)}}));
  m.tester.pumpAndSettle();
  const auto calls = m.host.callsTo("image.loadUrl");
  // The two images at scale 1 share a call and the one at scale 2 makes its own, so three widgets
  // give 2. The scale separates the loads but is not sent: the arguments hold only the url.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments.toString(), "{url: https://img.test/a.png}");
  EXPECT_EQ(m.tester.pendingErrorCount(), 0u);
}

TEST(ImageLoader, WebPBytesFromTheHostAreShown) {
  testing::ModuleTester m;
  imagekit::Bitmap bitmap(4, 2);
  // Opaque blue in the last column of the last row. It is read back below as 0xFF0000FF, so the
  // round trip through WebP has to keep this pixel exact.
  bitmap.setPixel(3, 1, {0, 0, 255, 255});
  // The coder is added to a local manager, so the shared one is left as it was and the loader
  // cannot owe its WebP decoding to this test.
  imagekit::ImageCodersManager encoder;
  encoder.addCoder(std::make_shared<imagekit::WebPCoder>());
  m.host.replyValue("image.loadUrl",
                    channels::Value(encoder.encode(bitmap, imagekit::ImageFormat::webP)));
  m.tester.pumpWidget(ui::make<ui::Align>(
      {.alignment = ui::Alignment::topLeft(),
       .child = ui::make<ui::Image>({.key = ui::valueKey("cover"),
                                     .image = ImageLoader::load("https://img.test/c.webp", 2)})}));
  m.tester.pumpAndSettle();
  EXPECT_EQ(m.host.callsTo("image.loadUrl").size(), 1u);
  EXPECT_EQ(m.tester.pendingErrorCount(), 0u);
  // Made for a 2x screen: half its pixel size.
  EXPECT_EQ(m.tester.getSize(ui::testing::find::byKey(ui::valueKey("cover"))), (ui::Size{2, 1}));
  std::vector<std::uint32_t> drawn;
  for (const auto* c : m.tester.lastFrame().drawCommands())
    if (c->op == ui::RecordingCanvas::Op::drawImageRect) drawn.push_back(c->image->pixelAt(3, 1));
  EXPECT_EQ(drawn, (std::vector<std::uint32_t>{0xFF0000FF}));
}

TEST(ImageLoader, AMissingImageIsNotACrashReport) {
  testing::ModuleTester m;
  m.host.replyValue("getDeviceInfo", channels::Value(channels::ValueMap()));
  m.host.replyValue("getAll", channels::Value(channels::ValueMap()));
  m.start("https://elsewhere.test/");  // installs the module's error hook
  // Two kinds of failure: an empty value means there is no such image, while a string where bytes
  // are expected is a type error.
  m.host.replyValue("image.loadLocalImage", channels::Value());
  m.host.replyValue("image.loadUrl", channels::Value("not bytes"));
  m.tester.pumpWidget(ui::make<ui::Column>(
      {.children = {
           ui::make<ui::Image>({.image = ImageLoader::loadLocalImage("ic_close")}),
           ui::make<ui::Image>({.image = ImageLoader::load("https://img.test/b.png")}),
       }}));
  m.tester.pumpAndSettle();
  // The missing icon is dropped; the mistyped reply is a crash report.
  const auto reports = m.takeCrashReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].arguments["type"].asString(), "TypeError");
}

// Every cover is asked for when its image asks, however many are outstanding: a host that never
// answers one holds none of the others back.
TEST(ImageLoader, EveryPictureIsAskedForAtOnceAndOneThatNeverComesHoldsNoOtherUp) {
  testing::ModuleTester m;
  m.host.replyValue("image.loadUrl", pngBytes());
  // While held, a call is recorded but its reply waits in a list; release takes an index into that
  // list.
  m.host.hold("image.loadUrl");
  constexpr std::size_t kCovers = 8;
  std::vector<ui::WidgetPtr> covers;
  for (std::size_t i = 0; i < kCovers; ++i)
    covers.push_back(ui::make<ui::Image>(
        {.image = ImageLoader::load("https://img.test/" + std::to_string(i) + ".png")}));
  m.tester.pumpWidget(ui::make<ui::Column>({.children = covers}));
  m.tester.flush();
  // Nothing has been released yet, so 8 held calls show that no request waited for an earlier
  // answer.
  ASSERT_EQ(m.host.heldCount(), kCovers);
  const auto asked = m.host.callsTo("image.loadUrl");
  ASSERT_EQ(asked.size(), kCovers);
  EXPECT_EQ(asked.back().arguments["url"].asString(), "https://img.test/7.png");

  // Counts the pictures in the last frame only, not the total over all frames.
  auto drawn = [&] {
    std::size_t n = 0;
    for (const auto* c : m.tester.lastFrame().drawCommands())
      if (c->op == ui::RecordingCanvas::Op::drawImageRect) ++n;
    return n;
  };
  // The first cover never comes; the others are drawn as their bytes arrive, the last first.
  m.host.release(kCovers - 1);
  m.tester.pumpAndSettle();
  EXPECT_EQ(drawn(), 1u);
  while (m.host.heldCount() > 1) m.host.release(1);
  m.tester.pumpAndSettle();
  // Releasing index 7 left 7 calls held. The loop then releases index 1 six times, the list
  // closing up after each, until only the first cover at index 0 remains: 1 + 6 = 7 drawn.
  EXPECT_EQ(drawn(), kCovers - 1);
  // Still 8 calls: redrawing as pictures arrive asks for none of them again.
  EXPECT_EQ(m.host.callsTo("image.loadUrl").size(), kCovers);
  m.host.releaseAll();
  m.tester.pumpAndSettle();
  EXPECT_EQ(drawn(), kCovers);
  EXPECT_EQ(m.tester.pendingErrorCount(), 0u);
}

}  // namespace
}  // namespace app
