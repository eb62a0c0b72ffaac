/*
 * Tests the page behind /tidewisp/owner_fish, which lays out the owned fishes as a grid of
 * pictures with amounts. Each test sets the reply for kPond with serve(), opens the page by its
 * link, then reads the widget tree, the recorded requests, the toasts or the crash reports.
 * serve() comes before open(), because opening the page sends the request. entry() builds the
 * reply's items, and MineFish::cells() counts the cells by their amount text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/group/group_page_fixture.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::mine_fish_test {
namespace {

namespace find = ui::testing::find;
using channels::Value;
using runtime::Json;

const std::string kPond = "/api/v2/tidewisper/fishpond/";

// Without an amount the key is left out altogether instead of being written as null: entry(7,
// std::nullopt) carries just the fish with id "7" and the picture fish_7.png, which the page shows
// as "X0".
Json entry(int i, std::optional<std::int64_t> amount) {
  Json e{{"fish",
          {{"id", std::to_string(i)},
           {"scored_icon_url", "https://img.nimbo.test/fish/fish_" + std::to_string(i) + ".png"}}}};
  if (amount) e["amount"] = *amount;
  return e;
}

class MineFish : public testing::GroupPageTest {
 public:
  // Counts cells by their amount, which is drawn as "X" and a number, so a missing amount counts
  // too. A Text without a plain string is passed over. Any other text on the page that began with
  // "X" would be counted as a cell.
  std::size_t cells() {
    return find::byWidgetPredicate([](const ui::Widget& w) {
             const auto* text = dynamic_cast<const ui::Text*>(&w);
             return text && text->data && text->data->starts_with("X");
           })
        .count();
  }
};

// A big pond builds only the cells near the screen; the last is built once scrolled to.
TEST_F(MineFish, ALongPondBuildsTheCellsNearTheScreenOnly) {
  Json owned = Json::array();
  // The amounts run from 100001 to 103000, so the first and the last cell can each be found by a
  // text of their own.
  for (int i = 1; i <= 3000; ++i) owned.push_back(entry(i, 100000 + i));
  serve("GET", kPond, Json{{"owned_fishes", owned}});
  open(link("/tidewisp/owner_fish"));
  EXPECT_TRUE(find::text("X100001").exists());
  EXPECT_FALSE(find::text("X103000").exists());
  // Fewer than twenty rows of three, out of a thousand.
  EXPECT_LT(cells(), 60u);
  scrollToEnd();
  EXPECT_TRUE(find::text("X103000").exists());
}

TEST_F(MineFish, ShowsOneCellPerOwnedFishAndPassesTheQueryOn) {
  Json owned = Json::array();
  for (int i = 1; i <= 6; ++i) owned.push_back(entry(i, i * 2));
  owned.push_back(entry(7, std::nullopt));
  serve("GET", kPond, Json{{"owned_fishes", owned}});
  open(link("/tidewisp/owner_fish?source=group&group_id=42"));
  EXPECT_EQ(
      requestsTo("GET", kPond),
      std::vector<std::string>{Value::map({{"source", "group"}, {"group_id", "42"}}).toString()});
  EXPECT_TRUE(find::text("我摸的鱼").exists());
  EXPECT_EQ(cells(), 7u);
  EXPECT_TRUE(find::text("X12").exists());
  EXPECT_TRUE(find::text("X0").exists());
  // Three a row: the seventh starts a third row on its own.
  const ui::Rect first = m.tester.getRect(find::text("X2"));
  const ui::Rect fourth = m.tester.getRect(find::text("X8"));
  const ui::Rect seventh = m.tester.getRect(find::text("X0"));
  // Centres are compared rather than left edges, since the amounts may differ in width.
  EXPECT_NEAR(fourth.center().dx, first.center().dx, 0.5);
  EXPECT_NEAR(seventh.center().dx, first.center().dx, 0.5);
  EXPECT_GT(seventh.top, fourth.bottom);
}

// An amount is one line under its picture: a long one shrinks (16 digits still show whole), the
// longest then ends in an ellipsis, and every picture keeps the height of the others.
TEST_F(MineFish, ALongAmountShrinksOnOneLineAndLeavesThePictureAlone) {
  // Set before open(), so that the page's text is laid out by Pango from its first frame.
  usePango();
  serve("GET", kPond,
        Json{{"owned_fishes", Json::array({entry(1, 3), entry(2, 1234567890123456),
                                           entry(3, std::numeric_limits<std::int64_t>::max())})}});
  open(link("/tidewisp/owner_fish"));
  struct Case {
    std::string text;
    bool cut;
  };
  const Case cases[] = {
      {"X3", false}, {"X1234567890123456", false}, {"X9223372036854775807", true}};
  std::vector<double> pictures;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto amount = find::text(c.text);
    // Ends the test when an amount is missing, so `pictures` has its three heights by the time it
    // is indexed below.
    ASSERT_TRUE(amount.exists());
    const auto& paragraph = dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(amount));
    EXPECT_EQ(paragraph.textPainter().paragraph()->computeLineMetrics().size(), 1u);
    EXPECT_EQ(paragraph.didOverflow(), c.cut);
    const auto cell = find::ancestor(amount, find::byType<ui::Column>()).first();
    pictures.push_back(
        m.tester.getSize(find::descendant(cell, find::byType<ui::Image>()).first()).height);
  }
  EXPECT_EQ(pictures[1], pictures[0]);
  EXPECT_EQ(pictures[2], pictures[0]);
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

TEST_F(MineFish, WithoutOwnedFishesTheGridIsEmpty) {
  // The reply is an object without "owned_fishes": the missing key counts as no fish, and the
  // title still shows.
  serve("GET", kPond, Json::object());
  open(link("/tidewisp/owner_fish"));
  EXPECT_EQ(requestsTo("GET", kPond), std::vector<std::string>{Value::map({}).toString()});
  EXPECT_TRUE(find::text("我摸的鱼").exists());
  EXPECT_EQ(cells(), 0u);
}

TEST_F(MineFish, AnErrorShowsTheServersMessageAndKeepsTheGrid) {
  // The call itself succeeds; the failure travels in the "error" field as encoded JSON, and its
  // "msg" becomes the one toast.
  serve("GET", kPond, [](const Value&) {
    return host::HostReply::success(
        Value::map({{"error", runtime::json::encode(Json{{"msg", "池塘维护中"}})}}));
  });
  open(link("/tidewisp/owner_fish"));
  EXPECT_EQ(toasts(), std::vector<std::string>{"池塘维护中"});
  EXPECT_EQ(cells(), 0u);
}

// Gives the fixture an empty TestBody so that a test can create it as a plain object, a new one
// for each case. gtest does not run SetUp or TearDown on such an object, just its constructor and
// destructor.
class MineFishCase : public MineFish {
 public:
  void TestBody() override {}
};

// The suite has its own name because gtest does not allow TEST and TEST_F in one suite. The first
// two replies have the wrong shape as a whole and leave no error box; the third is a proper list
// whose entry fails while its cell is built.
TEST(MineFishTable, UnreadableRepliesReachTheCrashReport) {
  struct Case {
    Json data;
    bool cellFails;  // an entry without a fish: its cell cannot be built
  };
  const Case bad[] = {{Json{{"owned_fishes", Json::object()}}, false},
                      {Json::array({1}), false},
                      {Json{{"owned_fishes", Json::array({Json{{"amount", 1}}})}}, true}};
  for (const auto& c : bad) {
    SCOPED_TRACE(runtime::json::encode(c.data));
    MineFishCase t;
    t.serve("GET", kPond, c.data);
    t.open(testing::GroupPageTest::link("/tidewisp/owner_fish"));
    EXPECT_FALSE(t.m.takeCrashReports().empty());
    EXPECT_TRUE(find::text("我摸的鱼").exists());
    // The cell shows the error box in its place, which the screen checks see.
    const auto problems = t.m.tester.takeScreenProblems();
    ASSERT_EQ(problems.size(), c.cellFails ? 1u : 0u);
    if (c.cellFails) {
      EXPECT_EQ(problems[0].kind(), ui::ScreenProblemKind::errorBox);
      EXPECT_NE(problems[0].description().find("Missing required field \"fish\""),
                std::string::npos)
          << problems[0].description();
    }
  }
}

TEST_F(MineFish, TheBackButtonClosesThePage) {
  serve("GET", kPond, Json::object());
  open(link("/tidewisp/owner_fish"));
  m.tester.tapAt(ui::Offset(22, 44 + 22));
  settle();
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

}  // namespace
}  // namespace app::mine_fish_test
