// The beans ledger and the gadget records opened by URL against the scriptable host: loading,
// paging, pull-to-refresh, tabs, empty states, error and stale replies, and replies that come
// after the page has gone.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_gadgets_record.hpp"
#include "module/pages/beans/beans_transactions.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_widget_fixture.hpp"
#include "module/widgets/refresh/nmb_refresh_end_mark.hpp"
#include "module/widgets/refresh/nmb_refresh_footer.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/testing/finder_matchers.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {
namespace beans_ledger_pages_test {

namespace find = ui::testing::find;
using channels::Value;
using host::HostReply;
using refresh::IndicatorMode;
using refresh::IndicatorResult;

const std::string kHost(settings::kAppUrlHost);
const std::string kLedgerUrl = "tavlin://" + kHost + "/mine/beans/transactions";
const std::string kRecordsUrl = "tavlin://" + kHost + "/mine/beans/gadgets_record";
constexpr const char* kLedgerPath = "/beanpod/transactions/";
constexpr const char* kRecordsPath = "/beanpod/gadget/records/";
constexpr const char* kNotice =
    "恭喜你发现了小栗！小栗是目前正在小规模测试的产品，我们会逐步扩大小栗的使用场所，请耐心等待吧"
    "！";

// Ledger entries "entry N" for N in [from, from + n); every third one spending, the rest income.
std::string entries(int from, int n) {
  std::string out;
  for (int i = from; i < from + n; ++i) {
    out += fmt::format(R"({}{{"id":"e{}","text":"entry {}","type":{},"amount":{},)"
                       R"("create_time":"2026-01-01 04:00:00"}})",
                       out.empty() ? "" : ",", i, i, i % 3 == 1 ? 2 : 1, i + 1);
  }
  return out;
}

std::string ledgerPage(int start, int total, int n, int type = 0, int converted = 10,
                       int count = 20) {
  return fmt::format(
      R"({{"beans_count":1,"converted_beans_count":{},"count":{},"start":{},"total":{},)"
      R"("transactions":[{}],"type":{}}})",
      converted, count, start, total, entries(start, n), type);
}

std::string records(int from, int n) {
  std::string out;
  for (int i = from; i < from + n; ++i) {
    out +=
        fmt::format(R"({}{{"id":"r{}","title":"record {}","type_name":"收到",)"
                    R"("create_time":"2026-01-01 04:00:00",)"
                    R"("gadget":{{"id":"g","picture_url":"https://img.nimbo.test/b/bear.png"}}}})",
                    out.empty() ? "" : ",", i, i);
  }
  return out;
}

std::string recordsReply(int start, int total, const std::string& items, int count = 20) {
  return fmt::format(R"({{"start":{},"total":{},"items":[{}],"count":{}}})", start, total, items,
                     count);
}

struct PagedList;

// The page opened by its URL in a started module. The server answers "PATH START KIND" (KIND
// the ledger's "type" or the records' "action") from `pages`, anything else with an error.
class BeansLedgerPagesTest : public testing::BeansWidgetTest {
 protected:
  BeansLedgerPagesTest() {
    m.tester.setLogicalSize({390, 844});
    previousZone_ = runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
    m.host.respond("beans.getUserBeansEnable",
                   [this](const channels::MethodCall&) { return HostReply::success(enabled); });
    m.host.respond("beans.getUserConvertedBeansCount",
                   [this](const channels::MethodCall&) { return HostReply::success(converted); });
    m.host.replyValue("URLRouter.routeURL", Value(true));
    m.host.respond("doRequest", [this](const channels::MethodCall& call) { return serve(call); });
  }
  ~BeansLedgerPagesTest() override { runtime::TimeZone::setLocal(previousZone_); }

  static std::string api() { return std::string(settings::kApiBaseUrl); }

  // A page that is not listed is empty, with the total (and converted count) of the kind's first
  // page, as a server answers past the end of a list (the footer asks there once).
  HostReply serve(const channels::MethodCall& call) {
    const auto it = pages.find(keyOf(call));
    if (it == pages.end()) {
      const Value& params = call.arguments["params"];
      const bool ledger = params.asMap().contains(std::string_view("type"));
      const std::string kind = params[ledger ? "type" : "action"].asString();
      const std::string path = ledger ? kLedgerPath : kRecordsPath;
      runtime::Json page = runtime::Json::object();
      if (auto first = pages.find(fmt::format("{} 0 {}", path, kind)); first != pages.end()) {
        const auto json = runtime::json::decode(first->second);
        for (const char* key : {"total", "converted_beans_count", "type"}) {
          if (json.is_object() && json.contains(key)) page[key] = json[key];
        }
      }
      page["start"] = params["start"].asInt();
      page["count"] = 0;
      return reply("data", runtime::json::encode(page));
    }
    return reply(it->second.rfind("{\"msg\"", 0) == 0 ? "error" : "data", it->second);
  }
  static HostReply reply(const char* kind, const std::string& json) {
    return HostReply::success(Value::map({{kind, json}}));
  }
  static std::string keyOf(const channels::MethodCall& call) {
    std::string url = call.arguments["url"].asString();
    if (url.rfind(api(), 0) == 0) url = url.substr(api().size());
    const Value& params = call.arguments["params"];
    const char* kind = params.asMap().contains(std::string_view("type")) ? "type" : "action";
    return fmt::format("{} {} {}", url, params["start"].asInt(), params[kind].asString());
  }
  // "PATH START KIND" of every request so far.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("doRequest")) out.push_back(keyOf(call));
    return out;
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("toast.info"))
      out.push_back(call.arguments["message"].asString());
    return out;
  }

  void open(const std::string& url) {
    m.start(url);
    settle();
  }
  void settle() {
    m.tester.flush();
    m.tester.pumpAndSettle();
  }
  // While a request is held the indicator turns: frames never settle.
  void pumpHeld() {
    for (int i = 0; i < 20; ++i) m.pump(runtime::milliseconds(100));
  }
  void scrollToEnd() {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    for (int i = 0; i < 3; ++i) {
      list.position().jumpTo(list.position().maxScrollExtent());
      settle();
    }
  }
  // A finger pulls the list down from its top past the header's trigger and lets go.
  void pullDown(bool held = false) {
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    list.position().jumpTo(0);
    m.pump();
    ui::testing::TestGesture g = m.tester.startGesture({200, 300});
    for (int i = 0; i < 10; ++i) {
      g.moveBy({0, 30});
      m.pump(runtime::milliseconds(16));
    }
    g.up();
    if (held) {
      pumpHeld();
    } else {
      settle();
    }
  }
  // A rich text by its plain text (placeholders as U+FFFC).
  static ui::testing::Finder richText(const std::string& text) {
    return find::byWidgetPredicate([text](const ui::Widget& w) {
      const auto* rich = dynamic_cast<const ui::RichText*>(&w);
      return rich && rich->text && rich->text->toPlainText() == text;
    });
  }
  BeansTransPageState& ledger() {
    return m.tester.state<BeansTransPageState>(find::byType<BeansTransPage>());
  }
  BeansGadgetsRecordPageState& recordsPage() {
    return m.tester.state<BeansGadgetsRecordPageState>(find::byType<BeansGadgetsRecordPage>());
  }
  std::vector<std::string> ledgerIds() {
    std::vector<std::string> out;
    for (const auto& e : ledger().entries()) out.push_back(e.id);
    return out;
  }
  // Separator lines of ledger rows (0.5 high boxes).
  int separators() {
    return static_cast<int>(find::byWidgetPredicate([](const ui::Widget& w) {
                              const auto* box = dynamic_cast<const ui::SizedBox*>(&w);
                              return box && box->height == 0.5;
                            })
                                .evaluate()
                                .size());
  }

  void replyAfterClose(const std::string& url);
  void failedLoadMore(const PagedList& list);
  void failedTabChangeAndPull(const PagedList& list);
  std::vector<std::string> shownIds(const PagedList& list);
  int shownTab(const PagedList& list);

  // The host's answers to the two beans questions.
  Value enabled = Value(true);
  Value converted = Value(std::int64_t{10});
  std::map<std::string, std::string> pages;
  std::shared_ptr<const runtime::TimeZone> previousZone_;
};

std::string ledgerKey(int start, const std::string& type = "0") {
  return fmt::format("{} {} {}", kLedgerPath, start, type);
}
std::string recordsKey(int start, const std::string& action = "") {
  return fmt::format("{} {} {}", kRecordsPath, start, action);
}

TEST_F(BeansLedgerPagesTest, LedgerAsksTheHostFirstThenPagesUntilTheTotal) {
  pages[ledgerKey(0)] = ledgerPage(0, 45, 20);
  pages[ledgerKey(20)] = ledgerPage(20, 45, 20);
  pages[ledgerKey(40)] = ledgerPage(40, 45, 5);
  m.host.hold("beans.getUserConvertedBeansCount");
  m.start(kLedgerUrl);
  pumpHeld();
  EXPECT_TRUE(requests().empty()) << "nothing is asked before the host has answered both";
  EXPECT_EQ(ledger().beansEnabled(), std::nullopt);
  m.host.hold("beans.getUserConvertedBeansCount", false);
  m.host.releaseAll();
  settle();
  EXPECT_EQ(requests(), std::vector<std::string>{ledgerKey(0)});
  const auto params = m.host.callsTo("doRequest")[0].arguments["params"];
  EXPECT_EQ(params["count"].asInt(), 20);
  EXPECT_EQ(params["type"].asString(), "0");
  EXPECT_EQ(m.host.callsTo("doRequest")[0].arguments["method"].asString(), "GET");
  EXPECT_EQ(ledger().entries().size(), 20u);
  EXPECT_TRUE(ledger().hasMore());
  EXPECT_EQ(ledger().start(), 20);
  EXPECT_THAT(find::text("45条记录"), ui::testing::findsOneWidget());
  EXPECT_THAT(find::text("+1"), ui::testing::findsOneWidget());  // entry 0: income
  EXPECT_THAT(find::text("-2"), ui::testing::findsOneWidget());  // entry 1: spending
  EXPECT_THAT(find::text("刚刚"), ui::testing::findsNothing());
  EXPECT_THAT(find::text("4小时前"), ui::testing::findsWidgets());

  scrollToEnd();
  EXPECT_EQ(requests(), (std::vector<std::string>{ledgerKey(0), ledgerKey(20), ledgerKey(40)}));
  EXPECT_EQ(ledger().entries().size(), 45u);
  EXPECT_FALSE(ledger().hasMore());
  EXPECT_EQ(ledger().refreshController().footerState().result, IndicatorResult::noMore);
  // The count the host gave is not sent back while the replies agree with it.
  EXPECT_TRUE(m.host.callsTo("beans.updateUserConvertedBeansCount").empty());

  // A pull reloads the first page and replaces the list.
  pages[ledgerKey(0)] = ledgerPage(0, 45, 20);
  pullDown();
  EXPECT_EQ(requests().back(), ledgerKey(0));
  EXPECT_EQ(ledger().entries().size(), 20u);
  EXPECT_TRUE(ledger().hasMore());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// A 200-character title and description and a 19-digit amount stay in the row: the title and
// the time keep their room, the amount and its description take at most 45% of it; a negative
// amount keeps its one sign.
TEST_F(BeansLedgerPagesTest, LedgerRowsKeepStressDataInsideTheirRow) {
  usePango();
  std::string longText;
  for (int i = 0; i < 20; ++i) longText += "一条很长很长的说明文字";
  pages[ledgerKey(0)] = fmt::format(
      R"({{"beans_count":1,"converted_beans_count":10,"count":20,"start":0,"total":2,)"
      R"("transactions":[)"
      R"({{"id":"a","text":"{0}","type":1,"amount":1234567890123456789,"description":"说明{0}",)"
      R"("create_time":"2026-01-01 04:00:00"}},)"
      R"({{"id":"b","text":"退款","type":2,"amount":-5,"create_time":"2026-01-01 04:00:00"}}],)"
      R"("type":0}})",
      longText);
  open(kLedgerUrl);
  m.tester.checkLegibility();
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  EXPECT_THAT(find::text("-5"), ui::testing::findsOneWidget());
  EXPECT_THAT(find::text("--5"), ui::testing::findsNothing());

  const double width = m.tester.getSize(find::byType<ui::Scrollable>().first()).width;
  const ui::Rect title = m.tester.getRect(find::text(longText));
  const ui::Rect description = m.tester.getRect(find::text("说明" + longText));
  const ui::Rect amount = m.tester.getRect(find::text("+1234567890123456789"));
  const auto times = find::text("4小时前");
  ASSERT_THAT(times, ui::testing::findsWidgets());
  const ui::Rect time = m.tester.getRect(times.first());
  EXPECT_GE(title.left, 0);
  EXPECT_GT(title.width(), width / 3);
  EXPECT_GT(time.width(), 0);
  EXPECT_LE(time.right, title.right);
  EXPECT_LE(amount.width(), width * 0.45);
  EXPECT_LE(amount.right, width);
  EXPECT_LE(description.width(), width * 0.45);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerHasMoreOnlyBelowTheTotalAndForAPageThatMovesOn) {
  struct Case {
    const char* name;
    std::string second;
    bool hasMore;
  };
  const std::vector<Case> cases{
      {"20 + 20 is not below 40", ledgerPage(20, 40, 20), false},
      {"below the total", ledgerPage(20, 41, 20), true},
      {"an empty list ends it", ledgerPage(20, 100, 0), false},
      {"a count of 0 would ask for the same page again", ledgerPage(20, 100, 20, 0, 10, 0), false},
  };
  pages[ledgerKey(0)] = ledgerPage(0, 100, 20);
  open(kLedgerUrl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pages[ledgerKey(20)] = c.second;
    // A pull loads the first page again and lets the footer load once more.
    pullDown();
    ASSERT_EQ(ledger().entries().size(), 20u);
    auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
    list.position().jumpTo(list.position().maxScrollExtent());
    settle();
    EXPECT_EQ(requests().back(), ledgerKey(20));
    EXPECT_EQ(ledger().hasMore(), c.hasMore);
    EXPECT_EQ(ledger().refreshController().footerState().result == IndicatorResult::noMore,
              !c.hasMore);
  }
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerSeparatorsStopAtTheLastEntryOfAllPages) {
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3);
  open(kLedgerUrl);
  EXPECT_EQ(separators(), 2);
  pages[ledgerKey(0)] = ledgerPage(0, 45, 20);
  pullDown();
  ASSERT_EQ(ledger().entries().size(), 20u);
  // The list builds the rows in view and a little beyond: each has its line.
  auto built = find::textContaining("entry ").evaluate().size();
  EXPECT_EQ(static_cast<std::size_t>(separators()), built);
}

TEST_F(BeansLedgerPagesTest, LedgerTabChangeLoadsTheNewKindAndDropsTheOldReply) {
  pages[ledgerKey(0)] = ledgerPage(0, 45, 20);
  pages[ledgerKey(0, "1")] = ledgerPage(0, 2, 2, 1);
  open(kLedgerUrl);
  m.host.clearCalls();
  m.host.hold("doRequest");
  // A pull of "全部" is still out when the tab changes.
  pullDown(true);
  ASSERT_EQ(m.host.heldCount(), 1u);
  // The refresh of "全部" is still out: the new tab's request ends it.
  m.tester.tap(find::text("获得"));
  m.pump();
  EXPECT_EQ(m.host.heldCount(), 1u) << "the refresh waits 1 ms";
  pumpHeld();
  ASSERT_EQ(m.host.heldCount(), 2u);
  EXPECT_EQ(keyOf(m.host.heldCall(1)), ledgerKey(0, "1"));
  // The old tab's reply comes last but counts for nothing.
  m.host.release(1);
  m.host.hold("doRequest", false);
  pumpHeld();
  EXPECT_EQ(ledgerIds(), (std::vector<std::string>{"e0", "e1"}));
  m.host.release(0);
  settle();
  EXPECT_EQ(ledgerIds(), (std::vector<std::string>{"e0", "e1"}));
  EXPECT_EQ(ledger().total(), 2);
  EXPECT_EQ(ledger().tab(), 1);
  // Choosing the selected tab again asks nothing.
  m.host.clearCalls();
  m.tester.tap(find::text("获得"));
  settle();
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerRejectedLatestReplyEndsTheRefresh) {
  struct Case {
    const char* name;
    std::string reply;
    bool crash;
  };
  const std::vector<Case> cases{
      {"a reply without type reads as type 0, for another tab",
       R"({"start":0,"total":1,"count":1,"transactions":[]})", false},
      {"another start", ledgerPage(20, 45, 20, 1), false},
      {"unreadable data", R"({"start":0,"type":1,"transactions":["text"]})", true},
  };
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3);
  open(kLedgerUrl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pages[ledgerKey(0, "1")] = c.reply;
    m.tester.tap(find::text("获得"));
    settle();
    EXPECT_EQ(ledgerIds(), (std::vector<std::string>{"e0", "e1", "e2"})) << "nothing applied";
    EXPECT_EQ(ledger().refreshController().headerState().mode, IndicatorMode::inactive)
        << "the refresh has ended";
    EXPECT_EQ(m.takeCrashReports().size(), c.crash ? 1u : 0u);
    m.tester.tap(find::text("全部"));
    settle();
  }
}

TEST_F(BeansLedgerPagesTest, LedgerReplyWithoutTypeCountsForAll) {
  pages[ledgerKey(0)] = R"({"start":0,"total":1,"count":1,"transactions":[{"id":"x","text":"t"}]})";
  open(kLedgerUrl);
  EXPECT_EQ(ledgerIds(), std::vector<std::string>{"x"});
  // No type: shown without a sign.
  EXPECT_THAT(find::text("0"), ui::testing::findsOneWidget());
}

TEST_F(BeansLedgerPagesTest, LedgerReportsANewConvertedCountOnceAndEnablesBeans) {
  enabled = Value(false);
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3, 0, 12);
  open(kLedgerUrl);
  EXPECT_EQ(ledger().beansEnabled(), true);
  EXPECT_EQ(ledger().convertedCount(), 12);
  pullDown();
  const auto updates = m.host.callsTo("beans.updateUserConvertedBeansCount");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].arguments["convertedBeansCount"].asInt(), 12);
  EXPECT_THAT(find::text(kNotice), ui::testing::findsNothing());
  EXPECT_THAT(find::text("3条记录"), ui::testing::findsOneWidget());
}

TEST_F(BeansLedgerPagesTest, LedgerShowsOnlyTheNoticeToUsersWithoutBeans) {
  enabled = Value(false);
  converted = Value(std::int64_t{0});
  pages[ledgerKey(0)] = ledgerPage(0, 0, 0, 0, 0);
  open(kLedgerUrl);
  EXPECT_EQ(ledger().beansEnabled(), false);
  EXPECT_THAT(find::text(kNotice), ui::testing::findsOneWidget());
  EXPECT_THAT(find::textContaining("条记录"), ui::testing::findsNothing());
  EXPECT_THAT(find::text("暂无更多内容"), ui::testing::findsNothing());
  EXPECT_TRUE(m.host.callsTo("beans.updateUserConvertedBeansCount").empty());
}

TEST_F(BeansLedgerPagesTest, LedgerEmptyFirstPageShowsTheTabBarAndTheEmptyText) {
  pages[ledgerKey(0)] = ledgerPage(0, 0, 0);
  open(kLedgerUrl);
  EXPECT_TRUE(ledger().empty());
  EXPECT_THAT(find::text("0条记录"), ui::testing::findsOneWidget());
  EXPECT_THAT(find::text("暂无更多内容"), ui::testing::findsOneWidget());
  EXPECT_THAT(find::text("全部"), ui::testing::findsOneWidget());
}

TEST_F(BeansLedgerPagesTest, LedgerErrorReplyToastsAndKeepsTheEntries) {
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3);
  open(kLedgerUrl);
  pages[ledgerKey(0)] = R"({"msg":"busy","localized_message":"服务器繁忙"})";
  pullDown();
  EXPECT_EQ(toasts(), std::vector<std::string>{"服务器繁忙"})
      << "one toast: the footer does not ask again";
  EXPECT_EQ(ledger().entries().size(), 3u);
  EXPECT_EQ(ledger().refreshController().headerState().mode, IndicatorMode::inactive);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerFailingLoadMoreIsAskedOnceUntilTheNextPull) {
  // A short first page of a longer list: as the list moves, the footer asks for more.
  pages[ledgerKey(0)] = ledgerPage(0, 100, 3);
  pages[ledgerKey(20)] = R"({"msg":"busy","localized_message":"服务器繁忙"})";
  open(kLedgerUrl);
  pullDown();
  // The moving list had the footer ask once before the refresh and once after it.
  const std::vector<std::string> asked{ledgerKey(0), ledgerKey(20), ledgerKey(0), ledgerKey(20)};
  EXPECT_EQ(requests(), asked);
  EXPECT_EQ(toasts().size(), 2u);
  m.pump(runtime::seconds(5));
  settle();
  EXPECT_EQ(requests(), asked) << "nothing more until the next pull";
  EXPECT_EQ(ledger().entries().size(), 3u);
  // The footer tells of the failure; the list is not complete.
  EXPECT_NE(ledger().refreshController().footerState().result, IndicatorResult::noMore);
  EXPECT_THAT(find::text(kRefreshFooterFailedText), ui::testing::findsOneWidget());
  EXPECT_THAT(find::byType<NMBRefreshEndMark>(), ui::testing::findsNothing());
  // A pull lets the footer load again.
  pages[ledgerKey(20)] = ledgerPage(20, 100, 0);
  m.host.clearCalls();
  pullDown();
  EXPECT_EQ(requests(), (std::vector<std::string>{ledgerKey(0), ledgerKey(20)}));
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// Pages of 3 rows that leave the list's end in view: the next page is asked for by itself, with
// no move of the list, until the total; a page that fails is not asked again by itself, and the
// footer offers the retry.
// One page per case of a table.
class BeansLedgerPagesCase : public BeansLedgerPagesTest {
 public:
  void TestBody() override {}
  using BeansLedgerPagesTest::m;
  using BeansLedgerPagesTest::open;
  using BeansLedgerPagesTest::pages;
  using BeansLedgerPagesTest::requests;
  using BeansLedgerPagesTest::settle;
};

TEST(BeansLedgerPagesTable, ShortPagesLoadOnByThemselvesButAFailedOneIsNotAskedAgain) {
  const std::string busy = R"({"msg":"busy","localized_message":"服务器繁忙"})";
  for (const bool ledgerPage_ : {true, false}) {
    SCOPED_TRACE(ledgerPage_ ? "ledger" : "gadget records");
    BeansLedgerPagesCase t;
    const auto key = [&](int start) { return ledgerPage_ ? ledgerKey(start) : recordsKey(start); };
    const auto reply = [&](int start, int n) {
      return ledgerPage_ ? ledgerPage(start, 9, n, 0, 10, 3)
                         : recordsReply(start, 9, records(start, n), 3);
    };
    t.pages[key(0)] = reply(0, 3);
    t.pages[key(3)] = reply(3, 3);
    t.pages[key(6)] = busy;
    t.open(ledgerPage_ ? kLedgerUrl : kRecordsUrl);
    t.m.pump(runtime::seconds(5));
    t.settle();
    EXPECT_EQ(t.requests(), (std::vector<std::string>{key(0), key(3), key(6)}));
    EXPECT_THAT(find::text(kRefreshFooterFailedText), ui::testing::findsOneWidget());
    t.pages[key(6)] = reply(6, 3);
    t.m.tester.tap(find::text(kRefreshFooterFailedText));
    t.settle();
    EXPECT_EQ(t.requests().size(), 4u);
    EXPECT_EQ(t.requests().back(), key(6));
    EXPECT_THAT(find::byType<NMBRefreshEndMark>(), ui::testing::findsOneWidget());
    EXPECT_TRUE(t.m.takeCrashReports().empty());
  }
}

// Drags the list up by a screen: a footer that may load more starts loading.
void dragUp(testing::ModuleTester& m) {
  m.tester.dragFrom(ui::Offset(200, 600), ui::Offset(0, -400));
  m.tester.flush();
  m.tester.pumpAndSettle();
}

TEST_F(BeansLedgerPagesTest, ALedgerTabCompleteOnItsFirstPageAsksForNoMore) {
  // The pages past each tab's end fail: asking there would toast.
  const std::string busy = R"({"msg":"busy","localized_message":"服务器繁忙"})";
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3, 0, 10, 3);
  pages[ledgerKey(3)] = busy;
  pages[ledgerKey(0, "1")] = ledgerPage(0, 2, 2, 1, 10, 2);
  pages[ledgerKey(2, "1")] = busy;
  open(kLedgerUrl);
  dragUp(m);
  pullDown();
  dragUp(m);
  m.tester.tap(find::text("获得"));
  settle();
  dragUp(m);
  EXPECT_EQ(requests(), (std::vector<std::string>{ledgerKey(0), ledgerKey(0), ledgerKey(0, "1")}));
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(ledger().refreshController().footerState().result, IndicatorResult::noMore);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, AnEmptyRecordsTabAsksOnce) {
  pages[recordsKey(0)] = recordsReply(0, 2, records(0, 2), 2);
  pages[recordsKey(0, "receive")] = recordsReply(0, 0, "", 0);
  pages[recordsKey(2)] = R"({"msg":"busy","localized_message":"服务器繁忙"})";
  open(kRecordsUrl);
  dragUp(m);
  m.tester.tap(find::text("获得"));
  settle();
  dragUp(m);
  pullDown();
  dragUp(m);
  EXPECT_EQ(requests(), (std::vector<std::string>{recordsKey(0), recordsKey(0, "receive"),
                                                  recordsKey(0, "receive")}));
  EXPECT_TRUE(toasts().empty());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerWrongHostAnswerReachesTheCrashReportsAndLoadsNothing) {
  enabled = Value("yes");
  open(kLedgerUrl);
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  EXPECT_TRUE(requests().empty());
  pullDown();
  EXPECT_TRUE(requests().empty()) << "a pull only ends the refresh";
  EXPECT_EQ(ledger().refreshController().headerState().mode, IndicatorMode::inactive);
}

TEST_F(BeansLedgerPagesTest, LedgerTitleOpensTheHelpDialogThroughTheHost) {
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3);
  open(kLedgerUrl);
  m.host.clearCalls();
  m.tester.tap(find::text("小栗"));
  settle();
  const auto calls = m.host.callsTo("URLRouter.routeURL");
  ASSERT_EQ(calls.size(), 1u);
  // The link as sent: the help address unencoded, the button title encoded as a URI component.
  EXPECT_EQ(calls[0].arguments["url"].asString(),
            "tavlin://" + std::string(kHost) +
                "/alert_dialog?url=" + std::string(settings::kHelpPageUrl) +
                "&confirm_title=%E6%88%91%E7%9F%A5%E9%81%93%E4%BA%86&screen_mode=full");
  const auto query = runtime::Uri::parse(calls[0].arguments["url"].asString()).queryParameters();
  EXPECT_EQ(query.value("url"), std::string(settings::kHelpPageUrl));
  EXPECT_EQ(query.value("confirm_title"), "我知道了");
}

// Opens the page with its first request held, takes the page away, then lets the reply come.
void BeansLedgerPagesTest::replyAfterClose(const std::string& url) {
  pages[ledgerKey(0)] = ledgerPage(0, 3, 3, 0, 99);
  pages[recordsKey(0)] = R"({"msg":"late","localized_message":"来晚了"})";
  m.host.hold("doRequest");
  m.start(url);
  pumpHeld();
  ASSERT_EQ(m.host.heldCount(), 1u);
  m.tester.pumpWidget(ui::make<ui::SizedBox>({}));
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  EXPECT_TRUE(m.host.callsTo("beans.updateUserConvertedBeansCount").empty());
  EXPECT_TRUE(toasts().empty());
  EXPECT_TRUE(m.takeCrashReports().empty());
  EXPECT_TRUE(m.tester.takeErrors().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerReplyAfterCloseChangesNothing) { replyAfterClose(kLedgerUrl); }

TEST_F(BeansLedgerPagesTest, RecordsReplyAfterCloseChangesNothing) { replyAfterClose(kRecordsUrl); }

TEST_F(BeansLedgerPagesTest, RecordsTabsSendTheirActionAndPage) {
  pages[recordsKey(0)] = recordsReply(0, 25, records(0, 20));
  pages[recordsKey(20)] = recordsReply(20, 25, records(20, 5));
  pages[recordsKey(0, "send")] = recordsReply(0, 1, records(100, 1));
  open(kRecordsUrl);
  const auto params = m.host.callsTo("doRequest")[0].arguments["params"];
  ASSERT_TRUE(params.asMap().contains(std::string_view("action")));
  EXPECT_EQ(params["action"].asString(), "");
  EXPECT_EQ(params["count"].asInt(), 20);
  EXPECT_THAT(find::text("25条记录"), ui::testing::findsOneWidget());
  EXPECT_THAT(find::text("明细"), ui::testing::findsOneWidget());
  scrollToEnd();
  EXPECT_EQ(recordsPage().records().size(), 25u);
  EXPECT_FALSE(recordsPage().hasMore());
  m.tester.tap(find::text("使用"));
  settle();
  EXPECT_EQ(requests()[2], recordsKey(0, "send"));
  ASSERT_EQ(recordsPage().records().size(), 1u);
  EXPECT_EQ(recordsPage().records()[0].id, "r100");
  EXPECT_THAT(find::text("1条记录"), ui::testing::findsOneWidget());
  // Nothing of the ledger's host questions.
  EXPECT_TRUE(m.host.callsTo("beans.getUserBeansEnable").empty());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, RecordRowsShowTheirPartsAndOpenTheirLink) {
  pages[recordsKey(0)] = recordsReply(
      0, 3,
      R"({"id":"a","title":"","type_name":"","create_time":"2026-01-01 04:00:00",)"
      R"("gadget":{"picture_url":"https://img.nimbo.test/b/bear.png"}},)"
      R"({"id":"b","title":"小熊","type_name":"收到","source_title":"的生日礼物",)"
      R"("object":{"title":"小红","icon_url":"https://img.nimbo.test/b/avatar_xiaohong.png"},)"
      R"("create_time":"2026-01-01 05:00:00","uri":"tavlin://x.test/a?b=1&c=%20"},)"
      R"({"id":"c","title":"蛋糕","type_name":"送给","create_time":"2026-01-01 06:00:00"})");
  open(kRecordsUrl);
  // "a": its picture and time only.
  EXPECT_THAT(find::text("4小时前"), ui::testing::findsOneWidget());
  // "b": type name and space, the avatar, a space and the object's title, the source title.
  EXPECT_THAT(richText("收到 \xEF\xBF\xBC 小红的生日礼物"), ui::testing::findsOneWidget());
  EXPECT_THAT(richText("小熊 \xEF\xBF\xBC"), ui::testing::findsOneWidget()) << "an arrow";
  EXPECT_THAT(richText("蛋糕 "), ui::testing::findsOneWidget()) << "no arrow";
  EXPECT_THAT(richText("送给 "), ui::testing::findsOneWidget());

  m.host.clearCalls();
  m.tester.tap(richText("蛋糕 "));
  settle();
  EXPECT_TRUE(m.host.callsTo("URLRouter.routeURL").empty()) << "no link, no tap";
  m.tester.tap(richText("小熊 \xEF\xBF\xBC"));
  settle();
  const auto calls = m.host.callsTo("URLRouter.routeURL");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments["url"].asString(), "tavlin://x.test/a?b=1&c=%20");
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// A time the clock cannot read is shown as sent: a long one is one line that ends in an
// ellipsis, and the title beside it keeps its room.
TEST_F(BeansLedgerPagesTest, RecordRowsKeepALongUnreadableTimeInsideTheRow) {
  usePango();
  std::string longTime;
  for (int i = 0; i < 10; ++i) longTime += "不是时间的时间";
  pages[recordsKey(0)] =
      recordsReply(0, 1,
                   R"({"id":"a","title":"小熊","type_name":"收到","create_time":")" + longTime +
                       R"(","gadget":{"picture_url":"https://img.nimbo.test/b/bear.png"}})");
  open(kRecordsUrl);
  m.tester.checkLegibility();
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  const double width = m.tester.getSize(find::byType<ui::Scrollable>().first()).width;
  const auto time = find::text(longTime);
  ASSERT_THAT(time, ui::testing::findsOneWidget());
  const auto& paragraph = dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(time));
  EXPECT_TRUE(paragraph.didOverflow()) << "cut with its ellipsis";
  EXPECT_EQ(paragraph.textPainter().paragraph()->computeLineMetrics().size(), 1u);
  EXPECT_LE(m.tester.getRect(time).width(), width * 0.45);
  const ui::Rect title = m.tester.getRect(richText("小熊 "));
  EXPECT_LE(title.right, m.tester.getRect(time).left + 1e-6);
  EXPECT_FALSE(
      dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(richText("小熊 "))).didOverflow())
      << "the title whole";
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, RecordsEmptyPageAndStaleReplies) {
  pages[recordsKey(0)] = recordsReply(0, 0, "");
  open(kRecordsUrl);
  EXPECT_TRUE(recordsPage().empty());
  EXPECT_THAT(find::text("0条记录"), ui::testing::findsOneWidget());
  EXPECT_THAT(find::text("暂无更多内容"), ui::testing::findsOneWidget());

  // A reply whose start is not the asked one is dropped, and the refresh still ends.
  pages[recordsKey(0)] = recordsReply(20, 40, records(20, 20));
  pullDown();
  EXPECT_TRUE(recordsPage().records().empty());
  EXPECT_EQ(recordsPage().refreshController().headerState().mode, IndicatorMode::inactive);

  // An error toasts its localized message and keeps the records.
  pages[recordsKey(0)] = recordsReply(0, 2, records(0, 2));
  pullDown();
  ASSERT_EQ(recordsPage().records().size(), 2u);
  pages[recordsKey(0)] = R"({"msg":"busy","localized_message":"稍后再试"})";
  pullDown();
  EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试"});
  EXPECT_EQ(recordsPage().records().size(), 2u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// Either page over the same replies: the ledger's entries "e0"… or the records "r0"….
struct PagedList {
  std::string url;
  bool ledger;
  // The kind that the second tab, "获得", sends.
  std::string secondKind;

  std::string key(int start, const std::string& kind = {}) const {
    return ledger ? ledgerKey(start, kind.empty() ? "0" : kind) : recordsKey(start, kind);
  }
  std::string page(int start, int total, int n) const {
    return ledger ? ledgerPage(start, total, n) : recordsReply(start, total, records(start, n));
  }
  std::string id(int i) const { return (ledger ? "e" : "r") + std::to_string(i); }
};
const PagedList kLedgerList{kLedgerUrl, true, "1"};
const PagedList kRecordsList{kRecordsUrl, false, "receive"};

constexpr const char* kBusy = R"({"msg":"busy","localized_message":"服务器繁忙"})";

std::vector<std::string> BeansLedgerPagesTest::shownIds(const PagedList& list) {
  if (list.ledger) return ledgerIds();
  std::vector<std::string> out;
  for (const auto& r : recordsPage().records()) out.push_back(r.id);
  return out;
}

int BeansLedgerPagesTest::shownTab(const PagedList& list) {
  return list.ledger ? ledger().tab() : recordsPage().tab();
}

void BeansLedgerPagesTest::failedLoadMore(const PagedList& list) {
  pages[list.key(0)] = list.page(0, 45, 20);
  pages[list.key(20)] = kBusy;
  open(list.url);
  scrollToEnd();
  EXPECT_EQ(toasts(), std::vector<std::string>{"服务器繁忙"});
  EXPECT_THAT(find::text(kRefreshFooterFailedText), ui::testing::findsOneWidget());
  EXPECT_THAT(find::byType<NMBRefreshEndMark>(), ui::testing::findsNothing())
      << "25 entries are still on the server";
  // A tap on the footer asks for the same page again.
  pages[list.key(20)] = list.page(20, 45, 20);
  m.tester.tap(find::text(kRefreshFooterFailedText));
  settle();
  EXPECT_EQ(requests().back(), list.key(20));
  EXPECT_THAT(find::text(kRefreshFooterFailedText), ui::testing::findsNothing());
  EXPECT_EQ(shownIds(list).size(), 40u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

void BeansLedgerPagesTest::failedTabChangeAndPull(const PagedList& list) {
  pages[list.key(0)] = list.page(0, 45, 20);
  pages[list.key(20)] = list.page(20, 45, 20);
  pages[list.key(40)] = list.page(40, 45, 5);
  pages[list.key(0, list.secondKind)] = kBusy;
  open(list.url);
  // The other tab fails: it does not stay selected over this tab's entries and total. Frames
  // come as a display gives them, so the failure lands while the pill still moves.
  m.tester.tap(find::text("获得"));
  for (int i = 0; i < 120; ++i) m.pump(runtime::milliseconds(16));
  settle();
  EXPECT_EQ(shownTab(list), 0);
  EXPECT_THAT(find::text("45条记录"), ui::testing::findsOneWidget());
  EXPECT_EQ(shownIds(list).size(), 20u);
  // The pill goes back with it, and the failed tab can be asked for again.
  const auto tabBarIndex = [this] {
    return m.tester.widget<ui::TabBar>(find::byType<ui::TabBar>()).controller->index();
  };
  EXPECT_EQ(tabBarIndex(), 0);
  const std::size_t asked = requests().size();
  m.tester.tap(find::text("获得"));
  settle();
  EXPECT_EQ(requests().size(), asked + 1);
  EXPECT_EQ(requests().back(), list.key(0, list.secondKind));
  EXPECT_EQ(shownTab(list), 0);
  EXPECT_EQ(tabBarIndex(), 0);
  // A pull that fails leaves the list to go on after its 20 entries, not from the start.
  pages[list.key(0)] = kBusy;
  pullDown();
  scrollToEnd();
  std::vector<std::string> expected;
  for (int i = 0; i < 45; ++i) expected.push_back(list.id(i));
  EXPECT_EQ(shownIds(list), expected);
  EXPECT_EQ(toasts().size(), 3u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansLedgerPagesTest, LedgerFailedLoadMoreOffersARetryNotTheEndOfTheList) {
  failedLoadMore(kLedgerList);
}

TEST_F(BeansLedgerPagesTest, RecordsFailedLoadMoreOffersARetryNotTheEndOfTheList) {
  failedLoadMore(kRecordsList);
}

TEST_F(BeansLedgerPagesTest, LedgerFailedTabChangeOrPullKeepsTheListAndPagesOnAfterIt) {
  failedTabChangeAndPull(kLedgerList);
}

TEST_F(BeansLedgerPagesTest, RecordsFailedTabChangeOrPullKeepsTheListAndPagesOnAfterIt) {
  failedTabChangeAndPull(kRecordsList);
}

}  // namespace beans_ledger_pages_test
}  // namespace app
