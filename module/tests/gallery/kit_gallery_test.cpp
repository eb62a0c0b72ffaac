// Renders the shared kit's widgets with real text, in the light and the dark theme, into
// kit_gallery_png/ under the test's working folder (or NIMBO_GALLERY_DIR), for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "module/main/app_globals.hpp"
#include "module/services/top_bar_insets.hpp"
#include "module/testing/module_tester.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/utils/utils.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/splash/nmb_splash_control_widget.hpp"
#include "module/widgets/splash/toggle_action_button.hpp"
#include "module/widgets/star_rating/star_rating_widget.hpp"
#include "module/widgets/tab/round_tab_indicator.hpp"
#include "module/widgets/tab/text_tab.hpp"
#include "platform/ui/navigation/app.hpp"
#include "platform/ui/tabs/default_tab_controller.hpp"
#include "platform/ui/tabs/tab.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace app {
namespace {

// The one test here builds a single page of sample widgets and pumps it twice, once per theme,
// saving a PNG each time and checking that no problem texts or pending errors are left. The page
// is a builder, so its colours are looked up from the theme in force when it is built. Icon
// requests go through the test host, which answers them with image files read from the source
// tree. The text engine, the top bar insets and the app globals are process-wide state, so the
// test resets them around each pass and puts the engine back at the end.
std::filesystem::path sourceDir() {
  const char* dir = std::getenv("NIMBO_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

// Creates the folder as well as naming it, so a screenshot can be written straight away. A folder
// that already exists is fine and keeps its contents; if creation fails, the filesystem exception
// fails the test before anything is rendered.
std::filesystem::path galleryDir() {
  const char* dir = std::getenv("NIMBO_GALLERY_DIR");
  auto path =
      dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "kit_gallery_png";
  std::filesystem::create_directories(path);
  return path;
}

// A file that cannot be opened yields a null value instead of an exception, and the host handler
// below still sends that as a successful reply. The name is used without its extension: ic_add
// would open host/fixtures/images/ic_add.png under the source folder.
channels::Value fixtureIcon(const std::string& name) {
  std::ifstream in(sourceDir() / "host/fixtures/images" / (name + ".png"), std::ios::binary);
  if (!in) return channels::Value();
  // Stream buffer iterators copy each byte as it is, where formatted reading would skip whitespace
  // bytes and damage the image. Each char is converted to an unsigned byte, so the first byte of a
  // PNG, 0x89, arrives as 137 even where char is signed.
  return channels::Value(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()));
}

// The caption colour is looked up through the context, so the caller must pass one that lies below
// the themed app, as the builder in galleryPage does.
ui::WidgetPtr label(ui::BuildContext& context, const std::string& text) {
  return ui::make<ui::Padding>(
      {.padding = ui::EdgeInsets{16, 14, 16, 6},
       .child = ui::make<ui::Text>(
           text, ui::TextArgs{.style = NMBTextStyles::p6(NMBColors::current(context).neutral4)})});
}

// Sets a width only, so it separates neighbours in a row; vertical spacing in the page uses boxes
// with a height instead.
ui::WidgetPtr gap(double w) { return ui::make<ui::SizedBox>({.width = w}); }

// Returns a builder and not a finished tree because the colours need a context under the
// MaterialApp. The same function therefore serves both themes, with the lambda run against
// whichever one is active.
ui::WidgetPtr galleryPage() {
  return ui::make<ui::Builder>({.builder = [](ui::BuildContext& context) -> ui::WidgetPtr {
    const auto& colors = NMBColors::current(context);
    // The inset of 16 matches the one in label, so samples line up with their captions. Wrapping
    // in a Row also gives the Expanded star ratings below the flex parent they need.
    auto row = [](ui::WidgetList children) {
      return ui::make<ui::Padding>({.padding = ui::EdgeInsets::symmetric(16, 0),
                                    .child = ui::make<ui::Row>({.children = std::move(children)})});
    };
    // Each section is a caption followed by its samples, in display order. The tab controller's
    // length of 3 has to change together with the list of three tabs. No scroll view wraps the
    // sections, so they share the test's 720 logical pixels of height with the navigation bar; a
    // new section may need a taller view. The press callbacks capture nothing, so they hold no
    // reference to the context or colours after the build.
    ui::WidgetList body = {
        label(context, "按钮"),
        row({ui::make<NMBCommonButton>("立即购买",
                                       NMBCommonButtonArgs{.colorType = NMBButtonColorType::greenP,
                                                           .onPressed = [] {},
                                                           .sizeType = NMBButtonSizeType::xLarge}),
             gap(8),
             ui::make<NMBCommonButton>(
                 "兑换", NMBCommonButtonArgs{.colorType = NMBButtonColorType::apricotP,
                                             .onPressed = [] {},
                                             .sizeType = NMBButtonSizeType::large})}),
        ui::make<ui::SizedBox>({.height = 8}),
        row({ui::make<NMBCommonButton>("删除",
                                       NMBCommonButtonArgs{.colorType = NMBButtonColorType::redS,
                                                           .onPressed = [] {},
                                                           .sizeType = NMBButtonSizeType::medium}),
             gap(8),
             ui::make<NMBCommonButton>("取消",
                                       NMBCommonButtonArgs{.colorType = NMBButtonColorType::greyP,
                                                           .onPressed = [] {},
                                                           .sizeType = NMBButtonSizeType::medium}),
             gap(8),
             ui::make<NMBCommonButton>("不可用",
                                       NMBCommonButtonArgs{.colorType = NMBButtonColorType::greenP,
                                                           .isEnable = false,
                                                           .sizeType = NMBButtonSizeType::medium}),
             gap(8),
             ui::make<NMBCommonButton>("添加",
                                       NMBCommonButtonArgs{.colorType = NMBButtonColorType::greyP,
                                                           .iconName = "ic_add",
                                                           .iconSize = ui::Size{14, 14},
                                                           .iconSpace = 2,
                                                           .onPressed = [] {},
                                                           .sizeType = NMBButtonSizeType::medium}),
             gap(8),
             ui::make<NMBCommonButton>(
                 "标签", NMBCommonButtonArgs{.colorType = NMBButtonColorType::apricotP,
                                             .onPressed = [] {},
                                             .sizeType = NMBButtonSizeType::xxSmall})}),
        label(context, "文字标签"),
        row({TextTab::nimbo(
            context, {{"全部", "0"}, {"装扮", "1"}, {"礼物", "2"}, {"道具", "3"}}, [](int) {}, 1)}),
        label(context, "标签栏"),
        ui::make<ui::DefaultTabController>({
            .length = 3,
            .child = ui::make<ui::TabBar>({
                .tabs = {ui::make<ui::Tab>({.text = "豆子明细"}),
                         ui::make<ui::Tab>({.text = "兑换记录"}),
                         ui::make<ui::Tab>({.text = "规则"})},
                .indicator = std::make_shared<RoundTabIndicator>(colors.greenBright),
                .labelColor = colors.neutral1,
                .unselectedLabelColor = colors.neutral4,
                .labelStyle = NMBTextStyles::h4(),
                .unselectedLabelStyle = NMBTextStyles::p4(),
            }),
        }),
        label(context, "评分"),
        row({ui::make<ui::Expanded>({.child = ui::make<StarRatingWidget>({.rating = 7.2})})}),
        ui::make<ui::SizedBox>({.height = 6}),
        row({ui::make<ui::Expanded>(
            {.child = ui::make<StarRatingWidget>({.rating = 0, .isDisplayOnly = false})})}),
        ui::make<ui::SizedBox>({.height = 6}),
        row({ui::make<StarRatingWidget>({.rating = 0, .nullRatingReason = "暂无评分"})}),
        label(context, "弹窗操作"),
        ui::make<ui::Container>({
            .color = colors.elevatedSurface,
            .height = 50,
            .child = ui::make<ui::Row>({
                .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                .children = {ui::make<ui::Expanded>(
                                 {.child = ui::make<NMBSplashControlWidget>(
                                      {.onPressed = [] {},
                                       .child = ui::make<ui::Text>(
                                           "取消", ui::TextArgs{.style = NMBTextStyles::p3(
                                                                    colors.neutral1)})})}),
                             ui::make<ui::Expanded>(
                                 {.child = ui::make<NMBSplashControlWidget>(
                                      {.onPressed = [] {},
                                       .child = ui::make<ui::Text>(
                                           "确定", ui::TextArgs{.style = NMBTextStyles::h3(
                                                                    colors.green)})})})},
            }),
        }),
        ui::make<ui::SizedBox>({.height = 12}),
        Utils::buildDivider(context),
    };
    // The outer column stretches its children so the bar and the body span the full width, while
    // the inner one aligns to the start so samples keep their own widths. The body list is moved
    // here and must not be used afterwards.
    return ui::make<NavBarScope>(
        {.child = ui::make<ui::Container>({
             .color = colors.pageBackground,
             .child = ui::make<ui::Column>({
                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                 .children = {ui::make<NavBarWidget>({
                                  .title = "组件一览",
                                  .showSeparator = true,
                                  .actions = {ui::make<ToggleActionButton>(
                                      {.state = ToggleState::off, .offTitle = "清除"})},
                              }),
                              ui::make<ui::Column>({
                                  .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                  .children = std::move(body),
                              })},
             }),
         })});
  }});
}

// The checks are EXPECT and not ASSERT, so a failed one neither skips the other theme nor the
// restoring lines after the loop.
TEST(KitGallery, RendersTheKitInBothThemes) {
  // setCurrent hands back the engine it replaces, which is kept for the last line. The swap comes
  // before any tester exists, so all text in both passes is laid out by Pango.
  auto previousEngine = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  const auto dir = galleryDir();
  for (const auto& [mode, file] : {std::pair{ui::ThemeMode::light, "kit_light.png"},
                                   std::pair{ui::ThemeMode::dark, "kit_dark.png"}}) {
    SCOPED_TRACE(file);
    // Reset at the start of each pass, so the dark page does not inherit insets or globals left by
    // the light one. This has to come before the tester is built and before navigatorKey() is read
    // for the app.
    TopBarInsets::resetForTesting();
    resetAppGlobalsForTesting();
    // Scoped to the loop body, so the first pass's widget tree and host are gone before the second
    // pass resets the globals.
    testing::ModuleTester m;
    // Registered before the page is pumped, so image requests made during the first build already
    // find a handler.
    m.host.respond("image.loadLocalImage", [](const channels::MethodCall& call) {
      return host::HostReply::success(fixtureIcon(call.arguments["imageName"].asString()));
    });
    m.tester.setLogicalSize({390, 720});
    // With the logical size above, a ratio of 2 gives a view of 780 by 1440 physical pixels.
    m.tester.setDevicePixelRatio(2);
    m.tester.setPadding({0, 20, 0, 0});
    m.tester.setViewPadding({0, 20, 0, 0});
    // The dark pass sets the platform brightness as well as the app's theme mode, so code that
    // reads either one gets the same answer.
    if (mode == ui::ThemeMode::dark) m.tester.setPlatformBrightness(ui::Brightness::dark);
    m.tester.pumpWidget(ui::make<ui::MaterialApp>({.navigatorKey = navigatorKey(),
                                                   .home = galleryPage(),
                                                   .theme = ui::ThemeData::light(),
                                                   .darkTheme = ui::ThemeData::dark(),
                                                   .themeMode = mode}));
    // Lets frames still scheduled after the first build run out before the picture is taken, so it
    // shows the settled page.
    m.tester.pumpAndSettle();
    m.tester.screenshot((dir / file).string());
    // The matcher prints the texts it found, so a failure says what went wrong on the page.
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty()) << file;
    // Only the file's presence is checked and no pixels are compared, so a changed look does not
    // fail the test.
    EXPECT_TRUE(std::filesystem::exists(dir / file));
    EXPECT_EQ(m.tester.pendingErrorCount(), 0u);
  }
  // The last tester is already destroyed here, so these resets touch no live tree and later tests
  // in the process start clean.
  TopBarInsets::resetForTesting();
  resetAppGlobalsForTesting();
  ui::TextEngine::setCurrent(previousEngine);
}

}  // namespace
}  // namespace app
