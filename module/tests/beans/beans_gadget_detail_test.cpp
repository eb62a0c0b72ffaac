// The gadget detail sheet, opened by URL or from the backpack, against the scriptable host on
// the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_gadget_shop_item_alert_page.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsOneWidget;

// The lamp: every part of the detail shown. The virtual clock starts at 2026-01-01T00:00:00Z.
const std::string kLamp = R"({"gadget": {"id": "501", "name": "星星灯",
    "description": "点亮夜空的小灯", "picture_url": "https://img.nimbo.test/beans/beans_gadget_lamp.png",
    "background_color": "5b6abf", "default_msg": "送你一盏灯",
    "shop_item": {"id": "s501", "name": "星星灯", "price": 30},
    "redeem_target": {"title": "去装扮主页", "url": "tavlin://h/subject/1/widget", "feature": "subject_widget"}},
  "amount": 2, "expire_time": "2026-01-01T01:02:03Z", "can_send": true})";

// Wraps the given entries in a backpack reply. `items` is pasted between the brackets as it
// stands, so "" gives an empty list although count and total still say 1. The `action_name`
// becomes the label of the chooser's send button, which is why tests tap "赠送", and the default
// `beans` is the balance shown as "640小栗".
std::string backpack(const std::string& items, std::int64_t beans = 640) {
  return R"({"items": [)" + items + R"(], "action_name": "赠送", "beans_count": )" +
         std::to_string(beans) + R"(, "start": 0, "count": 1, "total": 1})";
}

// The picker answers with JSON text, not with a map. The "c9" under `gadget_beanshop` ends up as
// `context` in the send request, unless the sheet's own query already carries a context.
const char* kXiaohong =
    R"({"id": "1000002", "name": "小红", "avatar": "https://img.nimbo.test/beans/avatar_xiaohong.png",
        "gadget_beanshop": {"id": "13", "context": "c9"}})";

class BeansGadgetDetail : public testing::BeansAlertTest {
 protected:
  // Sets up the path where everything works. Tests that need another reply overwrite the `data`
  // entry before they open the sheet, because the sheet asks as soon as it opens.
  BeansGadgetDetail() {
    data["GET /beanpod/gadget/mine"] = backpack(kLamp);
    data["POST /beanpod/gadget/501/send"] = R"({"toast_msg": "已送出"})";
    m.host.replyValue("URLRouter.routeURL", channels::Value(true));
  }
  // The id goes in as it stands, so "501/" makes a URL with a trailing slash.
  std::string detailUrl(const std::string& id = "501") {
    return "tavlin://" + host() + "/beans/gadget/" + id;
  }
  // What the host's user picker answers from now on (null: the picker was cancelled).
  void pickUser(const char* json) {
    // Kept in a member that the responder reads when it is called. A null pointer becomes a null
    // value, which differs from the empty string that another case passes.
    picked_ = json ? channels::Value(json) : channels::Value();
    m.host.respond("user.getSelectedUser", [this](const channels::MethodCall&) {
      return host::HostReply::success(picked_);
    });
  }
  // Compares the whole ARGB value, so the alpha counts too: a gadget colour of six digits such as
  // "5b6abf" has to arrive as 0xFF5B6ABF.
  bool colored(std::uint32_t argb) {
    return find::byWidgetPredicate([argb](const ui::Widget& w) {
             auto* box = dynamic_cast<const ui::ColoredBox*>(&w);
             return box && box->color == ui::Color(argb);
           })
        .exists();
  }
  std::size_t closes() { return m.host.callsTo("URLRouter.closePage").size(); }

  channels::Value picked_;
};

TEST_F(BeansGadgetDetail, AnOwnedGadgetShowsWithTheServersBalanceAndGoesToTheChooser) {
  open(detailUrl());
  // The sticky id asks for this gadget to come first, so a page of one entry is enough. The sheet
  // still compares the id of the entry it gets, as the case with gadget 502 shows.
  EXPECT_EQ(requests(), std::vector<std::string>{"GET /beanpod/gadget/mine {start: 0, count: 1, "
                                                 "sticky_gadget_id: 501}"});
  for (const char* text : {"我的背包", "赠送友邻", "星星灯 x2", "(单个价值30小栗)",
                           "点亮夜空的小灯", "去装扮主页", "关闭"}) {
    EXPECT_THAT(find::text(text), findsOneWidget()) << text;
  }
  // The lamp expires at 01:02:03 and the clock starts at 00:00:00, so a little over an hour is
  // left. Matching only up to "01:0" keeps the test independent of the seconds that pass while the
  // sheet opens.
  EXPECT_THAT(find::textContaining("限时送出，01:0"), findsOneWidget());
  EXPECT_TRUE(colored(0xFF5B6ABF));
  EXPECT_EQ(PageEventManager::currentURI(), detailUrl());

  // The link of a subject widget is logged, then opened.
  tap("去装扮主页");
  EXPECT_EQ(logsOf("click_redeem_widget"),
            std::vector<std::string>{"{uri: tavlin://h/subject/1/widget}"});
  ASSERT_EQ(m.host.callsTo("URLRouter.routeURL").size(), 1u);
  EXPECT_EQ(m.host.callsTo("URLRouter.routeURL")[0].arguments["url"].asString(),
            "tavlin://h/subject/1/widget");

  // The picker's answer has to be in place before the tap, since the tap is what asks the host for
  // a user. With a usable user the detail gives way to the chooser.
  pickUser(kXiaohong);
  tap("赠送友邻");
  EXPECT_THAT(find::text("送给"), findsOneWidget());
  EXPECT_THAT(find::text("小红"), findsOneWidget());
  EXPECT_THAT(find::text("640小栗"), findsOneWidget());
  // The chooser does not reuse the detail's single entry: it loads its own first page of 20, again
  // with the gadget made sticky.
  EXPECT_EQ(requests().back(),
            "GET /beanpod/gadget/mine {start: 0, count: 20, sticky_gadget_id: 501}");
  tap("赠送");
  // Three sources meet in this request: `msg` is the gadget's `default_msg`, `context` comes from
  // the picked user, and `is_time_limited` is there because the lamp has an expire time. A gadget
  // without one sends no such field.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/gadget/501/send {msg: 送你一盏灯, context: c9, is_time_limited: true}");
  // Virtual time moves only when pumped, so the close that follows the send gets 300 ms to reach
  // the host before it is counted.
  m.tester.pump(runtime::milliseconds(300));
  EXPECT_EQ(closes(), 1u);  // the sheet was the module's first page
}

TEST_F(BeansGadgetDetail, TheIdIsTheSegmentAfterGadget) {
  struct Case {
    const char* uri;
    const char* id;
  };
  // What follows the id, be it a slash, further segments or a query, is cut off, and a URL that
  // has no segment after "gadget" gives an empty id instead of failing.
  const Case cases[] = {
      {"tavlin://h/beans/gadget/501", "501"},
      {"tavlin://h/beans/gadget/501/", "501"},
      {"tavlin://h/beans/gadget/501/more", "501"},
      {"tavlin.internal://h/beans/gadget/7?a=1", "7"},
      {"tavlin://h/beans/gadget", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(BeansGadgetShopItemAlertPage::gadgetIdOf(c.uri), c.id);
  }
  // A trailing slash still asks for the gadget of the URL.
  open(detailUrl("501/"));
  EXPECT_THAT(find::text("星星灯 x2"), findsOneWidget());
  // The tracked URL has no trailing slash although the opened one did, so the two must not be
  // compared as raw strings.
  EXPECT_EQ(PageEventManager::currentURI(), detailUrl());
}

struct MissingCase {
  const char* name;
  std::optional<std::string> data;  // none: a server error
  // Searched for inside the printed toast arguments, so it need not be the whole of them.
  const char* toast;
};

class BeansGadgetDetailMissing : public BeansGadgetDetail,
                                 public ::testing::WithParamInterface<MissingCase> {};

// Every reply that yields no usable gadget has to end alike: exactly one toast, the sheet gone and
// a single close call to the host.
TEST_P(BeansGadgetDetailMissing, ToastsAndClosesTheSheet) {
  const auto& c = GetParam();
  // Drops the lamp reply of the fixture's constructor, so that the server error case is left with
  // nothing but its `errors` entry.
  data.clear();
  if (c.data) {
    data["GET /beanpod/gadget/mine"] = *c.data;
  } else {
    errors["GET /beanpod/gadget/mine"] = R"({"msg": "x", "localized_message": "服务器开小差了"})";
  }
  open(detailUrl());
  m.tester.pump(runtime::milliseconds(300));
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.info"});
  EXPECT_EQ(m.host.callsTo("toast.info")[0].arguments.toString().find(c.toast) != std::string::npos,
            true)
      << m.host.callsTo("toast.info")[0].arguments.toString();
  EXPECT_THAT(find::text("我的背包"), findsNothing());
  EXPECT_EQ(closes(), 1u);
}

// The first three replies succeed but lack gadget 501: the first entry has id 502, the list is
// empty, or the entry has an amount and no definition. They share the sheet's own text, while the
// server error shows the server's `localized_message`.
INSTANTIATE_TEST_SUITE_P(
    Replies, BeansGadgetDetailMissing,
    ::testing::Values(
        MissingCase{"another_gadget_first",
                    backpack(R"({"gadget": {"id": "502", "name": "小雪人"}, "amount": 1})"),
                    "小东西不存在"},
        MissingCase{"empty_backpack", backpack(""), "小东西不存在"},
        MissingCase{"entry_without_definition", backpack(R"({"amount": 1})"), "小东西不存在"},
        MissingCase{"server_error", std::nullopt, "服务器开小差了"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeansGadgetDetail, AReplyAfterTheSheetClosedChangesNothing) {
  // An empty backpack would normally toast and close the sheet, so if the late reply were still
  // handled, it would show up as a toast or a second close.
  data["GET /beanpod/gadget/mine"] = backpack("");
  // The hold has to come before the sheet opens, or its request would be answered at once.
  m.host.hold("doRequest");
  open(detailUrl());
  tap("关闭");
  m.tester.pump(runtime::milliseconds(300));
  ASSERT_EQ(closes(), 1u);
  // Proves that the request is still unanswered after the sheet has closed; otherwise the release
  // below would test nothing.
  ASSERT_EQ(m.host.heldCount(), 1u);
  m.host.release(0);
  settle();
  m.tester.pump(runtime::milliseconds(300));
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(closes(), 1u);
}

TEST_F(BeansGadgetDetail, AReplyOfTheWrongShapeKeepsTheWaitingSheet) {
  // The amount is a string and the entry has no gadget. Unlike an entry that merely lacks its
  // definition, this fails while being read, so it is reported as a crash and neither toasts nor
  // closes.
  data["GET /beanpod/gadget/mine"] = R"({"items": [{"amount": "2"}]})";
  open(detailUrl());
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  EXPECT_THAT(find::text("我的背包"), findsOneWidget());
  EXPECT_THAT(find::text("赠送友邻"), findsOneWidget());  // no gadget yet: it may be given
  // This is the colour the sheet falls back to while it has no usable gadget colour. The layout
  // cases expect it too, for an empty colour and for "zz".
  EXPECT_TRUE(colored(0xFF93B0C9));
  EXPECT_EQ(closes(), 0u);
}

// `shown` entries must equal a whole text, whereas `absent` entries are searched for as parts of
// texts. A prefix such as "单个价值" therefore rules out the unit value line whatever its price.
struct LayoutCase {
  const char* name;
  std::string gadget;
  std::vector<const char*> shown;
  std::vector<const char*> absent;
  std::uint32_t color;
};

class BeansGadgetDetailLayout : public BeansGadgetDetail,
                                public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BeansGadgetDetailLayout, ShowsOnlyThePartsTheGadgetHas) {
  const auto& c = GetParam();
  data["GET /beanpod/gadget/mine"] = backpack(c.gadget);
  open(detailUrl());
  for (const char* text : c.shown) EXPECT_THAT(find::text(text), findsOneWidget()) << text;
  for (const char* text : c.absent) {
    EXPECT_THAT(find::textContaining(text), findsNothing()) << text;
  }
  EXPECT_TRUE(colored(c.color));
}

// A price of 0 hides the unit value, and a `recycle_price` does not stand in for a missing shop
// item. The link needs both a title and a URL: each of the first two cases leaves one of them
// empty. "can_send" false removes the give button. The last gadget ran out at 23:00, an hour
// before the clock starts, so the expired text replaces the count-down.
INSTANTIATE_TEST_SUITE_P(
    Gadgets, BeansGadgetDetailLayout,
    ::testing::Values(
        LayoutCase{"plain",
                   R"({"gadget": {"id": "501", "name": "星星灯", "background_color": "",
                       "shop_item": {"price": 0}, "redeem_target": {"title": "", "url": "tavlin://h/x"}},
                       "amount": 1, "can_send": false})",
                   {"我的背包", "星星灯 x1"},
                   {"赠送友邻", "单个价值", "限时", "tavlin"},
                   0xFF93B0C9},
        LayoutCase{"no_shop_item_and_bad_colour",
                   R"({"gadget": {"id": "501", "name": "星星灯", "background_color": "zz",
                       "recycle_price": 8, "redeem_target": {"title": "去看看", "url": ""}},
                       "amount": 3, "can_send": true})",
                   {"赠送友邻", "星星灯 x3"},
                   {"单个价值", "去看看"},
                   0xFF93B0C9},
        LayoutCase{"expired",
                   R"({"gadget": {"id": "501", "name": "星星灯", "background_color": "ffe0b2"},
                       "amount": 1, "expire_time": "2025-12-31T23:00:00Z"})",
                   {"限时礼物超时，已过期"},
                   {"限时送出"},
                   0xFFFFE0B2}),
    [](const auto& info) { return std::string(info.param.name); });

// The faint price and description lines stay readable on a pale gadget colour, and the price
// line of a 19-digit or negative price stays inside the sheet.
TEST_F(BeansGadgetDetail, FaintLinesReadOnAPaleGadgetColour) {
  usePango();
  m.start("tavlin://" + host() + "/quilla/page1");  // the sheets open over a page and close to it
  // The last two are the largest signed 64-bit value, 19 digits long, and its negative, which is
  // one character longer still.
  for (const char* price : {"30", "9223372036854775807", "-9223372036854775807"}) {
    SCOPED_TRACE(price);
    data["GET /beanpod/gadget/mine"] = backpack(
        R"({"gadget": {"id": "501", "name": "星星灯", "description": "点亮夜空的小灯",
            "picture_url": "https://img.nimbo.test/beans/beans_gadget_lamp.png",
            "background_color": "8fb8d8", "shop_item": {"id": "s501", "price": )" +
        std::string(price) + R"(}}, "amount": 2, "can_send": true})");
    (void)URLRouter::routeURL(detailUrl(), true);
    settle();
    // Without this guard the legibility check could pass simply because the price line was not on
    // screen.
    ASSERT_THAT(find::textContaining("单个价值"), findsOneWidget());
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    // Each round closes its sheet, so the next one again finds a single price line and checks only
    // its own sheet.
    URLRouter::closePage();
    settle();
  }
}

// Every text of the detail (the header and its button, the count-down, the name and amount, the
// unit value, the description, the link and its arrow, the close action) reads on a gadget colour
// near white or near black, and so does the gift chooser it turns into ("送给", the recipient). A
// see-through colour (alpha 0, or three and four digits read as such) shows the sheet's card
// beneath it, light or dark with the theme: the texts read on what shows.
class BeansGadgetDetailInTheme : public BeansGadgetDetail,
                                 public ::testing::WithParamInterface<const char*> {};

// The parameter is the theme, handed to the module as a start argument. It matters most for the
// see-through colours, where the card's own colour decides what the texts stand on.
TEST_P(BeansGadgetDetailInTheme, EveryTextReadsOnANearWhiteNearBlackOrSeeThroughGadgetColour) {
  usePango();
  pickUser(kXiaohong);
  m.start("tavlin://" + host() + "/quilla/page1", {"--theme", GetParam()});
  // In eight digits the alpha comes first: "00ffffff" is fully see-through white, "80ffffff" about
  // half, and "ff1e2a38" an opaque dark colour.
  for (const char* color : {"fafafa", "ffffff", "ffe0b2", "000000", "1a1a1a", "00ffffff",
                            "00000000", "fff", "ffff", "80ffffff", "ff1e2a38"}) {
    SCOPED_TRACE(color);
    std::string lamp = kLamp;
    // Works on a fresh copy of the lamp in each round, so the search always finds the original
    // colour. The replacement may be shorter or longer than the six characters it takes out. If
    // the lamp's colour is edited, this search must follow, or `replace` throws for a position
    // that does not exist.
    lamp.replace(lamp.find("5b6abf"), 6, color);
    data["GET /beanpod/gadget/mine"] = backpack(lamp);
    (void)URLRouter::routeURL(detailUrl(), true);
    settle();
    ASSERT_THAT(find::text("去装扮主页"), findsOneWidget());
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    // The chooser takes its colour from the gadget as well, so the same sheet is checked a second
    // time after it has changed.
    tap("赠送友邻");
    ASSERT_THAT(find::text("送给"), findsOneWidget());
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    URLRouter::closePage();
    settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, BeansGadgetDetailInTheme, ::testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

// The log depends on the link's `feature`: "subject_widget" is logged before opening, while
// "other" opens through the same host call with no log.
TEST_F(BeansGadgetDetail, ALinkOfAnotherFeatureOpensWithoutALog) {
  data["GET /beanpod/gadget/mine"] = backpack(
      R"({"gadget": {"id": "501", "name": "星星灯",
          "redeem_target": {"title": "去用", "url": "tavlin://h/use", "feature": "other"}}})");
  open(detailUrl());
  tap("去用");
  EXPECT_TRUE(logsOf("click_redeem_widget").empty());
  EXPECT_EQ(m.host.callsTo("URLRouter.routeURL").size(), 1u);
}

TEST_F(BeansGadgetDetail, APickerAnswerWithoutAUsableIdStaysOnTheDetail) {
  open(detailUrl());
  struct Case {
    const char* reply;
    std::size_t crashes;
  };
  // Null, an empty string and an empty id count as no choice and pass quietly. An id that is a
  // number and text that is not JSON cannot be read, so each leaves one crash report.
  const Case cases[] = {
      {nullptr, 0}, {"", 0}, {R"({"id": ""})", 0}, {R"({"id": 5})", 1}, {"not json", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "null");
    // All rounds use the same open sheet, so each one also shows that the give button still works
    // after the previous answer.
    pickUser(c.reply);
    tap("赠送友邻");
    EXPECT_EQ(m.takeCrashReports().size(), c.crashes);
    EXPECT_THAT(find::text("星星灯 x2"), findsOneWidget());
    EXPECT_THAT(find::text("送给"), findsNothing());
  }
}

TEST_F(BeansGadgetDetail, FromTheBackpackItSendsNothingTracksTheDefinitionAndPopsItsUrl) {
  open("tavlin://" + host() + "/quilla/page2");
  // Remembered so that the end of the test can tell whether the sheet's own tracking URL was
  // removed again.
  const std::string under = PageEventManager::currentURI();
  NMBGadget gadget = NMBGadget::fromJson(runtime::json::decode(kLamp));
  // The id differs from the 501 in the lamp's JSON, so the tracked URL and the requests show that
  // they follow the gadget object handed in.
  gadget.baseInfo->id = "777";
  NMBAlertManager::show(
      *navigatorKey()->currentContext(),
      std::make_shared<const BeansGadgetShopItemAlertPage>(BeansGadgetShopItemAlertArgs{
          .query = runtime::QueryParameters{{"context", "from_bag"}, {"source_type", "16"}},
          .beansCount = 50,
          .gadget = gadget,
      }));
  settle();
  // The gadget came with the arguments, so nothing is fetched for the detail. The first request is
  // made by the chooser.
  EXPECT_TRUE(requests().empty());
  EXPECT_THAT(find::text("星星灯 x2"), findsOneWidget());
  EXPECT_EQ(PageEventManager::currentURI(), "tavlin://" + host() + "/beans/gadget/777");

  // The recipient picked in the sheet is the one the gift goes to; a "context" the query
  // carries stays in the request.
  data["POST /beanpod/gadget/777/send"] = R"({"toast_msg": "已送出"})";
  // The chooser's own page. Its message "灯" differs from the lamp's "送你一盏灯" and it has no expire
  // time, so the send request shows which of the two gadgets it was built from.
  data["GET /beanpod/gadget/mine"] = backpack(
      R"({"gadget": {"id": "777", "name": "星星灯", "default_msg": "灯", "background_color": "c8e6c9"},
          "can_send": true})");
  pickUser(kXiaohong);
  tap("赠送友邻");
  // The balance stays the 50 passed in the arguments, although the chooser's reply says 640.
  EXPECT_THAT(find::text("50小栗"), findsOneWidget());
  EXPECT_EQ(requests().back(),
            "GET /beanpod/gadget/mine {context: from_bag, source_type: 16, start: 0, count: 20, "
            "sticky_gadget_id: 777}");
  tap("赠送");
  // The query's "from_bag" wins over the recipient's "c9", and the fetched gadget supplies `msg`.
  // There is no `is_time_limited`, since that gadget has no expire time, even though the one the
  // sheet was opened with has.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/gadget/777/send {context: from_bag, source_type: 16, msg: 灯}");
  // The sender closed the sheet: its tracking URL went with it.
  EXPECT_THAT(find::text("送给"), findsNothing());
  EXPECT_EQ(PageEventManager::currentURI(), under);
}

TEST_F(BeansGadgetDetail, TheChoosersSendButtonFollowsAGadgetWithoutAColour) {
  // With neither a colour nor an expire time, the sheet uses its fallback colour and the request
  // at the end goes out without `is_time_limited`.
  data["GET /beanpod/gadget/mine"] = backpack(
      R"({"gadget": {"id": "501", "name": "星星灯", "default_msg": "灯"}, "can_send": true})");
  open(detailUrl());
  EXPECT_TRUE(colored(0xFF93B0C9));
  pickUser(kXiaohong);
  tap("赠送友邻");
  // The bag's own label, not the one shown before its first page.
  EXPECT_THAT(find::text("送出"), findsNothing());
  tap("赠送");
  EXPECT_EQ(requests().back(), "POST /beanpod/gadget/501/send {msg: 灯, context: c9}");
}

}  // namespace
}  // namespace app
