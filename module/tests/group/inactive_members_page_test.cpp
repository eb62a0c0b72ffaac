/*
 * Opens the inactive-members page by its link against a fake server and checks paging, selection,
 * removing, ignoring and the layout of the rows. ServerList answers page requests, and
 * removingFrom() takes members out of the same list, so later pages come from a list that has
 * really become shorter. Much of the checking compares the start values the page asked for, since
 * a wrong one skips or repeats members. Tests with a table of cases create a fresh fixture object
 * per case; the others use the usual one page per test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module/main/app_globals.hpp"
#include "module/pages/group/downsizing/group_down_sizing_inactive_members_page.hpp"
#include "module/pages/group/downsizing/item_cell.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/group/group_page_fixture.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app::inactive_members_test {
namespace {

namespace find = ui::testing::find;
using channels::Value;
using runtime::Json;
using Page = GroupDownSizingInactiveMembersPage;

// Paths without a host, since the fixture matches requests by method and path.
const std::string kUsers = "/api/v2/group/42/downsizing/users";
const std::string kIgnored = "/api/v2/group/42/downsizing/ignored_users";
const std::string kRemove = "/api/v2/group/42/downsizing/remove";
const std::string kIgnore = "/api/v2/group/42/downsizing/ignore";
const std::string kRemoveAll = "/api/v2/group/42/downsizing/remove_all";

// The number shows in both id and name, so a test can tell which member a row or request means.
// Avatars cycle through six pictures: member 7 gets 7 % 6 + 1 = 2.
Json member(std::int64_t i) {
  return Json{
      {"id", "u" + std::to_string(i)},
      {"name", "成员" + std::to_string(i)},
      {"uri", "tavlin://nimbo.test/user/u" + std::to_string(i)},
      {"avatar", "https://img.nimbo.test/u/downsize_avatar_" + std::to_string(i % 6 + 1) + ".png"},
      {"source_cn", "组长忽略"}};
}

// A server list of `total` members (total 0: unknown, `available` members then nothing), served
// `pageSize` at a time from the request's "start".
struct ServerList {
  // What the replies claim, kept apart from available, which is what the list really holds. It is
  // sent as set and does not shrink when members are removed.
  std::int64_t total = 45;
  std::int64_t available = 45;
  // The reply's length follows this and not the request's count, so a test can serve twelve
  // members where the page asks for twenty.
  std::int64_t pageSize = 20;
  // Ids the server no longer lists.
  std::shared_ptr<std::set<std::string>> removed = std::make_shared<std::set<std::string>>();

  // "start" is an index into the list as it stands now, without the removed ids. With u1 and u3
  // gone, index 18 is u20, so a client that still asked for 20 would get u22 first and miss two
  // members.
  host::HostReply operator()(const Value& params) const {
    const std::int64_t start = params["start"].asInt();
    std::vector<std::int64_t> listed;
    for (std::int64_t i = 0; i < available; ++i) {
      if (!removed->contains("u" + std::to_string(i))) listed.push_back(i);
    }
    Json members = Json::array();
    // A start at or past the end gives no members and a count of 0, the empty page that ends a
    // list of unknown length.
    for (std::int64_t i = start; i < std::min<std::int64_t>(std::ssize(listed), start + pageSize);
         ++i) {
      members.push_back(member(listed[static_cast<std::size_t>(i)]));
    }
    const auto count = static_cast<std::int64_t>(members.size());
    return testing::GroupPageTest::data(
        Json{{"start", start}, {"count", count}, {"total", total}, {"members", members}});
  }
};

// The server's remove: the members it names leave the server's list.
testing::GroupPageTest::Answer removingFrom(const ServerList& server) {
  // Copies of a ServerList share one removed set through the pointer. The copy held by serve()
  // therefore sees what is inserted here, and the set outlives the test's own server variable.
  return [removed = server.removed](const Value& params) {
    const std::string ids = params["user_ids"].asString();
    // Splits on commas; the last id runs to the end of the text. For "u3,u1" it inserts u3, goes
    // on from 3, inserts u1, and stops because 6 is past the size 5.
    for (std::size_t from = 0; from <= ids.size();) {
      const std::size_t comma = std::min(ids.find(',', from), ids.size());
      removed->insert(ids.substr(from, comma - from));
      from = comma + 1;
    }
    return testing::GroupPageTest::data(Json::object());
  };
}

class InactiveMembers : public testing::GroupPageTest {
 public:
  void openList(const std::string& type, const std::string& title = "长期未访问") {
    // The title is encoded because it is Chinese text inside a query.
    open(link("/group/42/downsizing/inactive_member?type=" + type +
              "&title=" + runtime::Uri::encodeQueryComponent(title)));
  }
  std::vector<std::int64_t> starts(const std::string& path) const {
    std::vector<std::int64_t> result;
    for (const auto& r : requests) {
      // Filters by path alone and keeps the order of the requests, so a page that was asked for
      // twice appears twice.
      if (r.path == path) result.push_back(r.params["start"].asInt());
    }
    return result;
  }
  void scrollToEnd() {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    // Jumps to the end as it is now. A page that loads afterwards makes the list longer, so
    // reaching the real end takes one call per page.
    list.position().jumpTo(list.position().maxScrollExtent());
    settle();
  }
  void confirm(const std::string& action) {
    // The dialog's button can have the same text as the button in the pane below, as with 忽略; the
    // last match is the one in the dialog.
    m.tester.tap(find::text(action).last());
    settle();
  }
  bool shows(const std::string& text) { return find::text(text).exists(); }
  // How many rows show each member name, over the whole list (walked a screen at a time).
  std::map<std::string, std::size_t> rowsOfEachName() {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    std::set<std::pair<std::string, long>> seen;
    // Steps of 200 are much smaller than the 844-high screen, so neighbouring stops overlap and a
    // row is not jumped over. The last stop is clamped to the end of the list.
    for (double offset = 0;; offset += 200) {
      list.position().jumpTo(std::min(offset, list.position().maxScrollExtent()));
      m.tester.pump();
      const double scrolled = list.position().pixels();
      for (ui::Element* e : find::textContaining("成员").evaluate()) {
        const auto& text = static_cast<const ui::Text&>(e->widget());
        // getRect() wants a finder, so this one matches the single element by its address; a
        // finder by text could match two rows with the same name.
        const double top =
            m.tester
                .getRect(find::byElementPredicate([e](const ui::Element& x) { return &x == e; }))
                .top;
        // Top plus scroll offset is the row's place in the whole list, the same at each stop: top
        // 300 at offset 200 and top 100 at offset 400 both give 500. The set thus merges repeated
        // sightings of one row, while a member listed twice keeps two places and counts as 2.
        // Rounding absorbs small differences in the doubles.
        seen.emplace(text.data.value_or(""), std::lround(top + scrolled));
      }
      if (offset >= list.position().maxScrollExtent()) break;
    }
    std::map<std::string, std::size_t> rows;
    for (const auto& [name, top] : seen) ++rows[name];
    return rows;
  }
};

// One page per case of a table, one after the other.
class InactiveMembersCase : public InactiveMembers {
 public:
  // GoogleTest leaves this pure virtual; the empty body makes the class concrete, so tests can
  // create it themselves. GoogleTest does not call SetUp() on such an object, so the fixture has
  // to be ready after its constructors.
  void TestBody() override {}
};

TEST(InactiveMembersTable, TheTypeDecidesTheActionsAndTheRequest) {
  struct Case {
    const char* type;
    std::int64_t total;
    bool removeAll;
    bool ignore;
  };
  // 全部移出 needs one of the first three types and a total above 0, which is why no_visit appears a
  // second time with 0. The ignored list offers neither that button nor 忽略.
  const Case cases[] = {
      {"no_visit", 3, true, true},  {"no_log_in", 3, true, true}, {"account_status", 3, true, true},
      {"no_visit", 0, false, true}, {"no_post", 3, false, true},  {"ignored", 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.total));
    InactiveMembersCase t;
    t.serve("GET", kUsers, ServerList{.total = c.total, .available = c.total});
    // Both paths are served in each case, so a request to the wrong one is answered and shows up
    // in the path check below.
    t.serve("GET", kIgnored, ServerList{.total = c.total, .available = c.total});
    t.openList(c.type);
    EXPECT_EQ(t.shows("全部移出"), c.removeAll);
    EXPECT_EQ(t.shows("忽略"), c.ignore);
    EXPECT_TRUE(t.shows("移出本组"));
    // Three members do not fill the screen: the next page is asked for by itself.
    ASSERT_EQ(t.requests.size(), c.total > 0 ? 2u : 1u);
    const bool ignored = std::string(c.type) == "ignored";
    EXPECT_EQ(t.requests[0].path, ignored ? kIgnored : kUsers);
    // The ignored list has a path of its own and sends no query; the other types share one path
    // and name themselves in query.
    EXPECT_EQ(t.requests[0].params,
              ignored ? Value::map({{"start", 0}, {"count", 20}})
                      : Value::map({{"query", c.type}, {"start", 0}, {"count", 20}}));
    EXPECT_TRUE(t.shows(std::to_string(c.total) + "人"));
  }
}

TEST_F(InactiveMembers, OutsideTheIgnoredListPagingStopsAt200) {
  // With 500 members the server does not run out, so the stop has to come from the page: ten pages
  // of 20 make 200, and start 200 is not asked for.
  serve("GET", kUsers, ServerList{.total = 500, .available = 500});
  openList("no_visit");
  // Nine further pages are needed; the extra scrolls show that none follows.
  for (int i = 0; i < 14; ++i) scrollToEnd();
  EXPECT_EQ(starts(kUsers),
            (std::vector<std::int64_t>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
  EXPECT_TRUE(shows(Page::kEndText));
  EXPECT_FALSE(find::byType<NMBRefreshEndMark>().exists());
}

TEST_F(InactiveMembers, TheIgnoredListGoesOnUntilThePagesRunOut) {
  // A total of 0 tells the page nothing about the length. Twelve pages start at 0 to 220, the last
  // with ten members, and the thirteenth request at 230 comes back empty and ends the list.
  serve("GET", kIgnored, ServerList{.total = 0, .available = 230});
  openList("ignored");
  for (int i = 0; i < 16; ++i) scrollToEnd();
  const auto s = starts(kIgnored);
  ASSERT_EQ(s.size(), 13u);
  EXPECT_EQ(s.back(), 230);
  EXPECT_TRUE(find::byType<NMBRefreshEndMark>().exists());
  EXPECT_FALSE(shows(Page::kEndText));
}

// Reaching the total does not end the list by itself: start 40 is still asked for, and its empty
// page is the end. The remaining scrolls add no request.
TEST_F(InactiveMembers, WhenTheNextStartEqualsTheTotalOneMorePageIsAsked) {
  serve("GET", kUsers, ServerList{.total = 40, .available = 40});
  openList("no_visit");
  for (int i = 0; i < 5; ++i) scrollToEnd();
  EXPECT_EQ(starts(kUsers), (std::vector<std::int64_t>{0, 20, 40}));
}

// A list too short to scroll never brings the footer near: its next page is asked for by itself,
// and the list shows its end without a drag. A list that fills the screen waits for the drag.
TEST(InactiveMembersTable, AShortListAsksForItsNextPageByItselfAndShowsItsEnd) {
  struct Case {
    const char* type;
    std::int64_t members;
    std::vector<std::int64_t> starts;
  };
  // Four rows leave room on the screen, so start 4 follows without a scroll; the first twenty of
  // 45 fill it, and the page waits.
  const Case cases[] = {
      {"no_visit", 4, {0, 4}},
      {"ignored", 4, {0, 4}},
      {"no_visit", 45, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.members));
    InactiveMembersCase t;
    const ServerList server{.total = c.members, .available = c.members};
    t.serve("GET", kUsers, server);
    t.serve("GET", kIgnored, server);
    t.openList(c.type);
    const bool ignored = std::string(c.type) == "ignored";
    EXPECT_EQ(t.starts(ignored ? kIgnored : kUsers), c.starts);
    // A second start means that the empty page after the four members has arrived, and with it the
    // end. The ignored list marks it with NMBRefreshEndMark, the others with kEndText.
    const bool ended = c.starts.size() > 1;
    EXPECT_EQ(t.shows(Page::kEndText), ended && !ignored);
    EXPECT_EQ(find::byType<NMBRefreshEndMark>().exists(), ended && ignored);
  }
}

TEST(InactiveMembersTable, AnEmptyFirstReplyShowsTheHeaderAndTheEnd) {
  for (const char* type : {"no_visit", "ignored"}) {
    SCOPED_TRACE(type);
    InactiveMembersCase t;
    // A first reply with a count of 0 already ends the list, without a second request to confirm
    // it.
    t.serve("GET", kUsers, ServerList{.total = 0, .available = 0});
    t.serve("GET", kIgnored, ServerList{.total = 0, .available = 0});
    t.openList(type);
    EXPECT_TRUE(t.shows("0人"));
    const bool ignored = std::string(type) == "ignored";
    EXPECT_EQ(t.shows(Page::kEndText), !ignored);
    EXPECT_EQ(find::byType<NMBRefreshEndMark>().exists(), ignored);
  }
}

TEST_F(InactiveMembers, RemovingSelectedMembersMovesTheNextStartBack) {
  const ServerList server;
  serve("GET", kUsers, server);
  serve("POST", kRemove, removingFrom(server));
  openList("no_visit");
  // Tapped in the order 3, 1 on purpose: the request below must list the ids in the order of
  // selection, "u3,u1", not in list order.
  m.tester.tap(find::text("成员3"));
  m.tester.tap(find::text("成员1"));
  settle();
  EXPECT_TRUE(shows("已选2人"));
  m.tester.tap(find::text("移出本组"));
  settle();
  EXPECT_TRUE(shows("确定要移出所选的2人吗？"));
  confirm("移出");
  EXPECT_EQ(requestsTo("POST", kRemove),
            std::vector<std::string>{
                Value::map({{"user_ids", "u3,u1"}, {"from_ignored", "0"}}).toString()});
  EXPECT_FALSE(shows("成员1"));
  EXPECT_FALSE(shows("成员3"));
  EXPECT_TRUE(shows("成员2"));
  // The header keeps the total from the reply; removing selected members does not lower it.
  EXPECT_TRUE(shows("45人"));
  EXPECT_TRUE(shows("已选0人"));
  // The server's list lost two: the next page starts two earlier, so member 20 is not skipped.
  scrollToEnd();
  EXPECT_EQ(starts(kUsers), (std::vector<std::int64_t>{0, 18}));
  // The names on both sides of the join between the two pages: a start too high would lose member
  // 20, one too low would bring member 19 again.
  for (const char* name : {"成员19", "成员20", "成员21"}) {
    EXPECT_EQ(find::text(name, false, false).count(), 1u) << name;
  }
}

// Removing most of a page can leave a list too short to scroll: the next page then comes by
// itself, from where the server's shortened list goes on.
TEST_F(InactiveMembers, ARemovalThatLeavesTooFewToScrollBringsTheNextPage) {
  // Twelve rows just need to fill the screen. Removing nine leaves three, so the next start is 12
  // - 9 = 3, and index 3 of the shortened list is u12.
  const ServerList server{.pageSize = 12};
  serve("GET", kUsers, server);
  serve("POST", kRemove, removingFrom(server));
  openList("no_visit");
  ASSERT_EQ(starts(kUsers), (std::vector<std::int64_t>{0})) << "twelve rows fill the screen";
  for (int i = 0; i < 9; ++i) m.tester.tap(find::text("成员" + std::to_string(i)));
  settle();
  ASSERT_TRUE(shows("已选9人"));
  m.tester.tap(find::text("移出本组"));
  settle();
  confirm("移出");
  EXPECT_EQ(starts(kUsers), (std::vector<std::int64_t>{0, 3}));
  for (const char* name : {"成员9", "成员12", "成员14"}) {
    EXPECT_EQ(find::text(name, false, false).count(), 1u) << name;
  }
  EXPECT_FALSE(find::text("成员0", false, false).exists());
}

TEST_F(InactiveMembers, RemovingFromTheIgnoredListSaysSo) {
  serve("GET", kIgnored, ServerList{.total = 3, .available = 3});
  // Answers with neither data nor error, to show that the page takes the removal as done without a
  // body.
  serve("POST", kRemove, [](const Value&) { return empty(); });
  openList("ignored");
  EXPECT_TRUE(shows("组长忽略"));
  m.tester.tap(find::text("成员0"));
  m.tester.tap(find::text("移出本组"));
  settle();
  confirm("移出");
  EXPECT_EQ(
      requestsTo("POST", kRemove),
      std::vector<std::string>{Value::map({{"user_ids", "u0"}, {"from_ignored", "1"}}).toString()});
  // An empty reply is a success.
  EXPECT_FALSE(shows("成员0"));
}

TEST_F(InactiveMembers, IgnoringAsksFirstAndAFailureKeepsTheList) {
  serve("GET", kUsers, ServerList{.total = 3, .available = 3});
  serve("POST", kIgnore, [](const Value&) { return error("没有权限"); });
  openList("no_post");
  // member() fills source_cn in each row, but the page shows it in the ignored list alone.
  EXPECT_FALSE(shows("组长忽略"));
  // With nobody selected, the tap must not lead to a request.
  m.tester.tap(find::text("忽略"));
  settle();
  EXPECT_TRUE(requestsTo("POST", kIgnore).empty());  // nothing selected
  m.tester.tap(find::text("成员2"));
  m.tester.tap(find::text("忽略"));
  settle();
  EXPECT_TRUE(shows("确定忽略所选的1人吗？"));
  EXPECT_TRUE(shows("忽略后不会出现在沉睡成员列表"));
  confirm("忽略");
  EXPECT_EQ(requestsTo("POST", kIgnore),
            std::vector<std::string>{Value::map({{"user_ids", "u2"}}).toString()});
  EXPECT_EQ(toasts(), std::vector<std::string>{"没有权限"});
  EXPECT_TRUE(shows("成员2"));
  // The selection survives the failure as well, so the user can try again without picking the
  // members anew.
  EXPECT_TRUE(shows("已选1人"));
}

TEST_F(InactiveMembers, RemoveAllEmptiesTheListAndHidesItself) {
  serve("GET", kUsers, ServerList{});
  serve("POST", kRemoveAll, Json{{"msg", "已开始移出"}});
  openList("no_visit");
  // One member is selected first so that the last check can show the selection being cleared.
  m.tester.tap(find::text("成员1"));
  m.tester.tap(find::text("全部移出"));
  settle();
  EXPECT_TRUE(shows("移出长期未访问的成员"));
  // The dialog counts the server's total of 45, not the twenty members loaded so far.
  EXPECT_TRUE(shows("将本次查询到的45个长期未访问的成员，移出本组"));
  confirm("确定移出");
  EXPECT_EQ(requestsTo("POST", kRemoveAll),
            std::vector<std::string>{Value::map({{"query", "no_visit"}}).toString()});
  EXPECT_EQ(toasts(), std::vector<std::string>{"已开始移出"});
  EXPECT_TRUE(shows("0人"));
  EXPECT_FALSE(shows("成员0"));
  // The total is now 0, and with it the button goes, as in the table of types above.
  EXPECT_FALSE(shows("全部移出"));
  EXPECT_TRUE(shows("已选0人"));
}

TEST(InactiveMembersTable, ASecondRequestOfAKindWhileOneRunsIsIgnoredAndNobodyIsSkipped) {
  // The page asked for while a remove runs is answered after the remove's reply, from the
  // server's list before the remove or after it.
  for (const bool pageBeforeTheRemove : {true, false}) {
    SCOPED_TRACE(pageBeforeTheRemove ? "page read before the remove" : "page read after it");
    InactiveMembersCase t;
    const ServerList server;
    t.serve("GET", kUsers, server);
    t.serve("POST", kRemove, removingFrom(server));
    t.openList("no_visit");
    // From here on requests wait in a queue until released, which lets the test choose when and
    // with what they are answered.
    t.m.host.hold("doRequest");
    t.m.tester.tap(find::text("成员1"));
    // The second round finds the first remove still unanswered and must not send another.
    for (int i = 0; i < 2; ++i) {
      t.m.tester.tap(find::text("移出本组"));
      t.settle();
      t.confirm("移出");
    }
    // A load may run beside a post, but only one at a time.
    t.scrollToEnd();
    t.scrollToEnd();
    // Two held calls are the one remove at 0 and the one page request at 1; a second remove or a
    // second load would make more.
    ASSERT_EQ(t.m.host.heldCount(), 2u);
    // Computed before the remove is released, so this answer still comes from the full list with
    // u1 in it.
    const host::HostReply early = server(t.m.host.heldCall(1).arguments["params"]);
    // Holding ends before the releases, so requests that follow from these replies are answered
    // without a further release.
    t.m.host.hold("doRequest", false);
    // Releases the remove, which takes u1 off the server's list; the page request then moves up to
    // index 0.
    t.m.host.release(0);
    if (pageBeforeTheRemove) {
      t.m.host.release(0, early);
    } else {
      // Answered from the shortened list, where index 20 is u21: taken as it stands, this reply
      // would leave u20 out.
      t.m.host.release(0);
    }
    t.settle();
    EXPECT_EQ(t.requestsTo("POST", kRemove).size(), 1u);
    for (int i = 0; i < 6; ++i) t.scrollToEnd();
    const auto rows = t.rowsOfEachName();
    for (int i = 0; i < 45; ++i) {
      const std::string name = "成员" + std::to_string(i);
      const auto it = rows.find(name);
      // Member 1 must be gone and each other member must have exactly one row, which catches
      // skipped and doubled members alike.
      EXPECT_EQ(it == rows.end() ? 0u : it->second, i == 1 ? 0u : 1u) << name;
    }
  }
}

TEST(InactiveMembersTable, APageWhoseCountDoesNotMoveForwardEndsTheList) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t count;
    std::vector<std::int64_t> starts;
  };
  // A count of INT64_MAX takes the next start to the largest there is; from there it cannot
  // grow, and the list ends instead of asking for that start again.
  const std::vector<Case> cases = {{-20, {0}}, {0, {0}}, {kMax, {0, kMax}}};
  for (const auto& [count, starts] : cases) {
    SCOPED_TRACE("count " + std::to_string(count));
    InactiveMembersCase t;
    // The reply has the same twenty members whatever the start, and a count that does not agree
    // with them, so the next start depends on count alone.
    t.serve("GET", kUsers, [count = count](const Value& params) {
      Json members = Json::array();
      for (int i = 0; i < 20; ++i) members.push_back(member(i));
      return testing::GroupPageTest::data(Json{{"start", params["start"].asInt()},
                                               {"count", count},
                                               {"total", 0},
                                               {"members", members}});
    });
    t.openList("no_visit");
    for (int i = 0; i < 3; ++i) t.scrollToEnd();
    EXPECT_EQ(t.starts(kUsers), starts);
    // With INT64_MAX the same twenty members arrive a second time; member 19 must still have a
    // single row.
    EXPECT_EQ(find::text("成员19", false, false).count(), 1u);
    EXPECT_TRUE(t.m.takeCrashReports().empty());
  }
}

TEST_F(InactiveMembers, AnUnreadableListReplyIsReportedAndTheFooterCanLoadAgain) {
  serve("GET", kUsers, ServerList{});
  openList("no_visit");
  // Replaces the good answer: members is a text where a list is expected, so reading the reply
  // fails. The rows already loaded have to stay.
  serve("GET", kUsers, Json{{"members", "成员"}});
  scrollToEnd();
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  EXPECT_TRUE(find::text("成员19", false, false).exists());
  // The footer was told the load ended: scrolling on asks for the same page again.
  serve("GET", kUsers, ServerList{});
  for (int i = 0; i < 4; ++i) scrollToEnd();
  // 45 is the total: one more page is asked for when the next start reaches it.
  EXPECT_EQ(starts(kUsers), (std::vector<std::int64_t>{0, 20, 20, 40, 45}));
}

TEST_F(InactiveMembers, RepliesAfterThePageClosedChangeNothing) {
  serve("GET", kUsers, ServerList{});
  serve("POST", kRemove, Json::object());
  // A page below is needed so that the pop further down closes the members page and leaves the app
  // running.
  open(link("/quilla/route"));
  URLRouter::routeURL(link("/group/42/downsizing/inactive_member?type=no_visit"), true).ignore();
  settle();
  m.tester.tap(find::text("成员1"));
  m.tester.tap(find::text("移出本组"));
  settle();
  // Holding starts once the dialog is open, so both the remove and the page load are still
  // unanswered when the page closes.
  m.host.hold("doRequest");
  confirm("移出");
  scrollToEnd();
  navigatorKey()->currentState()->pop();
  settle();
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  EXPECT_EQ(requestsTo("POST", kRemove).size(), 1u);
  // A late reply must not start a follow-up load either, so the starts stay at the two asked for
  // while the page was open.
  EXPECT_EQ(starts(kUsers), (std::vector<std::int64_t>{0, 20}));
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(InactiveMembers, SelectAboveTakesTheRowsAboveThePane) {
  serve("GET", kUsers, ServerList{.total = 5, .available = 5});
  openList("no_visit");
  m.tester.tap(find::text("全选以上"));
  settle();
  EXPECT_TRUE(shows("已选5人"));
  // With the rows above the pane already selected, the same button clears them.
  m.tester.tap(find::text("全选以上"));
  settle();
  EXPECT_TRUE(shows("已选0人"));
}

TEST_F(InactiveMembers, SelectAboveStopsAtTheLastRowFullyAboveThePane) {
  serve("GET", kUsers, ServerList{});
  openList("no_visit");
  m.tester.tap(find::text("全选以上"));
  settle();
  // The pane starts with its divider, 0.5 above its 50-high box (no safe area here).
  double paneTop = 0;
  for (ui::Element* e :
       find::ancestor(find::text("全选以上"), find::byType<ui::Container>()).evaluate()) {
    if (static_cast<const ui::Container&>(e->widget()).height == 50.0) {
      paneTop =
          m.tester.getRect(find::byElementPredicate([e](const ui::Element& x) { return &x == e; }))
              .top -
          0.5;
    }
  }
  ASSERT_GT(paneTop, 0);
  int fullyAbove = 0;
  for (int i = 0; i < 20; ++i) {
    const auto name = find::text("成员" + std::to_string(i));
    if (!name.exists()) continue;
    const auto row = find::ancestor(name, find::byType<CheckBoxWrapper>());
    // Rows come in list order, so the last one that ends above the pane gives the count: if member
    // 9 is the last, ten are above. The 0.01 allows for rounding in the layout.
    if (m.tester.getRect(row).bottom <= paneTop + 0.01) fullyAbove = i + 1;
  }
  ASSERT_GT(fullyAbove, 0);
  // Keeps the test meaningful: if all twenty loaded rows were above the pane, selecting everything
  // would pass too.
  ASSERT_LT(fullyAbove, 20);
  EXPECT_TRUE(shows("已选" + std::to_string(fullyAbove) + "人"));
}

TEST_F(InactiveMembers, MemberRowsShowTheirNonZeroCounts) {
  // Zero counts are left out and counts over 999 read 999+, so this row shows 3, 999+ and 2, each
  // followed by two spaces.
  Json active = member(0);
  active["active_stats"] = {{"post_count", 3}, {"elite_count", 0}, {"comments_count", 1234}};
  active["punishment"] = {{"locked_count", 2}, {"deleted_count", 0}};
  Json quiet = member(1);
  // The counts left out here, and the absent punishment, must be treated like zeros.
  quiet["active_stats"] = {{"post_count", 0}};
  serve("GET", kUsers,
        Json{{"start", 0}, {"count", 2}, {"total", 2}, {"members", Json::array({active, quiet})}});
  openList("no_visit");
  EXPECT_TRUE(find::text("讨论 3  回复 999+  禁回 2  ", true).exists());
  EXPECT_FALSE(find::textContaining("讨论 0", true).exists());
  EXPECT_FALSE(find::textContaining("精选", true).exists());

  // The avatar opens the profile through the host and does not select the row.
  const ui::Rect cell =
      m.tester.getRect(find::ancestor(find::text("成员1"), find::byType<downsizing::ItemCell>()));
  // A point 30 right and 25 below the corner of the cell, which lies on the avatar.
  m.tester.tapAt(ui::Offset(cell.left + 15 + 15, cell.top + 5 + 5 + 15));
  settle();
  EXPECT_EQ(hostRoutes(), std::vector<std::string>{"tavlin://nimbo.test/user/u1"});
  EXPECT_TRUE(shows("已选0人"));
}

}  // namespace
}  // namespace app::inactive_members_test

namespace app::inactive_members_test {
namespace {

// What a problem says, for a failure message.
std::string describe(const std::vector<ui::ScreenProblem>& problems) {
  std::string all;
  for (const auto& p : problems) all += p.toString() + "\n";
  return all;
}

// Counts at their widest keep every label and count whole: where they do not fit on the row's
// one line, the next count goes below, and nothing ends in an ellipsis.
TEST_F(InactiveMembers, TheWidestCountsKeepEveryCount) {
  usePango();
  Json four = member(0);
  // 999 is the largest count written out and 1000 the first to become 999+. This row has four
  // non-zero counts, the next one five.
  four["active_stats"] = {{"post_count", 999}, {"comments_count", 1000}, {"elite_count", 5000}};
  four["punishment"] = {{"locked_count", 0}, {"deleted_count", 1234}};
  Json five = member(1);
  five["active_stats"] = {{"post_count", 1000}, {"comments_count", 1000}, {"elite_count", 1000}};
  five["punishment"] = {{"locked_count", 1000}, {"deleted_count", 1000}};
  serve("GET", kUsers,
        Json{{"start", 0}, {"count", 2}, {"total", 2}, {"members", Json::array({four, five})}});
  openList("no_visit");
  // Joins what is really visible in each paragraph of the member's cell. The bar between
  // paragraphs keeps the end of one and the start of the next from looking like one count.
  const auto shown = [&](const std::string& name) {
    std::string visible;
    const auto cell = find::ancestor(find::text(name), find::byType<downsizing::ItemCell>());
    for (ui::Element* e : find::descendant(cell, find::byType<ui::RichText>()).evaluate()) {
      const auto& paragraph = dynamic_cast<ui::RenderParagraph&>(*e->findRenderObject());
      EXPECT_FALSE(paragraph.didOverflow()) << paragraph.plainText();
      visible += paragraph.textPainter().paragraph()->visibleText() + "|";
    }
    return visible;
  };
  const std::string first = shown("成员0");
  // The two trailing spaces matter: without them "讨论 999" would also be found in "讨论 999+".
  for (const char* count : {"讨论 999  ", "回复 999+  ", "精选 999+  ", "删帖 999+  "}) {
    EXPECT_NE(first.find(count), std::string::npos) << count << " in " << first;
  }
  const std::string second = shown("成员1");
  for (const char* count :
       {"讨论 999+  ", "回复 999+  ", "精选 999+  ", "禁回 999+  ", "删帖 999+  "}) {
    EXPECT_NE(second.find(count), std::string::npos) << count << " in " << second;
  }
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

TEST_F(InactiveMembers, LongServerTextsStayOnOneLineAndThePaneFitsItsLabel) {
  usePango();
  // 200 letters without a space offer no place to break a line, and the source text below has 50 *
  // 4 = 200 characters.
  const std::string longName(200, 'W');
  std::string longSource;
  for (int i = 0; i < 50; ++i) longSource += "组长忽略";
  Json row = member(0);
  row["name"] = longName;
  row["source_cn"] = longSource;
  serve("GET", kIgnored,
        Json{{"start", 0}, {"count", 1}, {"total", 1}, {"members", Json::array({row})}});
  openList("ignored", "已标记为忽略的沉睡成员");
  // Asserted first, so that an empty list of problems cannot come from a page that did not show
  // its pane.
  ASSERT_TRUE(shows("全选以上"));
  const auto problems = m.tester.takeScreenProblems();
  EXPECT_TRUE(problems.empty()) << describe(problems);
}

}  // namespace
}  // namespace app::inactive_members_test
