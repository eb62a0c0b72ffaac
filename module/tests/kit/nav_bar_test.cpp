/*
 * These tests lay out NavBarWidget in a small app of their own and compare its measured positions
 * with the sums that the insets should give. show() builds the app around page(), and a test then
 * reads rectangles, widget properties or recorded host calls. The top bar insets are shared by the
 * process: they are set before show(), or changed afterwards to see the bar follow, and the
 * fixture resets them around each test. Back taps are checked against both the host's recorded
 * calls and the navigator's pages.
 */
#include <gtest/gtest.h>

#include "module/main/app_globals.hpp"
#include "module/services/top_bar_insets.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/utils.hpp"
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
#include "platform/ui/widgets/theme_data.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;

// The body fills what the bar leaves, so the top of the widget keyed "body" shows where the bar
// ends.
ui::WidgetPtr page(NavBarWidgetArgs bar) {
  return ui::make<NavBarScope>(
      {.child = ui::make<ui::Column>({
           .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
           .children = {ui::make<NavBarWidget>(std::move(bar)),
                        ui::make<ui::Expanded>(
                            {.child = ui::make<ui::SizedBox>({.key = ui::valueKey("body")})})},
       })});
}

// The fixture clears the shared insets and app globals both before and after each test, so neither
// an earlier suite nor a failed test here can leave values behind.
class NavBarTest : public ::testing::Test {
 protected:
  NavBarTest() {
    TopBarInsets::resetForTesting();
    resetAppGlobalsForTesting();
    // A blank 24 by 24 picture answers each local image request, so the back button has a
    // decodable image whatever name it asks for.
    imagekit::Bitmap bitmap(24, 24);
    m.host.replyValue("image.loadLocalImage",
                      channels::Value(imagekit::ImageCodersManager::shared().encode(
                          bitmap, imagekit::ImageFormat::png)));
    // The expected positions below are worked out from this width of 375.
    tester.setLogicalSize({375, 812});
    tester.setPadding({44, 47, 44, 34});  // a phone on its side would have side insets too
    tester.setViewPadding({44, 47, 44, 34});
  }
  ~NavBarTest() override {
    TopBarInsets::resetForTesting();
    resetAppGlobalsForTesting();
  }
  // Insets set before a call survive it, because only the widget tree is replaced. Pages pushed by
  // the test do not.
  void show(NavBarWidgetArgs bar, ui::ThemeMode mode = ui::ThemeMode::light) {
    // A fresh navigator each time (the module's navigator key would carry the old one over).
    tester.pumpWidget(ui::make<ui::SizedBox>({}));
    tester.pumpWidget(ui::make<ui::MaterialApp>({.navigatorKey = navigatorKey(),
                                                 .home = page(std::move(bar)),
                                                 .theme = ui::ThemeData::light(),
                                                 .darkTheme = ui::ThemeData::dark(),
                                                 .themeMode = mode}));
    tester.pumpAndSettle();
  }
  // The title as it shows: its one line, with the ellipsis where it was cut.
  std::string shownTitle(const std::string& title) {
    // The title must be the text as the bar holds it, in full. For a title with line breaks that
    // is its oneLineText form, not the string passed to show().
    const auto& paragraph =
        static_cast<ui::RenderParagraph&>(tester.renderObject(find::text(title)));
    return paragraph.textPainter().paragraph()->visibleText();
  }
  // The back button's slot: the button itself is drawn 2 further left.
  ui::Rect backButton() {
    // A button measured at -2 is thus reported as a slot at 0, and the tests can compare with
    // plain inset values.
    const auto button = tester.getRect(find::byType<NMBButton>().first());
    return button.translate(2, 0);
  }

  testing::ModuleTester m;
  // Members are initialised in the order they are declared, so this reference has to stay below m.
  ui::testing::WidgetTester& tester = m.tester;
};

TEST_F(NavBarTest, FollowsTheHostsTopBarInsets) {
  const auto action = NavBarUtils::createActionButton("编辑", [] {});
  show({.title = "标题", .actions = {action}});
  // Before any insets: the device's safe areas and the default 56-wide leading slot.
  EXPECT_EQ(tester.getSize(find::byType<ui::AppBar>()).height, 47 + 44);
  EXPECT_EQ(backButton().left, 44);
  EXPECT_EQ(backButton().width(), 56);
  // 375 - 44 - 12 - 16 = 303, with 44 being the device's side inset; in the later checks only that
  // term changes, to the host's trailing value.
  EXPECT_EQ(tester.getRect(find::text("编辑")).right, 375 - 44 - 12 - 16);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ui::valueKey("body"))).dy, 47 + 44);

  TopBarInsets::current().setValue(TopBarInsets{.top = 20, .leading = 20, .trailing = 30});
  // One pump without a new show() proves that the bar already on screen reacts to the changed
  // value.
  tester.pump();
  // The host's room replaces the device's: top 20, back button 20 in, in a 76-wide slot, and
  // 30 after the last action.
  EXPECT_EQ(tester.getSize(find::byType<ui::AppBar>()).height, 20 + 44);
  EXPECT_EQ(backButton().left, 20);
  EXPECT_EQ(backButton().right, 76);
  EXPECT_EQ(tester.getRect(find::text("编辑")).right, 375 - 30 - 12 - 16);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ui::valueKey("body"))).dy, 20 + 44);
  // The title stays centred.
  EXPECT_DOUBLE_EQ(tester.getCenter(find::text("标题")).dx, 375.0 / 2);

  // Zeros count as given insets, not as absent ones: the slot moves to 0 instead of the device's
  // 44, and the height drops to 44 instead of 91.
  TopBarInsets::current().setValue(TopBarInsets{.top = 0, .leading = 0, .trailing = 0});
  tester.pump();
  EXPECT_EQ(backButton().left, 0);
  EXPECT_EQ(backButton().width(), 56);
  EXPECT_EQ(tester.getSize(find::byType<ui::AppBar>()).height, 44);
}

TEST_F(NavBarTest, SeparatorBackgroundTitleAndStatusBar) {
  show({.title = "标题", .showSeparator = true});
  // Looks the bar up again at each call, because show() replaces the tree and a stored reference
  // would point at the old widget.
  auto bar = [&]() -> const ui::AppBar& {
    return tester.widget<ui::AppBar>(find::byType<ui::AppBar>());
  };
  // The separator line is made from the app bar's elevation and shadow colour, so with the
  // separator off both must change, as checked further down.
  EXPECT_EQ(bar().elevation, 0.5);
  EXPECT_EQ(bar().shadowColor, NMBColors::light().separator);
  EXPECT_EQ(bar().backgroundColor, NMBColors::light().neutral9);
  EXPECT_EQ(bar().systemOverlayStyle, ui::SystemUiOverlayStyle::dark);
  EXPECT_TRUE(bar().centerTitle);
  const auto& title = tester.widget<ui::Text>(find::text("标题"));
  EXPECT_EQ(title.style->color, NMBColors::light().neutral1);
  EXPECT_EQ(title.style->fontSize, 17);
  // The preferred height is that of the bar alone, without the top inset.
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
  // The limit is in bytes. One piece is 5 * 3 + 1 = 16 bytes, so the loop stops at 38 pieces, or
  // 608 bytes.
  std::string title;
  while (title.size() < 600) title += "长期未登录 ";
  show({.title = title, .actions = {NavBarUtils::createActionButton("编辑", [] {})}});
  const ui::Rect text = tester.getRect(find::text(title));
  EXPECT_GE(text.left, backButton().right);
  EXPECT_LE(text.right, tester.getRect(find::text("编辑")).left);
  EXPECT_LE(text.height(), 44);
  // Casting to a reference throws if the object is not a paragraph, so a wrong match fails the
  // test instead of being misread.
  EXPECT_TRUE(
      dynamic_cast<ui::RenderParagraph&>(tester.renderObject(find::text(title))).didOverflow());
}

TEST_F(NavBarTest, BackClosesTheHostPageOrPopsThePushedOne) {
  show({.title = "首页"});
  // With a single page there is nothing to pop, so the tap has to reach the host as a close
  // request.
  tester.tap(find::byType<NMBButton>());
  tester.pumpAndSettle();
  const auto closes = m.host.callsTo("URLRouter.closePage");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].arguments.toString(), "{animated: true}");

  navigatorKey()->currentState()->push(std::make_shared<ui::MaterialPageRoute>(
      ui::PageRouteArgs{.builder = [](ui::BuildContext&) { return page({.title = "第二页"}); }}));
  tester.pumpAndSettle();
  ASSERT_TRUE(find::text("第二页").exists());
  // Both pages have a bar with a back button while the second covers the first; the last one
  // belongs to the pushed page.
  tester.tap(find::descendant(find::byType<NavBarWidget>(), find::byType<NMBButton>()).last());
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("第二页").exists());
  EXPECT_TRUE(find::text("首页").exists());
  // Still the one call from the first tap: popping a pushed page must not ask the host to close as
  // well.
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

TEST_F(NavBarTest, DarkThemeTakesTheDarkPalette) {
  show({.title = "标题", .showSeparator = true}, ui::ThemeMode::dark);
  const auto& bar = tester.widget<ui::AppBar>(find::byType<ui::AppBar>());
  EXPECT_EQ(bar.backgroundColor, NMBColors::dark().neutral9);
  EXPECT_EQ(bar.shadowColor, NMBColors::dark().separator);
  // With lightStatusBar unset the style follows the theme. An explicit false, tried at the end of
  // this test, is not the same as unset and overrides the theme.
  EXPECT_EQ(bar.systemOverlayStyle, ui::SystemUiOverlayStyle::light);
  EXPECT_EQ(tester.widget<ui::Text>(find::text("标题")).style->color, NMBColors::dark().neutral1);
  const auto& arrow = tester.widget<ui::Image>(
      find::descendant(find::byType<NMBButton>(), find::byType<ui::Image>()));
  EXPECT_EQ(arrow.color, NMBColors::dark().neutral1);
  // A bar asked for dark content keeps it in the dark theme.
  show({.title = "标题", .lightStatusBar = false}, ui::ThemeMode::dark);
  EXPECT_EQ(tester.widget<ui::AppBar>(find::byType<ui::AppBar>()).systemOverlayStyle,
            ui::SystemUiOverlayStyle::dark);
}

TEST_F(NavBarTest, ALongTitleIsOneLineEndedByAnEllipsis) {
  // The side insets are removed so that the slot runs from 0 to 56 and the title's limits follow
  // directly from the width.
  tester.setPadding({0, 47, 0, 34});
  tester.setViewPadding({0, 47, 0, 34});
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "很";
  // The first title is too long for the line; the second adds a line break, which must turn into a
  // space before the cut is made.
  const std::vector<std::string> titles = {sixty, "第一行\n第二行很长很长很长很长很长很长很长很长"};
  for (const std::string& title : titles) {
    SCOPED_TRACE(title);
    show({.title = title});
    // The lines of a title are its words on one line, not its first line.
    const std::string line = oneLineText(title);
    const std::string shown = shownTitle(line);
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("…")) << shown;
    if (title.starts_with("第一行")) {
      EXPECT_TRUE(shown.starts_with("第一行 第二行")) << shown;
    }
    const ui::Rect rect = tester.getRect(find::text(line));
    EXPECT_LE(rect.height(), 44);
    // Clear of the back button and of the bar's far side, by the title spacing.
    EXPECT_GE(rect.left, backButton().right + 16);
    EXPECT_LE(rect.right, 375 - 16);
  }
}

TEST_F(NavBarTest, ACentredTitleKeepsClearOfTheActions) {
  tester.setPadding({0, 47, 0, 34});
  tester.setViewPadding({0, 47, 0, 34});
  // 88 is taken at the trailing side only, so the action moves in towards the middle and a centred
  // title has to give way.
  TopBarInsets::current().setValue(TopBarInsets{.top = 47, .leading = 0, .trailing = 88});
  const auto action = NavBarUtils::createActionButton("全部移出", [] {});
  struct Case {
    const char* name;
    std::string title;
    bool cut;
  };
  const std::vector<Case> cases = {
      {"short: shifted off the actions, whole", "标题", false},
      {"ten characters: shifted off the actions, then cut", "十个字的标题很长很长", true},
      {"sixty characters", std::string(), true},
  };
  // Taken by value because the empty title of the last case is filled in here with sixty
  // characters.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    if (c.title.empty())
      for (int i = 0; i < 60; ++i) c.title += "长";
    show({.title = c.title, .actions = {action}});
    const ui::Rect title = tester.getRect(find::text(c.title));
    const ui::Rect button = tester.getRect(find::byType<NMBCommonButton>());
    // The title must end at least 16 + 4 = 20 before the button.
    EXPECT_LE(title.right + 16, button.left - 4);
    EXPECT_GE(title.left, backButton().right + 16);
    if (c.cut) {
      EXPECT_TRUE(shownTitle(c.title).ends_with("…")) << shownTitle(c.title);
    } else {
      EXPECT_EQ(shownTitle(c.title), c.title);
      // As near the bar's centre as the action lets it be.
      EXPECT_EQ(title.right + 16, button.left - 4);
    }
    // The trailing room stays free after the action.
    EXPECT_EQ(tester.getRect(find::text("全部移出")).right, 375 - 88 - 12 - 16);
  }
}

using TopBarInsetsTest = NavBarTest;

// The alias gives this test its own suite name in the results while it uses the same fixture.
TEST_F(TopBarInsetsTest, TooWideTogetherTheBarStillShowsItsBackButtonAndAction) {
  tester.setLogicalSize({390, 844});
  int removed = 0;
  const auto action = NavBarUtils::createActionButton("全部移出", [&] { ++removed; });
  struct Case {
    const char* name;
    TopBarInsets insets;
  };
  // The first case leaves 390 - 300 = 90 between the insets. In the others a single inset already
  // covers the whole width, so the bar cannot honour the values as given.
  const std::vector<Case> cases = {
      {"150 on each side", {.top = 47, .leading = 150, .trailing = 150}},
      {"the whole width on each side", {.top = 47, .leading = 390, .trailing = 390}},
      {"the whole width leading", {.top = 47, .leading = 390, .trailing = 0}},
      {"the whole width trailing", {.top = 47, .leading = 0, .trailing = 390}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopBarInsets::current().setValue(c.insets);
    show({.title = "小组成员", .actions = {action}});
    const ui::Rect back = backButton();
    const ui::Rect button = tester.getRect(find::byType<NMBCommonButton>());
    EXPECT_GE(back.left, 0);
    // The slot keeps its full width; it is the insets that yield.
    EXPECT_EQ(back.width(), 56);
    EXPECT_LE(back.right, button.left - 4);
    EXPECT_LE(button.right + 12, 390);
    // Both answer their taps.
    m.host.clearCalls();
    tester.tap(find::byType<NMBButton>().first());
    tester.pumpAndSettle();
    EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
    removed = 0;
    tester.tap(find::text("全部移出"));
    tester.pumpAndSettle();
    EXPECT_EQ(removed, 1);
  }
  // Room for everything: the insets as given.
  TopBarInsets::current().setValue(TopBarInsets{.top = 47, .leading = 40, .trailing = 60});
  show({.title = "小组成员", .actions = {action}});
  EXPECT_EQ(backButton().left, 40);
  EXPECT_EQ(tester.getRect(find::text("全部移出")).right, 390 - 60 - 12 - 16);
}

}  // namespace
}  // namespace app
