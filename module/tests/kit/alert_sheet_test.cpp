/*
 * Exercises a sheet of selectable rows shown inside an alert over a real page of the module. The
 * fixture starts the module, waits for the page, opens the sheet from the page's context and
 * settles, so a test body begins with the sheet already open. Each selection is logged with the
 * number of routes at that moment, which tells whether the sheet was still open when the callback
 * ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/alert_sheet/alert_sheet_content_widget.hpp"
#include "module/widgets/alert_sheet/alert_sheet_item.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace alert_sheet_test {

namespace find = ui::testing::find;
using testing::ModuleTester;

const std::string kPage =
    "tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history";

std::vector<AlertSheetItemModel> rows(int n) {
  std::vector<AlertSheetItemModel> out;
  for (int i = 0; i < n; ++i) out.push_back({"选项" + std::to_string(i)});
  return out;
}

// The selection callback captures this, so a fixture must stay where it was built for as long as
// its sheet can be tapped.
struct SheetFixture {
  ModuleTester m;
  std::vector<std::string> log;
  std::function<void()> alsoOnSelect;
  explicit SheetFixture(int n, const std::vector<std::string>& args = {},
                        std::function<void()> alsoOnSelect = {})
      : alsoOnSelect(std::move(alsoOnSelect)) {
    // The height limits checked further down are worked out from this 844 high view and its 47 and
    // 34 insets.
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.tester.setViewPadding(ui::EdgeInsets::fromLTRB(0, 47, 0, 34));
    m.start(kPage, args);
    // The page must be on screen before its title can be found and used as the alert's context.
    m.tester.pumpAndSettle();
    NMBAlertManager::showBaseAlert(
        {ui::make<NMBAlertCancelAction>({.title = "取消"})},
        ui::make<AlertSheetContentWidget>({.items = rows(n),
                                           .onSelect =
                                               [this](int i) {
                                                 log.push_back(
                                                     "select " + std::to_string(i) + " with " +
                                                     std::to_string(m.routes().size()) + " routes");
                                                 // The plain name would mean the constructor's
                                                 // parameter, which is moved from and not captured,
                                                 // hence this->. It runs after the log entry, so the
                                                 // logged route count is the one before any extra
                                                 // action.
                                                 if (this->alsoOnSelect) this->alsoOnSelect();
                                               }}),
        m.tester.element(find::text("浏览历史")), {.heightType = NMBAlertHeightType::fit});
    m.tester.pumpAndSettle();
  }
};

TEST(AlertSheet, HeightPerRowCountAndDividersOnAllButTheLastRow) {
  // With 0 rows the sheet still opens, its content 0 high; 3 rows give 168.
  for (int n : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(n) + " rows");
    SheetFixture f(n);
    EXPECT_DOUBLE_EQ(f.m.tester.getSize(find::byType<AlertSheetContentWidget>()).height, 56.0 * n);
    std::vector<bool> dividers;
    for (int i = 0; i < n; ++i) {
      const auto row =
          find::ancestor(find::text("选项" + std::to_string(i)), find::byType<AlertSheetItem>());
      dividers.push_back(f.m.tester.widget<AlertSheetItem>(row).showDivider);
      EXPECT_DOUBLE_EQ(f.m.tester.getSize(row).height, 56);
    }
    std::vector<bool> expected(n, true);
    // back() on an empty vector is undefined, so 0 rows skip this. For 3 rows the list is true,
    // true, false.
    if (n > 0) expected.back() = false;
    EXPECT_EQ(dividers, expected);
  }
}

TEST(AlertSheet, TheCallbackRunsBeforeTheSheetCloses) {
  SheetFixture f(3);
  f.m.tester.tap(find::text("选项1"));
  f.m.tester.pumpAndSettle();
  // Two routes are the page and the sheet, so the sheet was still open during the callback.
  EXPECT_EQ(f.log, (std::vector<std::string>{"select 1 with 2 routes"}));
  EXPECT_FALSE(find::text("选项1").exists());
  EXPECT_EQ(f.m.routes().size(), 1u);
}

TEST(AlertSheet, ACallbackThatClosesTheAlertItselfLeavesThePageBelow) {
  // The callback closes the sheet before the sheet's own close comes; that second close must not
  // take the page with it.
  SheetFixture f(2, {}, [] { URLRouter::closePage(); });
  // Drops the calls made during start-up, so the last check sees only what the tap caused.
  f.m.host.clearCalls();
  f.m.tester.tap(find::text("选项0"));
  f.m.tester.pumpAndSettle();
  EXPECT_EQ(f.log, (std::vector<std::string>{"select 0 with 2 routes"}));
  EXPECT_EQ(f.m.routes().size(), 1u);
  EXPECT_TRUE(find::text("浏览历史").exists());
  EXPECT_TRUE(f.m.host.callsTo("URLRouter.closePage").empty());
}

TEST(AlertSheet, ManyRowsScrollInsideTheSheet) {
  SheetFixture f(30);
  // The sheet is at most the tallest alert: 844 - (47 + 44) less the action bar.
  EXPECT_LE(f.m.tester.getSize(find::byType<AlertSheetContentWidget>()).height, 753 - 90);
  // The rows need 30 * 56 = 1680 but get at most 753 - 90 = 663, so the last one is either not
  // built or below the screen. The && keeps getRect from running when there is no such row.
  EXPECT_FALSE(find::text("选项29").exists() && f.m.tester.getRect(find::text("选项29")).top < 844);
  // 3000 is more than the whole 1680 of content, so the list ends up at its last row.
  f.m.tester.drag(find::text("选项3"), ui::Offset(0, -3000));
  f.m.tester.pumpAndSettle();
  const ui::Rect last = f.m.tester.getRect(find::text("选项29"));
  EXPECT_LT(last.bottom, 844 - 90);
  f.m.tester.tap(find::text("选项29"));
  f.m.tester.pumpAndSettle();
  // Only row 29 is logged: the drag that began on row 3 did not count as a tap.
  EXPECT_EQ(f.log, (std::vector<std::string>{"select 29 with 2 routes"}));
}

TEST(AlertSheet, DestructiveRowsAreDeepRedInLightAndRedInDark) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // The theme is a start argument, so each one needs a fresh module.
    SheetFixture f(1, {"--theme", dark ? "dark" : "light"});
    const auto& text = f.m.tester.widget<ui::Text>(find::text("选项0"));
    // The row model sets nothing but a title, so this is the colour a row gets by default.
    EXPECT_EQ(text.style->color, dark ? NMBColors::dark().red : NMBColors::light().redDeep);
    EXPECT_EQ(text.style->fontSize, 17);
  }
}

}  // namespace alert_sheet_test
}  // namespace app
