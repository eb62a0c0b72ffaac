#include <gtest/gtest.h>

#include "module/main/app_globals.hpp"
#include "module/services/top_bar_insets.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/app_bar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

ui::WidgetPtr page(NavBarWidgetArgs bar) {
  return ui::make<NavBarScope>(
      {.child = ui::make<ui::Column>({
           .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
           .children = {ui::make<NavBarWidget>(std::move(bar)),
                        ui::make<ui::Expanded>(
                            {.child = ui::make<ui::SizedBox>({.key = ui::valueKey("body")})})},
       })});
}

class NavBarTest : public ::testing::Test {
 protected:
  NavBarTest() {
    TopBarInsets::resetForTesting();
    resetAppGlobalsForTesting();
    imagekit::Bitmap bitmap(24, 24);
    m.host.replyValue("image.loadLocalImage",
                      channels::Value(imagekit::ImageCodersManager::shared().encode(
                          bitmap, imagekit::ImageFormat::png)));
    tester.setLogicalSize({375, 812});
    tester.setPadding({44, 47, 44, 34});  // a phone on its side would have side insets too
    tester.setViewPadding({44, 47, 44, 34});
  }
  ~NavBarTest() override {
    TopBarInsets::resetForTesting();
    resetAppGlobalsForTesting();
  }
  void show(NavBarWidgetArgs bar) {
    // A fresh navigator each time (the module's navigator key would carry the old one over).
    tester.pumpWidget(ui::make<ui::SizedBox>({}));
    tester.pumpWidget(
        ui::make<ui::MaterialApp>({.navigatorKey = navigatorKey(), .home = page(std::move(bar))}));
    tester.pumpAndSettle();
  }
  // The back button's slot: the button itself is drawn 2 further left.
  ui::Rect backButton() {
    const auto button = tester.getRect(find::byType<NMBButton>().first());
    return button.translate(2, 0);
  }

  testing::ModuleTester m;
  ui::testing::WidgetTester& tester = m.tester;
};

TEST_F(NavBarTest, FollowsTheHostsTopBarInsets) {
  const auto action = NavBarUtils::createActionButton("编辑", [] {});
  show({.title = "标题", .actions = {action}});
  // Before any insets: the device's safe areas and the default 56-wide leading slot.
  EXPECT_EQ(tester.getSize(find::byType<ui::AppBar>()).height, 47 + 44);
  EXPECT_EQ(backButton().left, 44);
  EXPECT_EQ(backButton().width(), 56);
  EXPECT_EQ(tester.getRect(find::text("编辑")).right, 375 - 44 - 12 - 16);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ui::valueKey("body"))).dy, 47 + 44);

  TopBarInsets::current().setValue(TopBarInsets{.top = 20, .leading = 20, .trailing = 30});
  tester.pump();
  // The host's room replaces the device's: top 20, back button 20 in, in a 76-wide slot, and
  // 30 after the last action.
  EXPECT_EQ(tester.getSize(find::byType<ui::AppBar>()).height, 20 + 44);
  EXPECT_EQ(backButton().left, 20);
  EXPECT_EQ(tester.widget<ui::AppBar>(find::byType<ui::AppBar>()).leadingWidth, 76);
  EXPECT_EQ(tester.getRect(find::text("编辑")).right, 375 - 30 - 12 - 16);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ui::valueKey("body"))).dy, 20 + 44);
  // The title stays centred.
  EXPECT_DOUBLE_EQ(tester.getCenter(find::text("标题")).dx, 375.0 / 2);

  TopBarInsets::current().setValue(TopBarInsets{.top = 0, .leading = 0, .trailing = 0});
  tester.pump();
  EXPECT_EQ(backButton().left, 0);
  EXPECT_EQ(backButton().width(), 56);
  EXPECT_EQ(tester.getSize(find::byType<ui::AppBar>()).height, 44);
}

TEST_F(NavBarTest, SeparatorBackgroundTitleAndStatusBar) {
  show({.title = "标题", .showSeparator = true});
  auto bar = [&]() -> const ui::AppBar& {
    return tester.widget<ui::AppBar>(find::byType<ui::AppBar>());
  };
  EXPECT_EQ(bar().elevation, 0.5);
  EXPECT_EQ(bar().shadowColor, NMBColors::light().separator);
  EXPECT_EQ(bar().backgroundColor, NMBColors::light().neutral9);
  EXPECT_EQ(bar().systemOverlayStyle, ui::SystemUiOverlayStyle::dark);
  EXPECT_TRUE(bar().centerTitle);
  const auto& title = tester.widget<ui::Text>(find::text("标题"));
  EXPECT_EQ(title.style->color, NMBColors::light().neutral1);
  EXPECT_EQ(title.style->fontSize, 17);
  EXPECT_EQ(NavBarWidget(NavBarWidgetArgs{}).preferredSize().height, 44);

  show({.title = "标题",
        .showSeparator = false,
        .backgroundColor = ui::Color(0xFF000000),
        .lightStatusBar = true});
  EXPECT_EQ(bar().elevation, 0);
  EXPECT_EQ(bar().shadowColor, ui::Color::transparent());
  EXPECT_EQ(bar().backgroundColor, ui::Color(0xFF000000));
  EXPECT_EQ(bar().systemOverlayStyle, ui::SystemUiOverlayStyle::light);

  // A title widget replaces the text; a leading widget replaces the back button.
  show({.title = "标题",
        .titleWidget = ui::make<ui::Text>("自定义"),
        .leading = ui::make<ui::SizedBox>({})});
  EXPECT_FALSE(find::text("标题").exists());
  EXPECT_TRUE(find::text("自定义").exists());
  EXPECT_FALSE(find::byType<NMBButton>().exists());
}

// A title from a page's URL may be of any length: one line that ends in an ellipsis between the
// back button and the actions.
TEST_F(NavBarTest, ALongTitleIsOneLineEndingInAnEllipsis) {
  std::string title;
  while (title.size() < 600) title += "长期未登录 ";
  show({.title = title, .actions = {NavBarUtils::createActionButton("编辑", [] {})}});
  const ui::Rect text = tester.getRect(find::text(title));
  EXPECT_GE(text.left, backButton().right);
  EXPECT_LE(text.right, tester.getRect(find::text("编辑")).left);
  EXPECT_LE(text.height(), 44);
  EXPECT_TRUE(
      dynamic_cast<ui::RenderParagraph&>(tester.renderObject(find::text(title))).didOverflow());
}

TEST_F(NavBarTest, BackClosesTheHostPageOrPopsThePushedOne) {
  show({.title = "首页"});
  tester.tap(find::byType<NMBButton>());
  tester.pumpAndSettle();
  const auto closes = m.host.callsTo("URLRouter.closePage");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].arguments.toString(), "{animated: true}");

  navigatorKey()->currentState()->push(std::make_shared<ui::MaterialPageRoute>(
      ui::PageRouteArgs{.builder = [](ui::BuildContext&) { return page({.title = "第二页"}); }}));
  tester.pumpAndSettle();
  ASSERT_TRUE(find::text("第二页").exists());
  tester.tap(find::descendant(find::byType<NavBarWidget>(), find::byType<NMBButton>()).last());
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("第二页").exists());
  EXPECT_TRUE(find::text("首页").exists());
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

}  // namespace
}  // namespace app
