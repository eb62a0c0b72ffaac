// The buy-feature sheet opened by URL against the scriptable host on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/pages/beans/beans_buy_feature_alert_page.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "module/tests/beans/beans_manager_testing.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/ui/rendering/semantics_owner.hpp"
#include "platform/ui/testing/finder_matchers.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsOneWidget;

// A shop of one item of `price` (with a gift box of `boxPrice` when not negative).
std::string shop(int price, int boxPrice = -1, const std::string& extra = "") {
  // A negative boxPrice writes a JSON null for the box; 0 still makes a box, one that is free.
  const std::string box =
      boxPrice < 0 ? "null"
                   : R"({"id": "31", "item_list": [], "default_item": {"id": "3101", "price": )" +
                         std::to_string(boxPrice) + "}}";
  // extra is pasted right after the item list, so it must bring its own leading comma.
  return R"({"id": "77", "action_name": "", "target": {"id": "1000002", "title": "小红"},
             "item_list": [{"id": "7701", "name": "搜索卡", "price": )" +
         std::to_string(price) + R"(, "default_msg": "解锁", "box_beanshop": )" + box + "}]" +
         extra + "}";
}

// An answer with `fields` (JSON members without braces).
std::string answer(const std::string& fields) {
  // The comma is written only when there are fields, since a comma before the closing brace would
  // not be JSON.
  return R"({"feature_name": "group_search", "title": "组内搜索", "desc": "搜一搜组内的帖子")" +
         std::string(fields.empty() ? "" : ", ") + fields + "}";
}

// A feature gadget whose redeem takes the given entries ({amount, wanted}).
std::string gadget(const std::vector<std::pair<int, int>>& costs, const std::string& outer = "") {
  // Returns a "gadget" member without outer braces, so it can be passed to answer or joined to
  // other members with a comma.
  std::string list;
  for (const auto& [amount, wanted] : costs) {
    // amount is what the user holds and wanted is what the redeem takes: {5, 3} is shown as
    // "-3（剩余5）".
    list +=
        std::string(list.empty() ? "" : ",") +
        R"({"gadget": {"id": "t1", "name": "搜索券", "picture_url": "https://img.nimbo.test/beans/ticket.png", "background_color": "ff9900"}, "amount": )" +
        std::to_string(amount) + R"(, "wanted": )" + std::to_string(wanted) + "}";
  }
  const std::string inner = R"({"id": "fg1", "name": "搜索特权", "exchange_cost": [)" + list + "]}";
  // Without outer the gadget stands directly under "gadget"; with it the gadget moves one level
  // down and outer's members, such as its captions, stand beside it. The tests use both shapes.
  if (outer.empty()) return R"("gadget": )" + inner;
  return R"("gadget": {"gadget": )" + inner + ", " + outer + "}";
}

class BeansBuyFeatureAlert : public testing::BeansAlertTest {
 protected:
  BeansBuyFeatureAlert() {
    // The minimum height outlives a test, so it is reset before and after each one; a tall sheet
    // would otherwise affect the layout of the next test's.
    testing::BeansManagerTesting::resetAlertContentMinHeight();
    // The host says it handled each URL that the module passes on to it.
    m.host.replyValue("URLRouter.routeURL", channels::Value(true));
  }
  ~BeansBuyFeatureAlert() override { testing::BeansManagerTesting::resetAlertContentMinHeight(); }

  // Over a page of the module, so that a close pops the sheet inside the module and the test
  // can open another one.
  void openFeature(const std::string& query = "?feature_name=group_search") {
    // The module is started once per test; later calls open the sheet again over the same first
    // page.
    if (!started_) m.start("tavlin://" + host() + "/quilla/page1");
    started_ = true;
    (void)URLRouter::routeURL("tavlin://" + host() + "/buy_feature" + query, true);
    settle();
  }
  void close() {
    URLRouter::closePage();
    settle();
  }
  // Two routes are the first page and the sheet over it, so this goes back to false after a close.
  bool sheetShown() { return m.routes().size() == 2; }
  // The card buttons in order: the beans card's, then the gadget card's.
  const NMBCommonButton& button(std::size_t index) {
    // The index counts the cards that are shown: without a shop the gadget card's button is at 0.
    return m.tester.widget<NMBCommonButton>(find::byType<NMBCommonButton>().at(index));
  }
  std::size_t buttonCount() { return find::byType<NMBCommonButton>().evaluate().size(); }

  bool started_ = false;
};

TEST_F(BeansBuyFeatureAlert, LoadsWithTheWholeQueryAndLogsTheExposureOnce) {
  // The price is 40 without a box and the balance 80, so the caption is "-40（剩余80）" and the button
  // is enabled.
  data["GET /beanpod/buy_feature"] = answer(R"("beans_count": 80, "shop": )" + shop(40));
  openFeature("?feature_name=group_search&from=web&group_id=9");
  // Every query member of the URL goes into the request, also group_id, which the exposure log
  // leaves out.
  EXPECT_EQ(requests(), std::vector<std::string>{
                            "GET /beanpod/buy_feature {feature_name: group_search, from: web, "
                            "group_id: 9}"});
  EXPECT_EQ(logsOf("click_beanpod_exchange"),
            std::vector<std::string>{"{source: group_search, user_id: 1000001, from: web}"});
  for (const char* text : {"组内搜索", "搜一搜组内的帖子", "小栗兑换", "立即兑换", "取消"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT(find::text(text), findsOneWidget());
  }
  EXPECT_THAT(find::text("-40（剩余80）", true), ui::testing::findsWidgets());
  EXPECT_TRUE(button(0).isEnable);
  // A rebuild of the page keeps the answer: no second load.
  m.tester.setLogicalSize({391, 844});
  settle();
  // The new width forces a layout; a second request here would mean that the page had loaded
  // again.
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

struct FromCase {
  const char* query;
  const char* from;
};

class BeansBuyFeatureFrom : public BeansBuyFeatureAlert,
                            public ::testing::WithParamInterface<FromCase> {};

// For search_mine_content the log's from is empty even though the URL says web. For group_search
// it is the URL's value, or group_page when the URL has none.
TEST_P(BeansBuyFeatureFrom, TheExposureNamesWhereTheUserCameFrom) {
  data["GET /beanpod/buy_feature"] = answer("");
  openFeature(GetParam().query);
  // An ASSERT, because the next line reads the first entry and must not run on an empty list.
  ASSERT_EQ(logsOf("click_beanpod_exchange").size(), 1u);
  EXPECT_EQ(logsOf("click_beanpod_exchange")[0], GetParam().from);
}

INSTANTIATE_TEST_SUITE_P(
    Froms, BeansBuyFeatureFrom,
    ::testing::Values(FromCase{"?feature_name=search_mine_content&from=web",
                               "{source: search_mine_content, user_id: 1000001, from: }"},
                      FromCase{"?feature_name=group_search&from=web",
                               "{source: group_search, user_id: 1000001, from: web}"},
                      FromCase{"?feature_name=group_search",
                               "{source: group_search, user_id: 1000001, from: group_page}"}));

// Covers a URL with no query, with an empty feature_name and with other members alone. requests()
// counts from the start of the test, so the last round also covers the ones before it.
TEST_F(BeansBuyFeatureAlert, WithoutAFeatureNameNothingIsAskedAndOnlyCancelShows) {
  for (const char* query : {"", "?feature_name=", "?from=web"}) {
    SCOPED_TRACE(query);
    openFeature(query);
    EXPECT_TRUE(requests().empty());
    EXPECT_THAT(find::text("取消"), findsOneWidget());
    EXPECT_EQ(buttonCount(), 0u);
    // Without the close, the next round would put a second sheet over this one.
    close();
  }
}

// One balance and what the beans card shows for it. The total is price plus boxPrice, where a
// negative boxPrice means no box.
struct BeansCase {
  const char* name;
  int price;
  int boxPrice;
  int beans;
  // With 0 here the warning stays hidden even when the beans fall short.
  int converted;
  const char* balance;
  bool enabled;
  const char* warning;  // none: no warning
};

class BeansBuyFeatureBeansCard : public BeansBuyFeatureAlert,
                                 public ::testing::WithParamInterface<BeansCase> {};

// With 40 + 10 = 50 and a balance of 45 the button is disabled, and the warning shows if converted
// is 3 but not if it is 0. A balance of exactly 50 is enough. A total of 0 is written without a
// minus sign.
TEST_P(BeansBuyFeatureBeansCard, TotalBalanceRuleAndWarning) {
  const BeansCase& c = GetParam();
  // The hint comes with a bullet and outer spaces, while the warning is expected as plain "去充值",
  // so the cases also check that both are removed.
  data["GET /beanpod/buy_feature"] =
      answer(R"("beans_count": )" + std::to_string(c.beans) + R"(, "converted_beans_count": )" +
             std::to_string(c.converted) +
             R"(, "hint": {"url": "https://m.nimbo.test/pay", "text": "  • 去充值 "}, "shop": )" +
             shop(c.price, c.boxPrice));
  openFeature();
  EXPECT_THAT(find::text(c.balance, true), ui::testing::findsWidgets());
  EXPECT_EQ(button(0).isEnable, c.enabled);
  if (c.warning) {
    EXPECT_THAT(find::text(c.warning), findsOneWidget());
  } else {
    // Searches for a part of the text, so a warning that kept its bullet would be found too.
    EXPECT_THAT(find::textContaining("去充值"), findsNothing());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeansBuyFeatureBeansCard,
    ::testing::Values(
        BeansCase{"short_with_converted", 40, 10, 45, 3, "-50（剩余45）", false, "去充值"},
        BeansCase{"short_never_converted", 40, 10, 45, 0, "-50（剩余45）", false, nullptr},
        BeansCase{"enough", 40, 10, 50, 3, "-50（剩余50）", true, nullptr},
        BeansCase{"free", 0, -1, 0, 3, "0（剩余0）", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest 64-bit integer plus 10 does not fit. A sum that wrapped round would be negative and
// look affordable, so the card has to treat such a total as out of reach.
TEST_F(BeansBuyFeatureAlert, APriceWithABoxBeyondTheIntegersIsNotAffordable) {
  data["GET /beanpod/buy_feature"] = answer(
      R"("beans_count": 9223372036854775807, "shop": {"id": "77", "item_list": [{"id": "7701",
         "price": 9223372036854775807, "box_beanshop": {"id": "31", "item_list": [],
         "default_item": {"id": "3101", "price": 10}}}]})");
  openFeature();
  EXPECT_FALSE(button(0).isEnable);
  m.tester.tap(find::text("立即兑换"), false);  // a disabled button takes no pointer
  settle();
  // The one request is the load; the tap sent no purchase.
  EXPECT_EQ(requests().size(), 1u);
}

// The first entry, 5 held and 3 wanted, gives the caption and would be enough alone. The second, 2
// held and 3 wanted, is short, and that disables the button.
TEST_F(BeansBuyFeatureAlert, TheGadgetCardShowsTheFirstEntryAndNeedsEveryEntry) {
  data["GET /beanpod/buy_feature"] = answer(
      gadget({{5, 3}, {2, 3}}, R"("exchange_display_name": "搜索券", "action_name": "用券解锁")"));
  openFeature();
  EXPECT_THAT(find::text("搜索券兑换"), findsOneWidget());
  EXPECT_THAT(find::text("-3（剩余5）", true), ui::testing::findsWidgets());
  EXPECT_THAT(find::text("用券解锁"), findsOneWidget());
  ASSERT_EQ(buttonCount(), 1u);  // no shop: no beans card
  EXPECT_FALSE(button(0).isEnable);

  close();
  // The direct shape with no costs: nothing can be redeemed, so there is no card, while the header
  // keeps its title.
  data["GET /beanpod/buy_feature"] = answer(R"("gadget": {"id": "fg1", "exchange_cost": []})");
  openFeature();
  EXPECT_EQ(buttonCount(), 0u);
  EXPECT_THAT(find::text("组内搜索"), findsOneWidget());
}

// A long caption is cut with an ellipsis inside the card's 90-wide button.
TEST_F(BeansBuyFeatureAlert, ALongCaptionStaysInsideItsButton) {
  usePango();
  std::string caption;
  // Twenty times 8 characters make a caption of 160, far more than a width of 90 can hold.
  for (int i = 0; i < 20; ++i) caption += "用券解锁用券解锁";
  data["GET /beanpod/buy_feature"] = answer(gadget(
      {{5, 3}}, R"("exchange_display_name": "搜索券", "action_name": ")" + caption + R"(")"));
  openFeature();
  m.tester.checkLegibility();
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  // getSize below needs exactly one button, so the test stops here if there are more or none.
  ASSERT_EQ(buttonCount(), 1u);
  EXPECT_LE(m.tester.getSize(find::byType<NMBCommonButton>()).width, 90);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// Bullet rows need at least two lines with text. One line, even with blank lines around it, is
// shown unchanged with its spaces and line breaks.
TEST_F(BeansBuyFeatureAlert, ADescriptionOfSeveralLinesBecomesBulletRows) {
  struct Case {
    const char* desc;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"只有一行", {"只有一行"}},
      {"\\n  一行  \\n\\n", {"\n  一行  \n\n"}},
      {"- 第一条\\n第二条", {"• ", "第一条", "第二条"}},
  };
  // The doubled backslash in desc puts the two characters \n into the JSON, and parsing the answer
  // turns them into a line break.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    data["GET /beanpod/buy_feature"] =
        std::string(R"({"title": "组内搜索", "desc": ")") + c.desc + "\"}";
    openFeature();
    // The "• " stands in front of each row and is found twice, so the match allows several
    // widgets.
    for (const auto& text : c.shown) EXPECT_THAT(find::text(text), ui::testing::findsWidgets());
    EXPECT_THAT(find::text("- 第一条"), findsNothing());
    close();
  }
}

// The title is empty and the desc is absent; both are filled from presentation.
TEST_F(BeansBuyFeatureAlert, PresentationFillsEmptyTextsAndAnErrorReplyShowsAnEmptyHeader) {
  data["GET /beanpod/buy_feature"] =
      R"({"title": "", "presentation": {"title": "备用标题", "desc": "备用说明", "icon_url": ""}})";
  openFeature();
  EXPECT_THAT(find::text("备用标题"), findsOneWidget());
  EXPECT_THAT(find::text("备用说明"), findsOneWidget());
  close();

  // serve looks in data first, so the earlier answer has to go before the error entry can take
  // effect.
  data.clear();
  errors["GET /beanpod/buy_feature"] = R"({"msg": "x", "localized_message": "出错了"})";
  openFeature();
  EXPECT_TRUE(toasts().empty());  // the error is not shown
  EXPECT_EQ(buttonCount(), 0u);
  EXPECT_THAT(find::text("取消"), findsOneWidget());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// A number as the title cannot be read as text. The sheet stays open with its cancel button, and
// the error goes to the host as one crash report, which is taken here because the tester fails a
// test that leaves one.
TEST_F(BeansBuyFeatureAlert, AnUnreadableAnswerKeepsTheSheetAndIsReported) {
  data["GET /beanpod/buy_feature"] = R"({"title": 5})";
  openFeature();
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  EXPECT_THAT(find::text("取消"), findsOneWidget());
  EXPECT_EQ(buttonCount(), 0u);
}

TEST_F(BeansBuyFeatureAlert, PayingWithBeansLogsThenBuysTheItemAndCloses) {
  // The nested shape: the shop sits inside an outer "shop" whose action_name becomes the button's
  // caption. The balance of 90 covers 40 + 10.
  data["GET /beanpod/buy_feature"] = answer(R"("shop": {"shop": )" + shop(40, 10) +
                                            R"(, "action_name": "用小栗解锁", "beans_count": 90})");
  data["POST /beanpod/shop/77/item/7701/buy"] =
      R"({"converted_beans_count": 7, "toast_msg": "已解锁"})";
  openFeature("?feature_name=group_search&group_id=9");
  tap("用小栗解锁");
  EXPECT_EQ(logsOf("click_beanpod_exchange_popup"),
            std::vector<std::string>{"{source: group_search, user_id: 1000001}"});
  // msg is the item's default_msg and attached_item_id is the id of the box's default item.
  // feature_name and group_id come from the URL.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/shop/77/item/7701/buy {feature_name: group_search, group_id: 9, msg: "
            "解锁, context: , attached_item_id: 3101}");
  // The notification carries the shop and the URL's members as one JSON text, so the order of its
  // keys matters to this comparison.
  EXPECT_EQ(
      notifications(),
      std::vector<std::string>{
          R"(beansTransactionHandleSuccess {"shop_id":"77","feature_name":"group_search","group_id":"9","type":"buy_shop_item"})"});
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.success"});
  EXPECT_FALSE(sheetShown());
}

TEST_F(BeansBuyFeatureAlert, RedeemingSendsTheFeatureGadgetEvenWhenTheUserIdFails) {
  data["GET /beanpod/buy_feature"] = answer(gadget({{3, 3}}));
  data["POST /beanpod/gadget/fg1/redeem"] = R"({"toast_msg": "兑换成功"})";
  openFeature("?feature_name=group_search&group_id=9");
  // The host cannot say who the user is for the tap's log: the redeem still goes ahead.
  m.host.respond("user.getCurrentUser", [failed = false](const channels::MethodCall&) mutable {
    // exchange returns the old value and stores true: the first call sees false and goes on to the
    // error, and later calls see true and succeed. The lambda is mutable because it changes its
    // own copy of the flag.
    if (std::exchange(failed, true)) {
      return host::HostReply::success(channels::Value(R"({"id": "1000001"})"));
    }
    return host::HostReply::error("unavailable");
  });
  tap("立即兑换");
  // The tap is still logged, with an empty user_id in place of the one that could not be had.
  EXPECT_EQ(logsOf("click_gift_exchange_popup"),
            std::vector<std::string>{"{source: group_search, user_id: , product_id: fg1}"});
  EXPECT_EQ(requests().back(),
            "POST /beanpod/gadget/fg1/redeem {feature_name: group_search, group_id: 9}");
  EXPECT_FALSE(sheetShown());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// Both cards are short: 5 beans for a price of 40, and 1 ticket where 3 are wanted.
TEST_F(BeansBuyFeatureAlert, DisabledCardsSendNothing) {
  data["GET /beanpod/buy_feature"] =
      answer(R"("beans_count": 5, "shop": )" + shop(40) + ", " + gadget({{1, 3}}));
  openFeature();
  ASSERT_EQ(buttonCount(), 2u);
  // A disabled button takes no pointer: the tap lands on its card.
  m.tester.tap(find::byType<NMBCommonButton>().at(0), false);
  m.tester.tap(find::byType<NMBCommonButton>().at(1), false);
  settle();
  // The load is the one request, and neither card's tap log was written.
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_TRUE(logsOf("click_beanpod_exchange_popup").empty());
  EXPECT_TRUE(logsOf("click_gift_exchange_popup").empty());
}

// Following the hint marks the sheet for one reload at the next page show, when the user may come
// back with more beans. Page shows before that, or after the reload, load nothing.
TEST_F(BeansBuyFeatureAlert, FollowingTheWarningReloadsAtTheNextPageShowWithoutAnExposureLog) {
  data["GET /beanpod/buy_feature"] = answer(
      R"("beans_count": 5, "converted_beans_count": 2, "hint": {"url": "https://m.nimbo.test/pay", "text": "- 去充值"}, "shop": )" +
      shop(40));
  openFeature();
  PageLifecycleBinding::onPageShow();  // not followed yet: no reload
  settle();
  EXPECT_EQ(requests().size(), 1u);

  tap("去充值");
  const auto opened = m.host.callsTo("URLRouter.routeURL");
  // Also shows that opening the sheet was handled inside the module: the hint's link is the one
  // URL that reached the host.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].arguments["url"].asString(), "https://m.nimbo.test/pay");

  data["GET /beanpod/buy_feature"] = answer(R"("beans_count": 500, "shop": )" + shop(40));
  // Held replies keep the first reload on its way, so that the second page show arrives while it
  // is still loading.
  m.host.hold("doRequest");
  PageLifecycleBinding::onPageShow();
  PageLifecycleBinding::onPageShow();  // a load is on its way: dropped, not queued
  settle();
  ASSERT_EQ(m.host.heldCount(), 1u);
  // Holding ends before the release, so that later requests are answered at once.
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  // The first load and one reload; a queued second page show would have made it 3.
  EXPECT_EQ(requests().size(), 2u);
  // The new answer has 500 beans for a price of 40, so the button is enabled and the warning is
  // gone.
  EXPECT_TRUE(button(0).isEnable);
  EXPECT_THAT(find::textContaining("去充值"), findsNothing());
  // The exposure was logged by the first load, and the reload adds no entry.
  EXPECT_EQ(logsOf("click_beanpod_exchange").size(), 1u);

  PageLifecycleBinding::onPageShow();  // the flag was cleared
  settle();
  EXPECT_EQ(requests().size(), 2u);
}

// Accessibility hears the warning banner as one button labelled with the warning text: its
// icons and the text are not announced on their own.
TEST_F(BeansBuyFeatureAlert, TheWarningIsAnnouncedAsOneButtonLabelledWithItsText) {
  data["GET /beanpod/buy_feature"] = answer(
      R"("beans_count": 5, "converted_beans_count": 2, "hint": {"url": "https://m.nimbo.test/pay", "text": "- 去充值"}, "shop": )" +
      shop(40));
  // Taken before the sheet opens and held to the end of the test, since the nodes are read
  // throughout.
  ui::SemanticsHandle semantics = m.tester.ensureSemantics();
  openFeature();
  const auto banner = find::bySemanticsLabel("去充值");
  ASSERT_THAT(banner, findsOneWidget());
  const ui::SemanticsNode& node = m.tester.getSemantics(banner);
  EXPECT_TRUE(node.hasFlag(ui::SemanticsFlag::isButton));
  // The icons and the text are part of the banner's own node, so it has no children to be read out
  // separately.
  EXPECT_TRUE(node.children.empty()) << "one node for the whole banner";
  // Starting from the inner text leads to the same node, compared by address, which shows that the
  // text has none of its own.
  EXPECT_EQ(&m.tester.getSemantics(find::text("去充值")), &node);
  EXPECT_THAT(find::descendant(banner, find::bySemanticsFlag(ui::SemanticsFlag::isButton),
                               /*matchRoot=*/true),
              findsOneWidget());
  // The banner's node covers the tappable banner, and a tap there follows the hint.
  m.tester.tapAt(node.rect.center());
  settle();
  EXPECT_EQ(m.host.callsTo("URLRouter.routeURL").size(), 1u);
}

// With an empty url the tap passes nothing to the host and does not mark the sheet for a reload,
// so the page show that follows sends no request.
TEST_F(BeansBuyFeatureAlert, AWarningWithoutALinkDoesNothing) {
  data["GET /beanpod/buy_feature"] = answer(
      R"("beans_count": 5, "converted_beans_count": 2, "hint": {"url": "", "text": "去充值"}, "shop": )" +
      shop(40));
  openFeature();
  tap("去充值");
  EXPECT_TRUE(m.host.callsTo("URLRouter.routeURL").empty());
  PageLifecycleBinding::onPageShow();
  settle();
  EXPECT_EQ(requests().size(), 1u);
}

TEST_F(BeansBuyFeatureAlert, AReplyAfterTheCloseChangesNothingButStillLogs) {
  data["GET /beanpod/buy_feature"] = answer(R"("shop": )" + shop(40));
  // Keeps the load unanswered until after the close.
  m.host.hold("doRequest");
  openFeature();
  ASSERT_EQ(m.host.heldCount(), 1u);
  // Counted while the sheet is open; closing it must take away exactly its own observer, or page
  // shows would still reach a closed sheet.
  const std::size_t observers = PageLifecycleBinding::observerCount();
  close();
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(PageLifecycleBinding::observerCount(), observers - 1);
  m.host.releaseAll();
  settle();
  EXPECT_THAT(find::text("小栗兑换"), findsNothing());
  // The exposure entry is written when the reply comes, even though the sheet is gone by then.
  EXPECT_EQ(logsOf("click_beanpod_exchange").size(), 1u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// withoutBullet trims, removes a single leading bullet and trims again. The wide space U+3000
// counts as a space, "--" loses just its first dash, and a bullet alone leaves an empty text.
TEST(BeansBuyFeatureTexts, BulletsAndLines) {
  EXPECT_EQ(BeansBuyFeatureAlertContent::withoutBullet("  • 去充值 "), "去充值");
  EXPECT_EQ(BeansBuyFeatureAlertContent::withoutBullet("\u3000*\u3000两个"), "两个");
  EXPECT_EQ(BeansBuyFeatureAlertContent::withoutBullet("-- 只去一个"), "- 只去一个");
  EXPECT_EQ(BeansBuyFeatureAlertContent::withoutBullet("没有"), "没有");
  EXPECT_EQ(BeansBuyFeatureAlertContent::withoutBullet(" • "), "");
  // Each line is trimmed, which also removes the \r, and empty lines are dropped, so four pieces
  // leave "a" and "b".
  EXPECT_EQ(BeansBuyFeatureAlertContent::descriptionLines("a\r\n\n  b  \n"),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(BeansBuyFeatureAlertContent::descriptionLines(" \n ").empty());
}

}  // namespace
}  // namespace app
