/*
 * Tests the browsing history page by opening it through its URL in a whole module, with a scripted
 * host on the other side. HistoryPage owns the module and the served pages, and restores the
 * global settings it changed when it goes. serve() sets what the host answers and open() triggers
 * the first load, so serve() normally comes first. The tests then scroll, select and delete, and
 * check the requested starts, the rows and the paging state. Some hold a reply back to look at the
 * page in between; until it is released they must settle with `held` set, as the loading mark
 * keeps turning.
 */
#include "module/pages/history/browsing_history_page.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/history/history_time.hpp"
#include "module/pages/history/status_card_widget.hpp"
#include "module/testing/module_tester.hpp"
#include "module/widgets/check_list/check_list_view.hpp"
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace app {
namespace browsing_history_page_test {

namespace find = ui::testing::find;
using channels::Value;
using host::HostReply;

const std::string kUrl = "tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history";

// The fake clock's start, 2026-01-01 00:00 UTC: 08:00 in Shanghai.
constexpr const char* kToday = "2026-01-01 07:00:00";
// Two calendar days before the clock's date, so these entries fall under the "更早" header, while
// kToday gives "今天".
constexpr const char* kEarlier = "2025-12-30 21:00:00";

// One entry: a book titled by its id, so each row reads its id.
std::string book(const std::string& id, const std::string& time = kEarlier) {
  return fmt::format(R"({{"type":"book","id":"{}","title":"{}","browsing_time":"{}"}})", id, id,
                     time);
}

// `items` are JSON objects already and are joined as they are; none gives an empty array. The
// count field says 20 however many items there are, so a short last page still looks like a full
// step of paging.
std::string pageText(std::int64_t start, std::int64_t total,
                     const std::vector<std::string>& items) {
  std::string list;
  for (const auto& item : items) list += (list.empty() ? "" : ",") + item;
  return fmt::format(R"({{"start":{},"count":20,"total":{},"items":[{}]}})", start, total, list);
}

// The ids run from `from` up to, but not including, `from + count`: books(25, 5) gives b25 to b29.
std::vector<std::string> books(int from, int count, const std::string& time = kEarlier) {
  std::vector<std::string> out;
  for (int i = from; i < from + count; ++i) out.push_back(book("b" + std::to_string(i), time));
  return out;
}

// The page opened by its URL in a started module, against the scriptable host; the host answers
// images from the demo fixtures.
struct HistoryPage {
  // Must run before the page starts, since it sets the asset root and the time zone that decides
  // which day an entry belongs to. The old values are kept for the destructor. The host callbacks
  // capture `this`, so a HistoryPage has to stay where it was built and must not be copied or
  // moved.
  HistoryPage() {
    const char* source = std::getenv("NIMBO_SOURCE_DIR");
    root_ = source ? source : ".";
    previousAssets_ = ui::assetRoot();
    ui::setAssetRoot(root_ + "/module");
    previousZone_ = runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
    m.host.respond("image.loadUrl", [this](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      return picture(url.substr(url.find_last_of('/') + 1));
    });
    m.host.respond("image.loadLocalImage", [this](const channels::MethodCall& call) {
      return picture(call.arguments["imageName"].asString() + ".png");
    });
    m.host.replyValue("URLRouter.routeURL", Value(true));
  }
  ~HistoryPage() {
    // Set by usePango() alone; a page that kept the default engine has nothing to put back.
    if (previousEngine_) ui::TextEngine::setCurrent(previousEngine_);
    runtime::TimeZone::setLocal(previousZone_);
    ui::setAssetRoot(previousAssets_);
  }

  // No name (an image without a URL) answers null, as the demo host does.
  host::HostReply picture(const std::string& name) const {
    if (name.empty()) return HostReply::success();
    std::ifstream file(root_ + "/host/fixtures/images/" + name, std::ios::binary);
    // A picture that is not among the fixtures also answers null instead of an error.
    if (!file) return HostReply::success();
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    return HostReply::success(Value(std::move(bytes)));
  }

  // The host serves pages by their start from `pages`; a start without a page is empty.
  void serve(std::map<std::int64_t, std::string> pages, std::int64_t total = 0) {
    // The callback looks into `pages_` at each request, so a later serve() or a delete-all changes
    // what the next request gets. A page is found by its exact start, and `total` is used just for
    // the empty pages made up for other starts.
    pages_ = std::move(pages);
    m.host.respond("history.getItems", [this, total](const channels::MethodCall& call) {
      // Cleared before answering, so one request fails and a retry gets the normal reply.
      if (failNext_) {
        failNext_ = false;
        return HostReply::error("busy", "try again");
      }
      const std::int64_t start = call.arguments["start"].asInt();
      auto it = pages_.find(start);
      return HostReply::success(
          Value(it != pages_.end() ? it->second : pageText(start, total, {})));
    });
  }
  // "history.deleteAll" answers true and empties the served history, as the host's own does.
  void emptiedByDeleteAll() {
    m.host.respond("history.deleteAll", [this](const channels::MethodCall&) {
      // Enough to empty the history: the reload at start 0 then finds no page and gets an empty
      // one, with the total given to serve().
      pages_.clear();
      return HostReply::success(Value(true));
    });
  }
  // While a reply is held the footer's loading mark turns: frames never settle.
  void settle(bool held = false) {
    if (!held) {
      m.tester.pumpAndSettle();
      return;
    }
    // Half a second in five frames, enough for the tests to see the page's state while
    // pumpAndSettle() would never return.
    for (int i = 0; i < 5; ++i) m.pump(runtime::milliseconds(100));
  }
  // Opening asks for start 0 at once, so replies, holds and the view's size are set before this
  // call.
  void open(bool held = false) {
    m.start(kUrl);
    settle(held);
  }
  BrowsingHistoryPageState& page() {
    return m.tester.state<BrowsingHistoryPageState>(find::byType<BrowsingHistoryPage>());
  }
  // The starts of the requests in the order they were made. Failed ones are included, so a retry
  // shows up as a repeated start.
  std::vector<std::int64_t> starts() const {
    std::vector<std::int64_t> out;
    for (const auto& c : m.host.callsTo("history.getItems"))
      out.push_back(c.arguments["start"].asInt());
    return out;
  }
  // Jumps three times because a page that arrives moves the end further down; the next jump goes
  // to the new end. One call can therefore load more than one page.
  void scrollToEnd(bool held = false) {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    for (int i = 0; i < 3; ++i) {
      list.position().jumpTo(list.position().maxScrollExtent());
      settle(held);
    }
  }
  // In selection mode a tap anywhere on a row flips it (the row itself takes no pointer).
  void select(const std::string& text) {
    m.tester.tap(find::text(text), false);
    m.tester.pumpAndSettle();
  }
  // Headers as "[label]", records as their ids.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    // The page keeps headers and records in one list; a header is told apart by its type, and one
    // without a label reads "[]".
    for (const auto& row : page().rows()) {
      const auto* header = dynamic_cast<const HistoryTime*>(row.get());
      out.push_back(header ? "[" + header->label.value_or("") + "]" : row->id);
    }
    return out;
  }
  void tapText(const std::string& text) {
    m.tester.tap(find::text(text));
    m.tester.pumpAndSettle();
  }
  void usePango() {
    // Call it once per HistoryPage and before the page starts: a second call would save the Pango
    // engine as the one to restore.
    previousEngine_ = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  }

  app::testing::ModuleTester m;
  std::map<std::int64_t, std::string> pages_;
  // Set by a test to make the next history.getItems fail; the callback from serve() resets it.
  bool failNext_ = false;
  std::string root_;
  std::string previousAssets_;
  std::shared_ptr<const runtime::TimeZone> previousZone_;
  // Null unless usePango() was called.
  std::shared_ptr<ui::TextEngine> previousEngine_;
};

TEST(BrowsingHistoryPage, PagesOnUntilTheTotalIsPassedOrAPageComesBackEmpty) {
  struct Case {
    std::int64_t total;
    std::vector<int> sizes;
    std::vector<std::int64_t> starts;
    std::int64_t nextStart;
  };
  // The cursor moves by 20 per page, whatever the page held. With a total of 35 it stands at 40
  // after two pages, past the total, and paging stops. With 40 it has reached the total but not
  // passed it, so start 40 is asked for too, and its empty page ends the paging at 60. A total of
  // 0 sets no limit, so there too the empty page is what ends it.
  const std::vector<Case> cases = {
      {35, {20, 15}, {0, 20}, 40},
      {40, {20, 20}, {0, 20, 40}, 60},
      {0, {20, 20}, {0, 20, 40}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total));
    HistoryPage h;
    std::map<std::int64_t, std::string> pages;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const int from = static_cast<int>(i) * 20;
      pages[from] = pageText(from, c.total, books(from, c.sizes[i]));
    }
    h.serve(pages, c.total);
    h.open();
    EXPECT_TRUE(h.page().hasMore());
    EXPECT_EQ(h.page().nextStart(), 20);
    EXPECT_EQ(h.starts(), std::vector<std::int64_t>{0});
    // More scrolling than the cases need, so that a request made after the end would show up in
    // starts().
    for (int i = 0; i < 4; ++i) h.scrollToEnd();
    EXPECT_EQ(h.starts(), c.starts);
    EXPECT_FALSE(h.page().hasMore());
    EXPECT_EQ(h.page().nextStart(), c.nextStart);
    EXPECT_EQ(h.page().total(), c.total);
    EXPECT_FALSE(h.page().loading());
  }
}

TEST(BrowsingHistoryPage, AsksForOnePageAtATime) {
  HistoryPage h;
  h.serve({{0, pageText(0, 60, books(0, 20))}, {20, pageText(20, 60, books(20, 20))}});
  h.open();
  // Held from here on, after the first page has been answered, so the request for start 20 stays
  // open during both scrolls.
  h.m.host.hold("history.getItems");
  h.scrollToEnd(true);
  h.scrollToEnd(true);
  EXPECT_EQ(h.m.host.heldCount(), 1u);
  EXPECT_TRUE(h.page().loading());
  h.m.host.releaseAll();
  h.m.host.hold("history.getItems", false);
  h.m.tester.pumpAndSettle();
  EXPECT_FALSE(h.page().loading());
  // The total of 60 leaves more to load, but the new rows have moved the end out of reach, so no
  // third request follows.
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 20}));
  EXPECT_EQ(h.page().rows().size(), 41u);  // one header and 40 entries
}

TEST(BrowsingHistoryPage, DayHeadersContinueAcrossPages) {
  HistoryPage h;
  // Today's entries, then earlier ones from the middle of the second page on.
  auto first = books(0, 20, kToday);
  auto second = books(20, 5, kToday);
  for (const auto& b : books(25, 5)) second.push_back(b);
  h.serve({{0, pageText(0, 30, first)}, {20, pageText(20, 30, second)}});
  h.open();
  h.scrollToEnd();
  const auto rows = h.rows();
  // Thirty entries and two headers. An entry of today sits one place after its number and an
  // earlier one two places after, so b20 is at 21 and b25 at 27.
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[0], "[今天]");
  EXPECT_EQ(rows[21], "b20");  // no second "今天" at the page boundary
  EXPECT_EQ(rows[25], "b24");
  EXPECT_EQ(rows[26], "[更早]");
  EXPECT_EQ(rows[27], "b25");
}

// A page with twelve entries and two headers, fourteen rows, already in selection mode. The total
// of 12 is below the cursor's 20 after the first load, so no further page is asked for and the
// tests see just their own changes.
struct SelectionCase {
  HistoryPage h;
  SelectionCase() {
    // A tall view: every row is on screen.
    h.m.tester.setLogicalSize(ui::Size(430, 2400));
    std::vector<std::string> items = books(0, 3, kToday);
    for (const auto& b : books(3, 9)) items.push_back(b);
    h.serve({{0, pageText(0, 12, items)}}, 12);
    h.open();
    // [今天] b0 b1 b2 [更早] b3 ... b11
    h.tapText("清除");
    EXPECT_TRUE(h.page().selectMode());
  }
  void select(const std::string& id) { h.select(id); }
};

TEST(BrowsingHistoryPage, DeletingTheSelectionSendsItInSelectionOrderAndRemovesThoseRows) {
  SelectionCase s;
  s.h.m.host.replyValue("history.deleteItems", Value(true));
  // Rows 5, 2 and 9.
  s.select("b4");
  s.select("b1");
  s.select("b7");
  EXPECT_TRUE(find::text("清除 3").exists());
  // A header row takes no selection.
  s.select("更早");
  EXPECT_TRUE(find::text("清除 3").exists());
  const std::int64_t nextStart = s.h.page().nextStart();
  const std::int64_t total = s.h.page().total();
  s.h.tapText("清除 3");
  const auto calls = s.h.m.host.callsTo("history.deleteItems");
  ASSERT_EQ(calls.size(), 1u);
  // Ids and types are two lists that match by position, both in the order of the taps and not in
  // the order of the rows.
  EXPECT_EQ(calls[0].arguments, Value::map({{"ids", Value::list({"b4", "b1", "b7"})},
                                            {"types", Value::list({"book", "book", "book"})}}));
  EXPECT_EQ(s.h.rows(), (std::vector<std::string>{"[今天]", "b0", "b2", "[更早]", "b3", "b5", "b6",
                                                  "b8", "b9", "b10", "b11"}));
  // The host's later entries move up by the number deleted, so the cursor goes back from 20 to 17
  // and the total from 12 to 9. Without this the next page would skip three entries.
  EXPECT_EQ(s.h.page().nextStart(), nextStart - 3);
  EXPECT_EQ(s.h.page().total(), total - 3);
  EXPECT_FALSE(s.h.page().selectMode());
  EXPECT_TRUE(find::text("清除").exists());
}

TEST(BrowsingHistoryPage, AFalseAnswerKeepsRowsSelectionAndMode) {
  SelectionCase s;
  s.h.m.host.replyValue("history.deleteItems", Value(false));
  s.select("b1");
  s.select("b2");
  // Taken after the selection and before the delete, so the comparison covers what the refused
  // delete did.
  const auto before = s.h.rows();
  s.h.tapText("清除 2");
  EXPECT_EQ(s.h.m.host.callsTo("history.deleteItems").size(), 1u);
  EXPECT_EQ(s.h.rows(), before);
  EXPECT_TRUE(s.h.page().selectMode());
  EXPECT_TRUE(find::text("清除 2").exists());
}

TEST(BrowsingHistoryPage, TheCountFollowsTheSelectionAndNothingSelectedCallsNoHost) {
  SelectionCase s;
  s.select("b1");
  EXPECT_TRUE(find::text("清除 1").exists());
  // The second tap takes the row out of the selection again, and the button goes back to having no
  // number.
  s.select("b1");
  EXPECT_FALSE(find::text("清除 1").exists());
  // Leaving and entering again starts with nothing selected.
  s.select("b3");
  s.h.tapText("取消");
  EXPECT_FALSE(s.h.page().selectMode());
  s.h.tapText("清除");
  EXPECT_TRUE(s.h.page().selectMode());
  EXPECT_FALSE(find::text("清除 1").exists());
  // The pane's "清除" with nothing selected just leaves the mode.
  s.h.m.tester.tap(find::text("清除").last());
  s.h.m.tester.pumpAndSettle();
  EXPECT_FALSE(s.h.page().selectMode());
  EXPECT_TRUE(s.h.m.host.callsTo("history.deleteItems").empty());
}

TEST(BrowsingHistoryPage, DeleteAllAfterTheConfirmation) {
  {
    // The block ends this page before the next one is opened, so its settings are restored before
    // the second page saves and changes them.
    SCOPED_TRACE("answered false");
    SelectionCase s;
    s.h.m.host.replyValue("history.deleteAll", Value(false));
    s.h.tapText("全部清除");
    EXPECT_TRUE(find::text("确定清除全部浏览记录吗？").exists());
    s.h.tapText("删除");
    EXPECT_EQ(s.h.m.host.callsTo("history.deleteAll").size(), 1u);
    // Unlike a refused delete of single entries, a refused delete-all does leave selection mode.
    // The fourteen rows and the cursor stay as they were.
    EXPECT_FALSE(s.h.page().selectMode());
    EXPECT_EQ(s.h.rows().size(), 14u);
    EXPECT_EQ(s.h.page().nextStart(), 20);
  }
  SCOPED_TRACE("answered true");
  HistoryPage h;
  h.serve({{0, pageText(0, 40, books(0, 20))}});
  h.m.host.replyValue("history.deleteAll", Value(true));
  h.open();
  h.tapText("清除");
  h.tapText("全部清除");
  // The host's history after the delete: an entry that came meanwhile.
  h.serve({{0, pageText(0, 1, {book("n0", kToday)})}});
  // Holds the reload that follows the delete, so the emptied list can be checked before new
  // entries arrive.
  h.m.host.hold("history.getItems");
  // A plain tap and settle(true) instead of tapText(), whose pumpAndSettle() could not finish
  // while the reload is held.
  h.m.tester.tap(find::text("删除"));
  h.settle(true);
  EXPECT_TRUE(h.rows().empty());
  EXPECT_EQ(h.page().nextStart(), 0);
  EXPECT_EQ(h.page().total(), 0);
  EXPECT_FALSE(h.page().selectMode());
  // The emptied list loads again at once, from 0 with no previous row.
  ASSERT_EQ(h.m.host.heldCount(), 1u);
  // The hold is lifted before the release, so a request made as a result of the reply would be
  // answered too.
  h.m.host.hold("history.getItems", false);
  h.m.host.releaseAll();
  h.settle();
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(h.rows(), (std::vector<std::string>{"[今天]", "n0"}));
  EXPECT_TRUE(find::byType<NMBRefreshEndMark>().exists());
}

TEST(BrowsingHistoryPage, ADeleteThatEmptiesTheListShowsTheEndMarkOfTheEmptyHistory) {
  HistoryPage h;
  h.serve({{0, pageText(0, 40, books(0, 20))}});
  h.emptiedByDeleteAll();
  h.open();
  // The cursor is at 20 of 40, so there is more to load before the delete; that there is none
  // afterwards comes from the empty reply.
  ASSERT_TRUE(h.page().hasMore());
  h.tapText("清除");
  h.tapText("全部清除");
  h.tapText("删除");
  // Nothing is left to ask for once the host's empty history has answered.
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 0}));
  EXPECT_TRUE(h.rows().empty());
  EXPECT_FALSE(h.page().hasMore());
  EXPECT_TRUE(find::byType<NMBRefreshEndMark>().exists());
}

TEST(BrowsingHistoryPage, APageOrADeleteThatLeavesTheEndInReachLoadsTheNextPage) {
  {
    SCOPED_TRACE("a first page shorter than the view");
    HistoryPage h;
    // A host that gives no total.
    h.serve({{0, pageText(0, 0, books(0, 3))}}, 0);
    h.open();
    // No scrolling is needed: three rows leave the end in view, so start 20 is asked for right
    // away. Nothing is served there, and the empty page ends the paging.
    EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 20}));
    EXPECT_FALSE(h.page().hasMore());
    EXPECT_TRUE(find::byType<NMBRefreshEndMark>().exists());
  }
  SCOPED_TRACE("a delete");
  HistoryPage h;
  h.m.host.replyValue("history.deleteItems", Value(true));
  // Twenty of 25 entries fill the view; once 7 are deleted the next page starts at 13 on the host.
  h.m.tester.setLogicalSize(ui::Size(430, 640));
  h.serve({{0, pageText(0, 25, books(0, 20))}, {13, pageText(13, 18, books(20, 5))}});
  h.open();
  // The twenty rows reach past the view, so the second request further down can be put down to the
  // delete.
  ASSERT_EQ(h.starts(), std::vector<std::int64_t>{0});
  h.tapText("清除");
  for (int i = 0; i < 7; ++i) h.select("b" + std::to_string(i));
  h.tapText("清除 7");
  // Seven deletions take the cursor from 20 to 13 and the total from 25 to 18. On the host b20 has
  // moved to position 13, so the page from there brings b20 to b24 without a gap or a repeat.
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 13}));
  // One header, the thirteen entries left and the five new ones. The cursor is then at 33, past
  // the total of 18.
  ASSERT_EQ(h.rows().size(), 19u);
  EXPECT_EQ(h.rows()[1], "b7");
  EXPECT_EQ(h.rows()[18], "b24");
  EXPECT_FALSE(h.page().hasMore());
}

// Headers are not recomputed after a delete: one whose entries are all gone stays in the list.
TEST(BrowsingHistoryPage, DayHeadersStayWhenTheirEntriesAreDeleted) {
  struct Case {
    const char* name;
    std::vector<std::string> deleted;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"today's entries",
       {"b0", "b1", "b2"},
       {"[今天]", "[更早]", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b11"}},
      {"the earlier entries, at the end",
       {"b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b11"},
       {"[今天]", "b0", "b1", "b2", "[更早]"}},
      {"some of each",
       {"b1", "b11"},
       {"[今天]", "b0", "b2", "[更早]", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionCase s;
    s.h.m.host.replyValue("history.deleteItems", Value(true));
    for (const auto& id : c.deleted) s.select(id);
    s.h.tapText(fmt::format("清除 {}", c.deleted.size()));
    EXPECT_EQ(s.h.rows(), c.rows);
    // The cursor is 17, 11 and 18 in the three cases, still past the totals of 9, 3 and 10 that
    // are left, so no page is loaded after the delete.
    EXPECT_EQ(s.h.page().nextStart(), 20 - static_cast<std::int64_t>(c.deleted.size()));
  }
}

TEST(BrowsingHistoryPage, ADeleteConfirmedWhileAPageLoadsRunsWhenTheLoadEnds) {
  HistoryPage h;
  h.serve({{0, pageText(0, 40, books(0, 20))}, {20, pageText(20, 40, books(20, 20))}});
  h.m.host.replyValue("history.deleteItems", Value(true));
  h.open();
  h.tapText("清除");
  h.select("b1");
  // Held after the first page is in and b1 is selected, so the request for start 20 is under way
  // when the delete is confirmed.
  h.m.host.hold("history.getItems");
  h.scrollToEnd(true);
  ASSERT_EQ(h.m.host.heldCount(), 1u);
  // Deleting now would shift the host's entries under the page being fetched: it waits.
  h.m.tester.tap(find::text("清除 1"));
  h.settle(true);
  EXPECT_TRUE(h.m.host.callsTo("history.deleteItems").empty());
  h.m.host.hold("history.getItems", false);
  h.m.host.releaseAll();
  h.settle();
  // The page came in first, then the delete ran on its own.
  ASSERT_EQ(h.m.host.callsTo("history.deleteItems").size(), 1u);
  EXPECT_EQ(h.m.host.callsTo("history.deleteItems")[0].arguments["ids"], Value::list({"b1"}));
  // The second page takes the cursor to 40 and the delete brings it back to 39. The rows are one
  // header and 39 entries.
  EXPECT_EQ(h.page().nextStart(), 39);
  EXPECT_EQ(h.page().rows().size(), 40u);
  EXPECT_FALSE(h.page().selectMode());
}

TEST(BrowsingHistoryPage, ADeleteAllConfirmedWhileAPageLoadsRunsWhenTheLoadEnds) {
  HistoryPage h;
  h.serve({{0, pageText(0, 40, books(0, 20))}, {20, pageText(20, 40, books(20, 20))}});
  h.emptiedByDeleteAll();
  h.open();
  h.tapText("清除");
  h.m.host.hold("history.getItems");
  // Puts the request for start 20 in flight first. Both the button and the confirmation are then
  // tapped while it is held, each followed by settle(true).
  h.scrollToEnd(true);
  ASSERT_EQ(h.m.host.heldCount(), 1u);
  h.m.tester.tap(find::text("全部清除"));
  h.settle(true);
  h.m.tester.tap(find::text("删除"));
  h.settle(true);
  // The dialog has been confirmed, yet the host is not called until the load has ended.
  EXPECT_TRUE(h.m.host.callsTo("history.deleteAll").empty());
  h.m.host.hold("history.getItems", false);
  h.m.host.releaseAll();
  h.settle();
  EXPECT_EQ(h.m.host.callsTo("history.deleteAll").size(), 1u);
  EXPECT_TRUE(h.rows().empty());
  // The emptied list asked again from 0.
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 20, 0}));
  EXPECT_FALSE(h.page().selectMode());
}

TEST(BrowsingHistoryPage, AStatusCardHoldsItsMarkInEveryLayout) {
  // Each card's mark reads a word of its own; the small layouts have images shorter than it.
  struct Case {
    const char* style;
    const char* status;
    const char* subjectType;
    const char* word;
  };
  const std::vector<Case> cases = {
      {"small", "done", "movie", "已看过"},     {"small_subject", "unmark", "book", "想读"},
      {"round", "doing", "music", "已在听"},    {"large", "attend", "game", "已想玩"},
      {"images", "doing", "event", "已感兴趣"}, {"single_image", "done", "app", "已用过"},
      {"obsolete", "doing", "tv", "已在看"},    {"normal", "done", "podcast", "已听过"},
      {"", "done", "book", "已读过"},
  };
  std::vector<std::string> items;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The style is also used as the entry's text. The index makes the ids unique, and the image is
    // one that the fixtures answer by its file name.
    items.push_back(
        fmt::format(R"({{"type":"status","id":"s{}","text":"{}","browsing_time":"{}",)"
                    R"("card":{{"title":"卡片","card_style":"{}",)"
                    R"("image":{{"normal":{{"url":"https://img.test/history_poster_1.png"}}}},)"
                    R"("interest_info":{{"status":"{}","subject_type":"{}"}}}}}})",
                    i, c.style, kToday, c.style, c.status, c.subjectType));
  }
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    // A new page for each theme; the old one restores the text engine before the next pass sets
    // its own.
    HistoryPage h;
    h.usePango();
    h.m.tester.setLogicalSize(ui::Size(390, 2400));
    h.serve({{0, pageText(0, static_cast<std::int64_t>(items.size()), items)}},
            static_cast<std::int64_t>(items.size()));
    // Started directly instead of through open(), which takes no arguments for the theme.
    h.m.start(kUrl, {"--theme", theme});
    h.settle();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.style);
      const auto word = find::text(c.word);
      ASSERT_TRUE(word.exists());
      const ui::Rect mark = h.m.tester.getRect(word);
      const ui::Rect card =
          h.m.tester.getRect(find::ancestor(word, find::byType<StatusCardWidget>()));
      // Compares the vertical edges, the direction in which a small card's image may be shorter
      // than the mark.
      EXPECT_GE(mark.top, card.top);
      EXPECT_LE(mark.bottom, card.bottom);
    }
    // Joined into one string so that a failure prints the problems themselves and not just how
    // many there are.
    std::string problems;
    for (const auto& p : h.m.tester.takeScreenProblems()) problems += p.toString() + "\n";
    EXPECT_EQ(problems, "");
  }
}

// The honour line has no line limit: a long title wraps and still ends in its rank.
TEST(BrowsingHistoryPage, ALongHonourTitleWrapsAndKeepsItsRank) {
  std::string title;
  // Twelve times eight characters, 96 in all, far more than one line holds in a view 320 wide.
  for (int i = 0; i < 12; ++i) title += "年度最受欢迎榜单";
  const std::string item = fmt::format(
      R"({{"type":"status","id":"s1","text":"动态","browsing_time":"{}",)"
      R"("card":{{"title":"卡片","card_style":"normal","honor_info":{{"title":"{}","rank":3}}}}}})",
      kToday, title);
  HistoryPage h;
  h.usePango();
  h.m.tester.setLogicalSize(ui::Size(320, 844));
  h.serve({{0, pageText(0, 1, {item})}}, 1);
  h.m.start(kUrl);
  h.settle();
  // The page adds " NO." and the rank to the title in one text, so finding the exact string shows
  // that the rank is there; didOverflow() below shows that it was not cut off.
  const auto honour = find::text(title + " NO.3");
  ASSERT_TRUE(honour.exists());
  const auto& paragraph = dynamic_cast<ui::RenderParagraph&>(h.m.tester.renderObject(honour));
  EXPECT_FALSE(paragraph.didOverflow());
  // The card's short title serves as the measure of one line.
  EXPECT_GT(h.m.tester.getSize(honour).height, 3 * h.m.tester.getSize(find::text("卡片")).height);
  const ui::Rect card =
      h.m.tester.getRect(find::ancestor(honour, find::byType<StatusCardWidget>()));
  EXPECT_LE(h.m.tester.getRect(honour).bottom, card.bottom);
  std::string problems;
  for (const auto& p : h.m.tester.takeScreenProblems()) problems += p.toString() + "\n";
  EXPECT_EQ(problems, "");
}

TEST(BrowsingHistoryPage, AHistoryThatEndsOnItsFirstPageShowsTheEndMarkAndAsksNoMore) {
  struct Case {
    const char* name;
    std::int64_t total;
    int size;
  };
  // The empty case ends because its page has no entries, the other two because the cursor at 20 is
  // past their totals.
  const std::vector<Case> cases = {
      {"empty", 0, 0},
      {"three entries", 3, 3},
      {"thirteen entries", 13, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryPage h;
    h.serve({{0, pageText(0, c.total, books(0, c.size))}}, c.total);
    h.open();
    EXPECT_FALSE(h.page().hasMore());
    h.scrollToEnd();
    // A list this short may have no distance to jump, so a drag upwards tries to reach past the
    // end as well.
    h.m.tester.dragFrom(ui::Offset(200, 300), ui::Offset(0, -300));
    h.settle();
    EXPECT_EQ(h.starts(), std::vector<std::int64_t>{0});
    EXPECT_TRUE(find::byType<NMBRefreshEndMark>().exists());
    EXPECT_FALSE(find::text(kRefreshFooterFailedText).exists());
  }
}

TEST(BrowsingHistoryPage, AFailedFirstLoadShowsTheFailedFooterWhichLoadsAgainOnATap) {
  HistoryPage h;
  h.serve({{0, pageText(0, 2, books(0, 2))}}, 2);
  // Set before open(), so the very first request is the one that fails.
  h.failNext_ = true;
  h.open();
  // The failure is reported once and also shown in the footer. Tapping the footer asks for start 0
  // again, since the cursor did not move.
  EXPECT_EQ(h.m.takeCrashReports().size(), 1u);
  EXPECT_TRUE(h.page().loadFailed());
  EXPECT_TRUE(find::text(kRefreshFooterFailedText).exists());
  h.tapText(kRefreshFooterFailedText);
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 0}));
  EXPECT_FALSE(find::text(kRefreshFooterFailedText).exists());
  EXPECT_EQ(h.rows().size(), 3u);
  EXPECT_TRUE(find::byType<NMBRefreshEndMark>().exists());
}

TEST(BrowsingHistoryPage, AReplyAfterThePageClosedChangesNothing) {
  HistoryPage h;
  h.m.host.hold("history.getItems");
  h.serve({{0, pageText(0, 1, books(0, 1))}});
  h.open(true);
  ASSERT_EQ(h.m.host.heldCount(), 1u);
  // Takes the page down while its first request is still open. The release below then delivers the
  // reply with no page left to receive it, and an empty crash report shows that it was ignored.
  h.m.tester.binding().detachRootWidget();
  h.m.tester.pumpAndSettle();
  h.m.host.releaseAll();
  h.m.tester.flush();
  h.m.tester.pumpAndSettle();
  EXPECT_TRUE(h.m.takeCrashReports().empty());
}

TEST(BrowsingHistoryPage, AFailedLoadEndsLoadingAndCanBeRetried) {
  HistoryPage h;
  h.serve({{0, pageText(0, 40, books(0, 20))}, {20, pageText(20, 40, books(20, 20))}});
  h.open();
  auto& list = h.m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
  // Jumping to 0 first makes each call a real move to the end, as the list still rests there after
  // a failed load. It reaches the end once, where scrollToEnd() jumps three times, so each call
  // stands for one attempt.
  auto reachTheEnd = [&] {
    list.position().jumpTo(0);
    h.settle();
    list.position().jumpTo(list.position().maxScrollExtent());
    h.settle();
  };
  h.failNext_ = true;
  reachTheEnd();
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 20}));
  EXPECT_FALSE(h.page().loading());
  // A failure leaves the cursor at 20 and the rows at one header and twenty entries, so the retry
  // asks for the same page and nothing is skipped.
  EXPECT_TRUE(h.page().hasMore());
  EXPECT_EQ(h.page().nextStart(), 20);
  EXPECT_EQ(h.page().rows().size(), 21u);
  const auto reports = h.m.takeCrashReports();
  ASSERT_EQ(reports.size(), 1u);
  // The report carries the message of the host's error, which serve() sends when `failNext_` is
  // set.
  EXPECT_NE(reports[0].arguments["error"].asString().find("try again"), std::string::npos);
  // The next reach of the end asks again, and this time the host answers.
  reachTheEnd();
  EXPECT_EQ(h.starts(), (std::vector<std::int64_t>{0, 20, 20}));
  EXPECT_EQ(h.page().nextStart(), 40);
  EXPECT_EQ(h.page().rows().size(), 41u);
}

}  // namespace browsing_history_page_test
}  // namespace app
