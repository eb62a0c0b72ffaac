#include <gtest/gtest.h>

#include "Nimbo_ShareExtension/tests/share_test_support.hpp"
#include "Nimbo_ShareExtension/views/share_view.hpp"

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
  for (int i = 0; i < 73; ++i) emoji += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up, skin tone
  std::string emoji72;
  for (int i = 0; i < 72; ++i) emoji72 += "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  for (const auto& c : std::vector<Case>{
           {seventyTwo, seventyTwo}, {seventyTwo + "b", seventyTwo}, {emoji, emoji72}}) {
    SCOPED_TRACE(c.title.size());
    model->setTitle(c.title);
    EXPECT_EQ(model->title(), c.title) << "kept until the next turn";
    main_.fake().flush();
    EXPECT_EQ(model->title(), c.expected);
  }
}

TEST_F(ShareSheetTest, CanPostNeedsACardAnImageOrAnyText) {
  auto model = ShareViewModel::make();
  model->setTitle("only a title");
  EXPECT_FALSE(model->canPost());
  model->setContent(" ");
  EXPECT_TRUE(model->canPost());
  model->setContent("");
  model->setUrlCardInfo(runtime::Json::object());
  EXPECT_FALSE(model->canPost()) << "an empty card counts for nothing";
  model->setUrlCardInfo(runtime::Json{{"other", 1}});
  EXPECT_TRUE(model->canPost());
  EXPECT_FALSE(model->cardData()) << "no card without a \"data\" object";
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
  EXPECT_FALSE(controller->tap("删除图片[2]"));
  ASSERT_TRUE(controller->tap("删除图片"));
  EXPECT_TRUE(controller->viewModel()->images().empty());
  EXPECT_FALSE(controller->tap("发布")) << "nothing to post";
  EXPECT_TRUE(controller->isSheetShown());
}

}  // namespace
}  // namespace share
