// Renders the alert, the alert sheet and the check list with real text in both themes. Set
// NIMBO_KIT_SCREENSHOTS to a folder to keep the PNGs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/pages/group/count_cell.hpp"
#include "module/services/top_bar_insets.hpp"
#include "module/testing/module_tester.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/alert_sheet/alert_sheet_content_widget.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "platform/runtime/testing/temp_dir.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/navigation/page_routes.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_to_box_adapter.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/testing/real_text_engine.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace kit_screenshots_test {

namespace find = ui::testing::find;
using testing::ModuleTester;

const std::string kPage =
    "tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history";

// Without the variable the paths are relative to the working directory, so the tests must then run
// from the source root to find the assets and the image fixtures.
std::filesystem::path sourceDir() {
  const char* dir = std::getenv("NIMBO_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

// A file that is missing, unreadable or empty gives a default Value, not an empty byte array and
// not an exception, since the stream simply yields no bytes.
channels::Value fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep the compiler from reading this line as a
  // function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (bytes.empty()) return channels::Value();
  return channels::Value(std::move(bytes));
}

// Each test gets its own text engine, asset root and temporary folder. The tests loop over both
// themes within one fixture, so the light and dark pictures share an output folder and need
// different names.
class KitScreenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    realText_ = std::make_unique<ui::testing::RealTextEngine>();
    // Read before it is replaced, so that TearDown can put it back for later tests in the same
    // process.
    previousAssets_ = ui::assetRoot();
    ui::setAssetRoot((sourceDir() / "module").string());
    const char* keep = std::getenv("NIMBO_KIT_SCREENSHOTS");
    // With the variable set the pictures go to the named folder; otherwise they go to this test's
    // temporary one.
    out_ = keep ? std::filesystem::path(keep) : temp_.path();
  }
  void TearDown() override {
    realText_.reset();
    ui::setAssetRoot(previousAssets_);
  }

  // The module on a phone-sized view, on an ordinary page, in the given theme.
  void start(ModuleTester& m, bool dark) {
    // At a ratio of 2 this view is 780 by 1688 physical pixels.
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.tester.setDevicePixelRatio(2);
    m.tester.setViewPadding(ui::EdgeInsets::fromLTRB(0, 47, 0, 34));
    // The reply is registered before the module starts, so images requested by the first page are
    // already answered. A name such as "x" is read from host/fixtures/images/x.png; if that file
    // is missing the reply is still a success, but carries a default Value.
    m.host.respond("image.loadLocalImage", [](const channels::MethodCall& call) {
      const std::string name = call.arguments["imageName"].asString();
      return host::HostReply::success(
          fileBytes(sourceDir() / "host" / "fixtures" / "images" / (name + ".png")));
    });
    m.start(kPage, {"--theme", dark ? "dark" : "light"});
    m.tester.pumpAndSettle();
  }

  // Settles the screen, saves it and then checks it. The checks are not fatal, so a loop goes on
  // to its remaining cases after a failure, and the file name in the message tells which picture
  // was wrong.
  void shoot(ModuleTester& m, const std::string& name) {
    m.tester.pumpAndSettle();
    const auto path = out_ / name;
    m.tester.screenshot(path.string());
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty()) << name;
    // The lower bound catches a picture that was written almost empty. If no file was written at
    // all, file_size throws and the test fails through the exception.
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
  }

  // Gives a context from inside the start page by looking up the text on it, so it works only
  // after start() and while that text is in the tree. The alert tests need it to open their
  // alerts.
  ui::BuildContext& page(ModuleTester& m) { return m.tester.element(find::text("浏览历史")); }

  // Held by pointer so that its life runs from SetUp to TearDown instead of matching the fixture
  // object's.
  std::unique_ptr<ui::testing::RealTextEngine> realText_;
  std::string previousAssets_;
  runtime::testing::TempDir temp_;
  std::filesystem::path out_;
};

TEST_F(KitScreenshots, CommonAlert) {
  for (bool dark : {false, true}) {
    // A new module per theme, so the alert opened in the light pass is not on screen in the dark
    // one.
    ModuleTester m;
    start(m, dark);
    NMBAlertManager::showCommonAlert({ui::make<NMBAlertCancelAction>({.title = "取消"}),
                                      ui::make<NMBAlertDestructiveAction>({.title = "清除"})},
                                     page(m), "清除后将无法恢复，确定清除全部浏览记录吗？",
                                     {.title = "清除浏览记录"});
    shoot(m, dark ? "alert_dark.png" : "alert_light.png");
  }
}

TEST_F(KitScreenshots, AlertSheet) {
  for (bool dark : {false, true}) {
    ModuleTester m;
    start(m, dark);
    // Nothing is tapped here, only drawn, which is why onSelect can be empty.
    NMBAlertManager::showBaseAlert(
        {ui::make<NMBAlertCancelAction>({.title = "取消"})},
        ui::make<AlertSheetContentWidget>(
            {.items = {{"关闭众筹"}, {"删除众筹"}, {"举报"}}, .onSelect = [](int) {}}),
        page(m), {.heightType = NMBAlertHeightType::fit});
    shoot(m, dark ? "alert_sheet_dark.png" : "alert_sheet_light.png");
  }
}

TEST_F(KitScreenshots, CheckList) {
  for (bool dark : {false, true}) {
    ModuleTester m;
    start(m, dark);
    auto selection = std::make_shared<CheckListSelection>();
    // Rows 2 and 4 start selected, that is "林一一" and "王五", so one picture shows both checked and
    // unchecked rows.
    selection->set(2, true);
    selection->set(4, true);
    // The empty first entry stands in for the header row, so that a row's index is also its name's
    // index. Six entries therefore mean one header and five names, matching the count of 5 given
    // to the CountCell.
    const std::vector<std::string> names = {"", "陈小北", "林一一", "周末读书会", "王五", "赵六"};
    // The item builder spells out its return type because its two branches return pointers to
    // different widget types, which a lambda cannot deduce to one.
    auto list = ui::make<CheckListView>({
        .itemBuilder = [names](ui::BuildContext& context, int i) -> ui::WidgetPtr {
          if (i == 0) return std::make_shared<CountCell>(5);
          // Colours are looked up from the row's own context, so the same builder serves both
          // themes.
          const NMBColors& colors = NMBColors::current(context);
          return ui::make<ui::Padding>(
              {.padding = ui::EdgeInsets::symmetric(16, 14),
               .child = ui::make<ui::Column>(
                   {.crossAxisAlignment = ui::CrossAxisAlignment::start,
                    .children = {ui::make<ui::Text>(names[static_cast<std::size_t>(i)],
                                                    {.style = NMBTextStyles::h4(colors.neutral1)}),
                                 ui::make<ui::Text>("30天未发言", {.style = NMBTextStyles::p5(
                                                                       colors.neutral4)})}})});
        },
        .itemCount = static_cast<int>(names.size()),
        .selectedItems = selection,
        .separatorBuilder =
            [](ui::BuildContext& context, int) {
              // Half a logical pixel is one physical pixel at the ratio of 2 set in start().
              return ui::make<ui::Container>(
                  {.color = NMBColors::current(context).separator, .height = 0.5});
            },
        .selectMode = true,
    });
    navigatorKey()->currentState()->push(std::make_shared<ui::CupertinoPageRoute>(
        ui::PageRouteArgs{.builder = [list](ui::BuildContext& context) {
          // The scroll view takes slivers, so the end mark is wrapped in an adapter while the list
          // goes in directly.
          const NMBColors& colors = NMBColors::current(context);
          return ui::make<ui::ColoredBox>(
              {.color = colors.neutral9,
               .child = ui::make<ui::CustomScrollView>(
                   {.slivers = {list, ui::make<ui::SliverToBoxAdapter>(
                                          {.child = ui::make<NMBRefreshEndMark>()})}})});
        }}));
    shoot(m, dark ? "check_list_dark.png" : "check_list_light.png");
  }
}

// The bar keeps its title on one line, clear of the back button and the action, whatever the
// host's insets; the back button and the action stay on the screen.
TEST_F(KitScreenshots, NavBar) {
  // Sixty characters of three bytes each, 180 bytes in UTF-8.
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "很";
  // An empty insets value means the host has given none. cut says whether the visible title must
  // end in an ellipsis, and shown whether it must be painted at all; cut is not looked at when
  // shown is false.
  struct Case {
    const char* name;
    std::string title;
    std::optional<TopBarInsets> insets;
    bool cut;
    bool shown = true;
  };
  // In the wide case 390 - 150 - 150 leaves 90 for the back button and the action together, so
  // nothing remains for the title. The same title with only 88 taken at the trailing side is cut
  // but still painted.
  const std::vector<Case> cases = {
      {"nav_long_title", sixty, std::nullopt, true},
      {"nav_title_against_action", "十个字的标题很长很长", TopBarInsets{47, 0, 88}, true},
      {"nav_wide_insets", "十个字的标题很长很长", TopBarInsets{47, 150, 150}, true, false},
      {"nav_short_title", "小组成员", TopBarInsets{47, 0, 88}, false},
  };
  for (bool dark : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
      ModuleTester m;
      start(m, dark);
      // The insets are shared by the whole process, not owned by the module. They are set before
      // the push so the new bar is built with them, and each way out of this loop body has to
      // reset them.
      TopBarInsets::current().setValue(c.insets);
      const std::string title = c.title;
      navigatorKey()->currentState()->push(std::make_shared<ui::CupertinoPageRoute>(
          ui::PageRouteArgs{.builder = [title](ui::BuildContext& context) {
            return ui::make<NavBarScope>(
                {.child = ui::make<ui::ColoredBox>({
                     .color = NMBColors::current(context).neutral9,
                     .child = ui::make<ui::Column>({
                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                         .children = {ui::make<NavBarWidget>({
                                          .title = title,
                                          .showSeparator = true,
                                          .actions = {NavBarUtils::createActionButton("全部移出",
                                                                                      [] {})},
                                      }),
                                      ui::make<ui::Expanded>(ui::make<ui::SizedBox>({}))},
                     }),
                 })});
          }}));
      // This also settles the push, so the rectangles below are measured on a page that has
      // stopped moving.
      shoot(m, std::string(c.name) + (dark ? "_dark.png" : "_light.png"));
      // The start page is still in the navigator, so the last bar is taken to get the pushed
      // page's own.
      const auto bar = find::byType<NavBarWidget>().last();
      const ui::Rect back =
          m.tester.getRect(find::descendant(bar, find::byType<NMBButton>()).first());
      const ui::Rect action =
          m.tester.getRect(find::descendant(bar, find::byType<NMBCommonButton>()));
      // The button is drawn 2 to the left of its slot, so a slot at the very edge gives -2.
      EXPECT_GE(back.left, -2);
      EXPECT_LE(back.right, action.left);
      EXPECT_LE(action.right, 390);
      // Finding the title's widget would only prove that it is in the tree; the painted texts tell
      // whether it was drawn.
      const auto painted = m.tester.paintedTexts();
      // Painted as far as it shows: its first character (one of three bytes) leads.
      const bool titlePainted = std::any_of(painted.begin(), painted.end(), [&](const auto& text) {
        return text.starts_with(title.substr(0, 3));
      });
      if (!c.shown) {
        // No room left between the back button and the action: the title gives way whole.
        EXPECT_FALSE(titlePainted);
        // The continue skips the reset at the end of the body, so it is done here too.
        TopBarInsets::resetForTesting();
        continue;
      }
      EXPECT_TRUE(titlePainted);
      const ui::Rect shown = m.tester.getRect(find::descendant(bar, find::text(title)));
      EXPECT_LE(shown.right, action.left);
      EXPECT_GE(shown.left, back.right);
      const auto& paragraph = static_cast<ui::RenderParagraph&>(
          m.tester.renderObject(find::descendant(bar, find::text(title))));
      // The laid-out text is read, since the widget still holds the full title even where an
      // ellipsis replaced its end.
      const std::string visible = paragraph.textPainter().paragraph()->visibleText();
      // Comparing with the flag checks both directions: "小组成员" fails if it gains an ellipsis, the
      // longer titles fail if they lack one.
      EXPECT_EQ(visible.ends_with("…"), c.cut) << visible;
      TopBarInsets::resetForTesting();
    }
  }
}

}  // namespace kit_screenshots_test
}  // namespace app
