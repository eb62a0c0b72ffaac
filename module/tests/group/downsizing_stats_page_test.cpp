/*
 * Drives the downsizing statistics page against a scripted host. serve sets the reply for an
 * address, openStats opens the page by its link, and the test then reads widgets, routes, toasts
 * and recorded requests. Tests about timing hold doRequest, act while the reply is outstanding,
 * and then release the held calls. The progress ring is also shown by itself to check its
 * animation.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/pages/group/downsizing/gradient_circular_progress_route.hpp"
#include "module/tests/group/group_page_fixture.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/ui/animation/animation_controller.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::downsizing_stats_test {
namespace {

namespace find = ui::testing::find;
using runtime::Json;

const std::string kStats = "/api/v2/group/42/downsizing/stats";
const std::string kScan = "/api/v2/group/42/downsizing/scan";

// One class for each kind of row: level 2 is advised, level 1 is not, and the level 3 class has a
// count of 0, which leaves no members to list. number is the scanned total that the ring shows.
Json stats(const std::string& status, std::int64_t number = 32) {
  return Json{
      {"items",
       Json::array(
           {Json{{"title", "长期未登录"}, {"count", 23}, {"query", "no_log_in"}, {"level", 2}},
            Json{
                {"title", "账号状态异常"}, {"count", 2}, {"query", "account_status"}, {"level", 1}},
            Json{{"title", "从未发言"}, {"count", 0}, {"query", "no_post"}, {"level", 3}}})},
      {"scan_number", number},
      {"scan_text", "上次扫描于昨天"},
      {"scan_status", status}};
}

class StatsPage : public testing::GroupPageTest {
 public:
  void openStats() { open(link("/group/42/downsizing/stats")); }
  // The fill of the row box that holds the text.
  ui::Color rowColor(const std::string& title) {
    // The title may sit inside several nested containers, and the height of 72 picks out the row
    // box. Its decoration and colour are read without a check, so a row box needs both.
    for (ui::Element* e :
         find::ancestor(find::text(title), find::byType<ui::Container>()).evaluate()) {
      const auto& box = static_cast<const ui::Container&>(e->widget());
      if (box.height == 72.0) return *box.decoration->color;
    }
    // Marks the test as failed without stopping it; the transparent colour returned next matches
    // none of the expected fills.
    ADD_FAILURE() << "no row box around " << title;
    return ui::Color::transparent();
  }
};

// Many classes: only the rows near the screen are built, the last one once scrolled to, and
// the ignored-members link comes after it.
TEST_F(StatsPage, ALongListOfClassesBuildsTheRowsNearTheScreenOnly) {
  Json value = stats("ready");
  value["items"] = Json::array();
  for (int i = 0; i < 2000; ++i) {
    value["items"].push_back(Json{{"title", "类别" + std::to_string(i)},
                                  {"count", i},
                                  {"query", "q" + std::to_string(i)},
                                  {"level", 1}});
  }
  serve("GET", kStats, value);
  openStats();
  EXPECT_TRUE(find::text("类别0").exists());
  EXPECT_FALSE(find::text("类别1999").exists());
  // Counts the titles that are built by their common prefix. A Text without data is passed over
  // before its string is read.
  const auto rows = find::byWidgetPredicate([](const ui::Widget& w) {
    const auto* text = dynamic_cast<const ui::Text*>(&w);
    return text && text->data && text->data->starts_with("类别");
  });
  // A loose bound, far below 2000, so the test does not depend on how many rows are built just off
  // screen.
  EXPECT_LT(rows.count(), 40u);
  scrollToEnd();
  EXPECT_TRUE(find::text("类别1999").exists());
  EXPECT_FALSE(find::text("类别0").exists());
}

TEST_F(StatsPage, ShowsTheScanAndOneRowPerClass) {
  serve("GET", kStats, stats("ready"));
  openStats();
  // One load on opening, sent without parameters, which the record shows as null.
  EXPECT_EQ(requestsTo("GET", kStats), std::vector<std::string>{"null"});
  EXPECT_TRUE(find::text("共扫描到").exists());
  EXPECT_TRUE(find::text("32人").exists());
  // The comma leads over to the rescan link. While a scan runs there is no such link, and the same
  // text stands without the comma.
  EXPECT_TRUE(find::text("上次扫描于昨天，").exists());
  EXPECT_TRUE(find::text("重新扫描").exists());
  // Only level 2 is advised: the badge, light red and a red count.
  EXPECT_EQ(find::text("建议移出").count(), 1u);
  EXPECT_EQ(rowColor("长期未登录"), ui::Color(0xFFFFE7E7));
  EXPECT_EQ(rowColor("账号状态异常"), ui::Color(0xFFF7F7F7));
  EXPECT_EQ(rowColor("从未发言"), ui::Color(0xFFF7F7F7));
  // The counts in the rows have a space before the last character and the count in the ring has
  // none, so an exact text search tells them apart.
  EXPECT_EQ(m.tester.widget<ui::Text>(find::text("23 人")).style->color, ui::Color(0xFFDF1010));
  EXPECT_NE(m.tester.widget<ui::Text>(find::text("2 人")).style->color, ui::Color(0xFFDF1010));
}

// A fixture that a plain TEST can create itself. TestBody is pure virtual in the gtest base class,
// so the empty override is what makes objects of this class possible. The framework does not run
// SetUp or TearDown on them, so the fixture has to be usable straight after construction.
class StatsPageCase : public StatsPage {
 public:
  void TestBody() override {}
};

// The count stays inside the ring: smaller when it must be, then cut.
TEST(StatsPageTable, TheScanCountShrinksThenIsCutInsideTheRing) {
  // size is the expected font size. 32 with its suffix is 3 characters, 75 wide at 25, and fits in
  // 104. 123456 makes 7 characters, 175 wide, so the size shrinks to 25 * 104 / 175, about 14.86.
  // The largest number makes 20 characters, which would need 5.2; the size stops at 13 and the
  // line is cut.
  struct Case {
    std::int64_t number;
    double size;
    bool cut;
  };
  // The fixed-metrics text is one em a character; the ring leaves 104 of its 140 for the line.
  const std::vector<Case> cases = {
      {32, 25, false},
      {123456, 25.0 * 104 / 175, false},
      {std::numeric_limits<std::int64_t>::max(), 13, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    StatsPageCase t;
    t.serve("GET", kStats, stats("ready", c.number));
    t.openStats();
    auto& m = t.m;
    const std::string text = std::to_string(c.number) + "人";
    const auto& widget = m.tester.widget<ui::Text>(find::text(text));
    EXPECT_NEAR(*widget.style->fontSize, c.size, 0.01);
    const ui::Rect ring = m.tester.getRect(find::byType<GradientCircularProgressRoute>());
    const ui::Rect line = m.tester.getRect(find::text(text));
    // Ten from either edge leaves 120 of the ring's 140, a little looser than the 104 the line may
    // take.
    EXPECT_GE(line.left, ring.left + 10);
    EXPECT_LE(line.right, ring.right - 10);
    const auto& paragraph =
        static_cast<ui::RenderParagraph&>(m.tester.renderObject(find::text(text)));
    // The widget keeps the full string even when the line is cut, so the ellipsis has to be looked
    // for in the text as laid out.
    const std::string shown = paragraph.textPainter().paragraph()->visibleText();
    EXPECT_EQ(shown.ends_with("…"), c.cut) << shown;
  }
}

TEST_F(StatsPage, OtherStatesShowNoRescanButton) {
  serve("GET", kStats, stats("doing"));
  openStats();
  EXPECT_TRUE(find::text("正在扫描").exists());
  EXPECT_FALSE(find::text("共扫描到").exists());
  EXPECT_TRUE(find::text("上次扫描于昨天").exists());
  EXPECT_FALSE(find::text("重新扫描").exists());
}

TEST_F(StatsPage, RowsOpenTheirMemberListInsideTheModule) {
  serve("GET", kStats, stats("ready"));
  serve("GET", "/api/v2/group/42/downsizing/users",
        Json{{"start", 0}, {"count", 0}, {"total", 0}, {"members", Json::array()}});
  serve("GET", "/api/v2/group/42/downsizing/ignored_users",
        Json{{"start", 0}, {"count", 0}, {"total", 0}, {"members", Json::array()}});
  openStats();

  // This class has a count of 0: the tap gives a toast, and the statistics page stays the only
  // route.
  m.tester.tap(find::text("从未发言"));
  settle();
  EXPECT_EQ(toasts(), std::vector<std::string>{"暂无数据"});
  EXPECT_EQ(m.routes().size(), 1u);

  m.tester.tap(find::text("长期未登录"));
  settle();
  // The link carries the tapped row's query and its title, the title as percent-encoded UTF-8.
  const std::string list = link("/group/42/downsizing/inactive_member?type=no_log_in&title=") +
                           "%E9%95%BF%E6%9C%9F%E6%9C%AA%E7%99%BB%E5%BD%95";
  EXPECT_EQ(m.routes().back(), "/inactive_member uri=" + list);
  // The list is a page of this module, so the host is not asked to route anything.
  EXPECT_TRUE(hostRoutes().empty());
  EXPECT_TRUE(find::text("0人").exists());

  // The link to the ignored members is on the statistics page, so the member list has to be closed
  // first.
  navigatorKey()->currentState()->pop();
  settle();
  m.tester.tap(find::text("已标记为忽略的沉睡成员"));
  settle();
  EXPECT_EQ(
      m.routes().back(),
      "/inactive_member uri=" + link("/group/42/downsizing/inactive_member?type=ignored&title=") +
          "%E5%B7%B2%E5%BF%BD%E7%95%A5%E7%9A%84%E6%B2%89%E7%9D%A1%E6%88%90%E5%91%98");
}

TEST_F(StatsPage, TheTipsIconOpensTheHelpPageThroughTheHost) {
  serve("GET", kStats, stats("none"));
  openStats();
  const ui::Rect title = m.tester.getRect(find::text("移出沉睡成员"));
  EXPECT_FALSE(find::text("重新扫描").exists());
  // The icon has no text to search for, so the tap is placed from the title: 12 past its right
  // edge, at its middle height.
  m.tester.tapAt(ui::Offset(title.right + 4 + 8, title.center().dy));
  settle();
  EXPECT_EQ(hostRoutes(), std::vector<std::string>{"https://m.nimbo.test/page2/help-downsizing"});
}

TEST_F(StatsPage, ARescanIsOneRequestAtATimeAndReloadsOnceOnSuccess) {
  serve("GET", kStats, stats("ready"));
  serve("POST", kScan, Json::object());
  openStats();
  // Keeps the first rescan unanswered while the second tap arrives; with an instant reply the
  // second tap would be a rescan of its own.
  m.host.hold("doRequest");
  m.tester.tap(find::text("重新扫描"));
  m.tester.tap(find::text("重新扫描"));
  settle();
  EXPECT_EQ(m.host.heldCount(), 1u);
  // Holding ends before the release, because the successful scan sends a reload that would
  // otherwise be held in its turn.
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  EXPECT_EQ(requestsTo("POST", kScan).size(), 1u);
  EXPECT_EQ(toasts("toast.success"), std::vector<std::string>{"操作成功"});
  // The load on opening and the one reload after the scan.
  EXPECT_EQ(requestsTo("GET", kStats).size(), 2u);

  // A failed scan shows the server's message and loads nothing.
  api["POST " + kScan] = [](const channels::Value&) { return error("扫描太频繁"); };
  m.tester.tap(find::text("重新扫描"));
  settle();
  EXPECT_EQ(toasts(), std::vector<std::string>{"扫描太频繁"});
  EXPECT_EQ(requestsTo("GET", kStats).size(), 2u);
}

TEST_F(StatsPage, AnUnreadableReplyIsReportedAndKeepsWhatThePageShows) {
  serve("GET", kStats, stats("ready", 7));
  serve("POST", kScan, Json::object());
  openStats();
  // The scan itself still succeeds, but the reload gets a reply without items, which the reading
  // requires.
  serve("GET", kStats, Json{{"scan_status", "ready"}});
  m.tester.tap(find::text("重新扫描"));
  settle();
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  // 7 comes from the first reply: new statistics replace the old ones only once they have been
  // read in full.
  EXPECT_TRUE(find::text("7人").exists());
  // The busy flag was cleared before the reading failed.
  m.tester.tap(find::text("重新扫描"));
  settle();
  EXPECT_EQ(requestsTo("POST", kScan).size(), 2u);
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
}

TEST_F(StatsPage, AReplyAfterThePageClosedChangesNothing) {
  m.host.hold("doRequest");
  // A page underneath, so that closing the statistics page leaves one to return to.
  open(link("/quilla/route"));
  URLRouter::routeURL(link("/group/42/downsizing/stats"), true).ignore();
  settle();
  serve("GET", kStats, stats("ready"));
  navigatorKey()->currentState()->pop();
  settle();
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  // The load did go out, so its reply reached a page that was already gone, and that caused no
  // crash report.
  EXPECT_EQ(requestsTo("GET", kStats).size(), 1u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(StatsPage, TheRingTurnsOnlyWhileAScanRuns) {
  const auto show = [&](bool scanning) {
    // The this-> is needed: inside the lambda the bare name would mean the lambda variable and not
    // the fixture's method.
    this->show(ui::make<ui::Center>(
        {.child = ui::make<GradientCircularProgressRoute>({.isScanning = scanning})}));
  };
  const auto turns = [&] {
    return m.tester.widget<ui::RotationTransition>(find::byType<ui::RotationTransition>())
        .turns->value();
  };
  show(true);
  m.tester.pump(runtime::milliseconds(500));
  // A quarter turn in 500 ms, which at an even speed is one turn in 2 seconds.
  EXPECT_NEAR(turns(), 0.25, 0.01);
  // The same ring is updated and not built anew, so it keeps its angle: 700 ms later it still
  // stands at 0.25.
  show(false);
  m.tester.pump(runtime::milliseconds(700));
  const double stopped = turns();
  EXPECT_NEAR(stopped, 0.25, 0.01);
  show(true);
  m.tester.pump(runtime::milliseconds(500));
  // The turn goes on from where it stopped, 0.25 + 0.25, and does not start again from 0.
  EXPECT_NEAR(turns(), stopped + 0.25, 0.01);
}

}  // namespace
}  // namespace app::downsizing_stats_test
