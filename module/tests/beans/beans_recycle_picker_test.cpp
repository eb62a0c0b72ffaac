// The recycle picker: a web page of the host has the user pick a gadget of the backpack, paged
// twenty at a time, and receives it through the event bus.
#include <gtest/gtest.h>

#include "module/models/beans/gadget.hpp"
#include "module/pages/beans/beans_gadget_item_alert_page.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/scrolling/scrollable.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsNWidgets;
using ui::testing::findsOneWidget;

std::string gadget(int i, const std::string& expire = "") {
  return R"({"gadget": {"id": "r)" + std::to_string(i) + R"(", "name": "旧物)" + std::to_string(i) +
         R"(", "picture_url": "https://img.nimbo.test/beans/beans_recycle_cup.png", "recycle_price": 5,
             "is_special_recycling": true}, "amount": 1, "expire_time": ")" +
         expire + R"("})";
}

// A page of `size` gadgets numbered from `start` + 1.
std::string page(std::int64_t start, std::int64_t total, std::int64_t size,
                 std::int64_t count = -1) {
  std::string items;
  for (std::int64_t i = 0; i < size; ++i) {
    items += (i ? "," : "") + gadget(static_cast<int>(start + i + 1));
  }
  return R"({"items": [)" + items + R"(], "start": )" + std::to_string(start) + R"(, "count": )" +
         std::to_string(count < 0 ? size : count) + R"(, "total": )" + std::to_string(total) + "}";
}

class BeansRecyclePicker : public testing::BeansAlertTest {
 protected:
  BeansRecyclePicker() {
    // Backpack pages by the request's "start".
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      if (url == api() + "/beanpod/gadget/mine") {
        const auto it = pages.find(call.arguments["params"]["start"].toString());
        if (it != pages.end()) return reply("data", it->second);
      }
      return serve(call);
    });
  }
  void openPicker(const std::string& query = "") {
    open("tavlin://" + host() + "/mine/beans/recycle_gadget" + query);
  }
  std::vector<std::string> starts() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("doRequest")) {
      out.push_back(call.arguments["params"]["start"].toString());
    }
    return out;
  }
  ui::ScrollPosition& grid() {
    return m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().last()).position();
  }
  // From the top to the end, as a user scrolls down, and past the footer's result.
  void scrollToEnd() {
    grid().jumpTo(0);
    m.tester.pump(runtime::milliseconds(16));
    grid().jumpTo(grid().maxScrollExtent());
    m.tester.pump(runtime::seconds(1));
    settle();
  }
  // The gadgets in the grid: the last one is shown once the grid is scrolled to its end.
  std::string lastShown() {
    grid().jumpTo(grid().maxScrollExtent());
    m.tester.pump();
    std::string last;
    for (const auto& text : m.tester.paintedTexts()) {
      if (text.rfind("旧物", 0) == 0) last = text;
    }
    return last;
  }

  // From now on a page that holds a "localized_message" is answered as the server's error.
  void answerErrorPages() {
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      const std::string start = call.arguments["params"]["start"].toString();
      const bool error = pages[start].find("localized_message") != std::string::npos;
      return reply(error ? "error" : "data", pages[start]);
    });
  }

  std::map<std::string, std::string> pages;
};

TEST_F(BeansRecyclePicker, APickSendsTheWholeGadgetOnceAndClosesTheSheet) {
  pages["0"] = page(0, 2, 2);
  openPicker();
  EXPECT_THAT(find::text("选择你想回收的小东西"), findsOneWidget());
  EXPECT_THAT(find::text("取消"), findsOneWidget());
  EXPECT_EQ(requests(), std::vector<std::string>{
                            "GET /beanpod/gadget/mine {start: 0, count: 20, sort: recycle}"});
  EXPECT_EQ(lastShown(), "旧物2");

  // Two fingers on two cells in one frame: only the first pick counts, and only the sheet closes.
  m.tester.widget<BeansShopItemCell>(find::byType<BeansShopItemCell>().at(1)).onTap();
  m.tester.widget<BeansShopItemCell>(find::byType<BeansShopItemCell>().at(0)).onTap();
  settle();
  m.tester.pump(runtime::milliseconds(300));
  const auto events = m.host.callsTo("QuillaNotification");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].arguments["name"].asString(), "EventCallback");
  const runtime::Json args = runtime::json::decode(events[0].arguments["args"].asString());
  EXPECT_EQ(args["callback"], "window.Nimbo.Webview.onGadgetSelected");
  EXPECT_EQ(args["data"], NMBGadget::fromJson(runtime::json::decode(gadget(2))).toJson());
  EXPECT_EQ(args["data"]["gadget"]["is_special_recycling"], true);
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
  EXPECT_THAT(find::text("旧物1"), findsNothing());
}

TEST_F(BeansRecyclePicker, TheUrlSetsTitleAndCallbackAndOnlyADottedNameReachesTheWebPage) {
  pages["0"] = page(0, 1, 1);
  openPicker("?title=%E6%8C%91%E4%B8%80%E4%B8%AA&callback=onPicked");
  EXPECT_THAT(find::text("挑一个"), findsOneWidget());
  tap("旧物1");
  ASSERT_EQ(notifications().size(), 1u);
  EXPECT_EQ(runtime::json::decode(
                m.host.callsTo("QuillaNotification")[0].arguments["args"].asString())["callback"],
            "window.onPicked");

  struct Case {
    const char* callback;
    const char* sent;
  };
  const std::string fallback = "window.Nimbo.Webview.onGadgetSelected";
  const Case cases[] = {
      {"onPicked", "window.onPicked"},
      {"Nimbo.Webview.onGadgetSelected", "window.Nimbo.Webview.onGadgetSelected"},
      {"a.$b_2.C", "window.a.$b_2.C"},
      {"", nullptr},
      {"alert(1)", nullptr},
      {"a..b", nullptr},
      {"a.", nullptr},
      {".a", nullptr},
      {"1a", nullptr},
      {"a b", nullptr},
      {"x;y", nullptr},
      {"选择回调", "window.选择回调"},
      {"Nimbo.回调", "window.Nimbo.回调"},
      {"$_.émoji_ß.a٣", "window.$_.émoji_ß.a٣"},
      {"٣a", nullptr},       // a digit of another script starts no name
      {"\u0301a", nullptr},  // nor a combining mark
      {"回调()", nullptr},
      {"回\u3000调", nullptr},  // an ideographic space
      {"回调😀", nullptr},
      {"a\xFF"
       "b",
       nullptr},                        // not UTF-8
      {"a\u200Db", "window.a\u200Db"},  // a joiner inside a name, as the language allows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    EXPECT_EQ(BeansGadgetItemAlertContent::eventCallback(c.callback), c.sent ? c.sent : fallback);
  }
}

TEST_F(BeansRecyclePicker, ForFortyFiveGadgetsItAsksForThreePagesThenNoMore) {
  pages["0"] = page(0, 45, 20);
  pages["20"] = page(20, 45, 20);
  pages["40"] = page(40, 45, 5);
  openPicker();
  for (int i = 0; i < 6; ++i) scrollToEnd();
  EXPECT_EQ(starts(), (std::vector<std::string>{"0", "20", "40"}));
  EXPECT_EQ(lastShown(), "旧物45");
}

TEST_F(BeansRecyclePicker, APageWithoutItemsEndsTheLoading) {
  pages["0"] = page(0, 100, 20);
  pages["20"] = page(20, 100, 0, 20);
  openPicker();
  for (int i = 0; i < 4; ++i) scrollToEnd();
  EXPECT_EQ(starts(), (std::vector<std::string>{"0", "20"}));
  EXPECT_EQ(lastShown(), "旧物20");
}

TEST_F(BeansRecyclePicker, AnErrorKeepsTheListAndTheSamePageIsAskedAgain) {
  pages["0"] = page(0, 45, 20);
  openPicker();
  pages["20"] = R"({"msg": "x", "localized_message": "稍后再试"})";
  answerErrorPages();
  scrollToEnd();
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.info"});
  EXPECT_EQ(lastShown(), "旧物20");
  pages["20"] = page(20, 45, 20);
  pages["40"] = page(40, 45, 5);
  scrollToEnd();
  EXPECT_EQ(starts(), (std::vector<std::string>{"0", "20", "20"}));
  EXPECT_THAT(find::text("旧物21"), findsOneWidget());
}

// Pages of 3 gadgets leave the grid's end in view: the next page is asked for by itself until the
// total; one that fails is not asked again by itself.
TEST_F(BeansRecyclePicker, ShortPagesLoadOnByThemselvesButAFailedOneIsNotAskedAgain) {
  pages["0"] = page(0, 9, 3);
  pages["3"] = page(3, 9, 3);
  pages["6"] = R"({"msg": "x", "localized_message": "稍后再试"})";
  answerErrorPages();
  openPicker();
  m.tester.pump(runtime::seconds(5));
  settle();
  EXPECT_EQ(starts(), (std::vector<std::string>{"0", "3", "6"}));
  EXPECT_EQ(lastShown(), "旧物6");
  // A pull at the end asks again.
  pages["6"] = page(6, 9, 3);
  m.tester.drag(find::byType<ui::Scrollable>().last(), ui::Offset(0, -300));
  m.tester.pump(runtime::seconds(1));
  settle();
  EXPECT_EQ(starts(), (std::vector<std::string>{"0", "3", "6", "6"}));
  EXPECT_EQ(lastShown(), "旧物9");
}

TEST_F(BeansRecyclePicker, AListResetWhileAPageIsOutAsksForTheFirstPageWhenItsReplyComes) {
  pages["0"] = page(0, 45, 20);
  pages["20"] = page(20, 45, 20);
  openPicker();
  m.host.hold("doRequest");
  grid().jumpTo(grid().maxScrollExtent());
  m.tester.pump(runtime::milliseconds(16));
  ASSERT_EQ(m.host.heldCount(), 1u);
  // A theme change starts the list again; the page on its way is no longer the one expected.
  m.tester.setPlatformBrightness(ui::Brightness::dark);
  // Frame by frame until the theme's change is over (the footer's spinner never settles).
  for (int i = 0; i < 30; ++i) m.tester.pump(runtime::milliseconds(16));
  EXPECT_EQ(m.host.heldCount(), 1u);
  m.host.release(0);
  m.tester.pump(runtime::milliseconds(16));
  ASSERT_EQ(m.host.heldCount(), 1u);
  EXPECT_EQ(m.host.heldCall(0).arguments["params"]["start"].toString(), "0");
  m.host.release(0);
  m.tester.pump(runtime::seconds(1));
  settle();
  EXPECT_EQ(starts(), (std::vector<std::string>{"0", "20", "0"}));
  EXPECT_THAT(find::text("旧物1"), findsOneWidget());
}

TEST_F(BeansRecyclePicker, AnExpiredGadgetLeavesAndTheCellsAfterItKeepTheirCountDown) {
  pages["0"] = R"({"items": [)" + gadget(1, "2026-01-01T00:00:02Z") + "," +
               gadget(2, "2026-01-01T01:00:00Z") + R"(], "start": 0, "count": 2, "total": 2})";
  openPicker();
  EXPECT_THAT(find::byType<BeansShopItemCell>(), findsNWidgets(2));
  m.tester.pump(runtime::seconds(3));
  settle();
  EXPECT_THAT(find::byType<BeansShopItemCell>(), findsNWidgets(1));
  EXPECT_THAT(find::text("旧物1"), findsNothing());
  EXPECT_THAT(find::textContaining("限时 00:59:5"), findsOneWidget());
}

TEST_F(BeansRecyclePicker, AReplyAfterTheSheetClosedChangesNothing) {
  pages["0"] = R"({"msg": "x", "localized_message": "稍后再试"})";
  m.host.respond("doRequest",
                 [this](const channels::MethodCall&) { return reply("error", pages["0"]); });
  m.host.hold("doRequest");
  openPicker();
  tap("取消");
  ASSERT_EQ(m.host.heldCount(), 1u);
  m.host.release(0);
  settle();
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(starts().size(), 1u);
}

}  // namespace
}  // namespace app
