/*
 * Tests the share sheet from its model to its drawn pixels. Some cases set title, text, card and
 * images on a view model and read back what it keeps and whether it can post; one opens a
 * controller and taps buttons by their labels; others draw views and look for texts or compare
 * greys. The title case flushes the fixture's main loop by hand, so that it sees the title both
 * before and after the cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Nimbo_ShareExtension/tests/share_test_support.hpp"
#include "Nimbo_ShareExtension/views/share_alert_view.hpp"
#include "Nimbo_ShareExtension/views/share_view.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/viewkit/divider.hpp"
#include "platform/viewkit/tests/view_test_support.hpp"
#include "platform/viewkit/view_renderer.hpp"

namespace share {
namespace {

class ShareSheetTest : public testing::ShareWorld {};

TEST_F(ShareSheetTest, LongTitleIsCutToSeventyTwoCharactersOnTheNextTurn) {
  auto model = ShareViewModel::make();
  struct Case {
    std::string title;
    std::string expected;
  };
  const std::string seventyTwo(72, 'a');
  std::string emoji;
  // Each emoji is two code points and eight bytes, so 73 of them make 584 bytes. The expected
  // result is 72 whole emoji, 576 bytes: the limit counts visible characters, not bytes or code
  // points, and a thumb is not parted from its skin tone.
  for (int i = 0; i < 73; ++i) emoji += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up, skin tone
  std::string emoji72;
  for (int i = 0; i < 72; ++i) emoji72 += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  for (const auto& c : std::vector<Case>{
           {seventyTwo, seventyTwo}, {seventyTwo + "b", seventyTwo}, {emoji, emoji72}}) {
    SCOPED_TRACE(c.title.size());
    model->setTitle(c.title);
    EXPECT_EQ(model->title(), c.title) << "kept until the next turn";
    // The cut waits on the main queue; this flush is the turn that runs it.
    main_.fake().flush();
    EXPECT_EQ(model->title(), c.expected);
  }
}

TEST_F(ShareSheetTest, CanPostNeedsACardAnImageOrAnyText) {
  auto model = ShareViewModel::make();
  model->setTitle("only a title");
  EXPECT_FALSE(model->canPost());
  // A single space is enough, since the content is not trimmed before it is judged.
  model->setContent(" ");
  EXPECT_TRUE(model->canPost());
  model->setContent("");
  model->setUrlCardInfo(runtime::Json::object());
  EXPECT_FALSE(model->canPost()) << "an empty card counts for nothing";
  // canPost asks only for a card that is not empty, while cardData wants an object under "data".
  // This card has an entry but no data, which tells the two apart.
  model->setUrlCardInfo(runtime::Json{{"other", 1}});
  EXPECT_TRUE(model->canPost());
  EXPECT_FALSE(model->cardData()) << "no card without a \"data\" object";
  // With the card gone and the content empty, the image alone decides canPost from here on.
  model->setUrlCardInfo(std::nullopt);
  model->setImages({ShareImage::fromData(testing::encodedImage(4, 4, imagekit::ImageFormat::png))});
  EXPECT_TRUE(model->canPost());
  model->removeImageAt(5);
  EXPECT_EQ(model->images().size(), 1u) << "an index out of range does nothing";
  model->removeImageAt(0);
  EXPECT_FALSE(model->canPost());
}

TEST_F(ShareSheetTest, DisabledPostButtonIgnoresTheTapAndDeleteRemovesTheImage) {
  auto controller = open({std::any(item(std::nullopt, {jpeg()}))});
  ASSERT_EQ(controller->viewModel()->images().size(), 1u);
  // The suffix asks for a further button with the same label. One image has one delete button, so
  // nothing is found and tap returns false.
  EXPECT_FALSE(controller->tap("删除图片[2]"));
  ASSERT_TRUE(controller->tap("删除图片"));
  EXPECT_TRUE(controller->viewModel()->images().empty());
  // Deleting the only image has left no text, card or image, so the tap is refused and the sheet
  // stays open.
  EXPECT_FALSE(controller->tap("发布")) << "nothing to post";
  EXPECT_TRUE(controller->isSheetShown());
}

TEST_F(ShareSheetTest, TheSheetSaysHowManyPicturesItCannotUseUnderTheStrip) {
  auto model = ShareViewModel::make();
  model->setImages(
      {ShareImage::fromData(testing::encodedImage(40, 40, imagekit::ImageFormat::png))});
  model->setContent("正文");
  // Zero must show no notice at all; ten checks a count of two digits.
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{10}}) {
    SCOPED_TRACE(count);
    model->setUnreadableImages(count);
    // A new tester for each count keeps a notice drawn for the previous one from being found.
    ui::testing::WidgetTester tester;
    viewkit::testing::showView(tester, ShareView(model, {}, {}, {}), {430, 873});
    EXPECT_EQ(ui::testing::find::textContaining("张图片无法使用").exists(), count > 0);
    if (count > 0) {
      // The full sentence is matched here because the partial match above would accept a wrong
      // number.
      EXPECT_TRUE(ui::testing::find::text("有 " + std::to_string(count) + " 张图片无法使用，已略去")
                      .exists());
    }
  }
}

// Brightness of an ARGB pixel (its green channel is enough for these greys).
int greyOf(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }

TEST_F(ShareSheetTest, SeparatorsStandOutFromThePanelInEitherColourScheme) {
  // No texts: the column between the actions crosses nothing else but the panel.
  ShareAlert alert;
  // Two actions give one separator, in the middle of the row. The panel spans x 15 to 285 of the
  // 300, so the line sits at x 150.
  alert.actions = {{"取消", {}}, {"知道了", {}}};
  for (const auto scheme : {viewkit::ColorScheme::light, viewkit::ColorScheme::dark}) {
    SCOPED_TRACE(scheme == viewkit::ColorScheme::dark ? "dark" : "light");
    viewkit::EnvironmentValues env;
    env.colorScheme = scheme;
    // At scale 3 the half-point line runs from pixel 449.25 to 450.75, so the sample at x 150,
    // pixel 450, falls on it.
    env.displayScale = 3;
    const auto surface = viewkit::renderView(ShareAlertView{{}, alert}, {300, 300}, env);
    // The panel's background, at its centre above the actions, and the column between the two
    // actions (the panel is 270 wide and centred).
    const int background = greyOf(surface->pixelAtLogical({30, 130}));
    int separatorRows = 0;
    for (double y = 0; y < 300; y += 1) {
      const int grey = greyOf(surface->pixelAtLogical({150, y}));
      if (std::abs(grey - background) >= 12 && std::abs(grey - background) < 200) ++separatorRows;
    }
    EXPECT_GE(separatorRows, 30) << "the line between the actions shows";
  }
  // The sheet's divider under the title too.
  for (const auto scheme : {viewkit::ColorScheme::light, viewkit::ColorScheme::dark}) {
    viewkit::EnvironmentValues env;
    env.colorScheme = scheme;
    env.displayScale = 3;
    const auto divider = viewkit::separatorColor(env);
    // The page is plain black or white, so a difference of 40 means a grey of at least 40 in the
    // dark scheme and at most 215 in the light one.
    const ui::Color page =
        scheme == viewkit::ColorScheme::dark ? ui::Color(0xFF000000) : ui::Color(0xFFFFFFFF);
    const auto surface = viewkit::renderView(
        viewkit::AnyView(viewkit::Divider()).frame({.width = 40, .height = 1}).background(page),
        {40, 1}, env);
    EXPECT_GE(std::abs(greyOf(surface->pixelAtLogical({20, 0.5})) - greyOf(page.value())), 40)
        << std::hex << divider.value();
  }
}

}  // namespace
}  // namespace share
