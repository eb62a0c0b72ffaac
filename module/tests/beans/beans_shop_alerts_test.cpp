// The shop alert, the item confirmation with its gift-box chooser, and the transaction
// entrance, opened by URL against the scriptable host on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/pages/beans/beans_shop_item_alert_page.hpp"
#include "module/pages/beans/click_action_widget.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/page_event_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/tabs/tab.hpp"
#include "platform/ui/text_input/text_field.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsNWidgets;
using ui::testing::findsOneWidget;
using ui::testing::findsWidgets;

// Follows a gift from a shop or entrance URL through the item grid, the confirmation and the box
// chooser to the buy request, the host event and the close. The string builders here compose
// server replies, which tests store under "METHOD path" before opening a sheet, since loading
// starts with the opening. Taps then move one sheet between its steps, and the tracked page URI
// shows which step is current. The second half enters through the entrance URL, whose query
// selects a shop or the user's own gadgets, and covers the gadget confirmation with its recipient,
// expiry and redeem link.
std::string item(const std::string& id, const std::string& name, int price,
                 const std::string& box = "null") {
  return R"({"id": ")" + id + R"(", "name": ")" + name +
         R"(", "icon_url": "https://img.nimbo.test/beans/bear.png", "price": )" +
         std::to_string(price) +
         R"(, "description": "软软的", "default_msg": "你好", "box_beanshop": )" + box + "}";
}

// The gift-box shop "31" with its chosen box.
const std::string kBoxShop =
    R"({"id": "31", "item_list": [], "default_item": {"id": "3101", "name": "礼物盒", "icon_url": "https://img.nimbo.test/beans/giftbox.png", "price": 5}})";

// A gift shop of the items; `extra` joins the shop object, `dataExtra` the reply's "data".
std::string shopReply(const std::string& items, const std::string& extra = "", int beans = 130,
                      const std::string& dataExtra = "") {
  // Both tails are pasted directly after a value, so they must start with a comma, as in `,
  // "auto_redirect": true`. The shop carries a target of its own; a second one given through
  // `dataExtra` sits beside "shop" and not inside it.
  return R"({"shop": {"id": "12", "title": "送礼物", "action_name": "赠送", "with_msg": true,
             "show_target": true,
             "target": {"id": "1000002", "title": "小红", "context": "ctx-shop"},
             "item_list": [)" +
         items + "]" + extra + R"(}, "beans_count": )" + std::to_string(beans) + dataExtra + "}";
}

class BeansShopAlerts : public testing::BeansAlertTest {
 protected:
  // The id is fixed to 12, so the replies must be stored under "GET /beanpod/shop/12".
  std::string shopUrl(const std::string& query = "") {
    return "tavlin.internal://" + host() + "/beanshop/12" + query;
  }
  // Reads the flag the confirmation gave its button, so the balance rule can be checked without
  // sending a purchase.
  bool buyEnabled() {
    return m.tester.widget<NMBCommonButton>(find::byType<NMBCommonButton>()).isEnable;
  }
};

TEST_F(BeansShopAlerts, LoadsTheShopWithTheUrlQueryAndTurnsATappedItemIntoItsConfirmation) {
  // The second price is 0 and is expected to read 免费 in the grid instead of a number.
  data["GET /beanpod/shop/12"] =
      shopReply(item("1201", "抱抱熊", 120) + "," + item("1202", "一朵小花", 0) + "," +
                item("1203", "生日蛋糕", 66) + "," + item("1204", "星空灯", 2000));
  open(shopUrl("?a=1&source_type=16"));

  EXPECT_EQ(requests(), std::vector<std::string>{"GET /beanpod/shop/12 {a: 1, source_type: 16}"});
  // The log names the source in words: source_type 16 becomes celebrity_greeting, while the
  // request carries the raw number.
  EXPECT_EQ(logsOf("beanpod_item_list_exposed"),
            std::vector<std::string>{"{source: celebrity_greeting}"});
  for (const char* text : {"送礼物", "小红", "130小栗", "抱抱熊", "免费", "星空灯", "取消"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT(find::text(text), findsOneWidget());
  }

  tap("抱抱熊");
  EXPECT_EQ(logsOf("beanpod_item_clicked"), std::vector<std::string>{"{item_type: 抱抱熊}"});
  // Another item's name is gone, so the confirmation replaced the grid instead of covering it.
  EXPECT_THAT(find::text("一朵小花"), findsNothing());
  EXPECT_THAT(find::text("软软的"), findsOneWidget());
  EXPECT_THAT(find::text("赠送"), findsOneWidget());
  // The tap also moves the tracked page from the shop to the chosen item.
  EXPECT_EQ(PageEventManager::currentURI(), "tavlin://" + host() + "/beans/shop_item/1201");
}

// A 19-digit price is cut inside the grid cell and inside the confirmation's price row.
TEST_F(BeansShopAlerts, A19DigitPriceStaysInsideTheCellAndThePriceRow) {
  usePango();
  // item() takes an int, which cannot hold 19 digits, so the price starts as 0 and is swapped in
  // the text. The 10 is the length of `"price": 0`.
  std::string hugeItem = item("1201", "抱抱熊", 0);
  hugeItem.replace(hugeItem.find(R"("price": 0)"), 10, R"("price": 1234567890123456789)");
  data["GET /beanpod/shop/12"] =
      shopReply(hugeItem + "," + item("1202", "一朵小花", 0) + "," + item("1203", "生日蛋糕", 66));
  open(shopUrl());
  // Both rounds use the same open sheet: the first looks at the grid as it opened, the second taps
  // the item and looks at the confirmation, so the order matters.
  for (const char* step : {"grid", "confirmation"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "confirmation") tap("抱抱熊");
    EXPECT_THAT(find::textContaining("1234567890", true), findsWidgets());
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  }
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// A caption from the server of any length: one line inside the buy button, ending in an
// ellipsis when it is too long, the button inside its half of the action bar; a tap buys.
TEST_F(BeansShopAlerts, ALongCaptionEndsInAnEllipsisInsideTheBuyButton) {
  usePango();
  m.start("tavlin://" + host() + "/quilla/page1");  // the sheets open over a page and close to it
  for (const std::string& caption :
       {std::string("立即赠送"), std::string("立即赠送这份礼"),
        std::string("立即赠送这份礼物给小红吧"),
        std::string(
            "立即赠送这份礼物给你最重要的朋友，祝福她生日快乐，天天开心，万事如意，心想事成！")}) {
    SCOPED_TRACE(caption);
    std::string shop = shopReply(item("1201", "抱抱熊", 120) + "," + item("1202", "一朵小花", 0));
    const std::string shortCaption = R"("action_name": "赠送")";
    // shopReply() writes a fixed caption, so the key and value are replaced as a pair to touch
    // nothing else in the reply.
    shop.replace(shop.find(shortCaption), shortCaption.size(),
                 R"("action_name": ")" + caption + R"(")");
    data["GET /beanpod/shop/12"] = shop;
    data["POST /beanpod/shop/12/item/1201/buy"] = R"({"toast_msg": "已送出"})";
    (void)URLRouter::routeURL(shopUrl(), true);
    settle();
    tap("抱抱熊");
    const auto title = find::text(caption);
    ASSERT_THAT(title, findsOneWidget());
    const ui::Rect button = m.tester.getRect(find::byType<NMBCommonButton>());
    // The button starts no further left than the middle of the screen, 195, and ends at 375 or
    // before.
    EXPECT_GE(button.left, 390.0 / 2);
    EXPECT_LE(button.right, 390.0 - 15 + 1e-6);
    const ui::Rect text = m.tester.getRect(title);
    EXPECT_GE(text.left, button.left);
    EXPECT_LE(text.right, button.right);
    // The size is in bytes and each character here takes three, so the bound of 21 stands for
    // seven characters: the four of 立即赠送 (12 bytes) fit, and seven or more are cut.
    EXPECT_EQ(dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(title)).didOverflow(),
              caption.size() >= 7 * 3);
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    tap(caption);
    // rfind with position 0 matches only at the start, so this compares the method and path and
    // ignores the parameters after them.
    EXPECT_EQ(requests().back().rfind("POST /beanpod/shop/12/item/1201/buy", 0), 0u);
    // One route is the page underneath; the next round relies on it to open its sheet.
    EXPECT_EQ(m.routes().size(), 1u);  // bought: the sheet closed
  }
}

TEST_F(BeansShopAlerts, AShopWithABackpackOpensTheGiftChooserWithItsTabs) {
  // "category_name" is null, yet the store's tab below still has a caption, so a default stands
  // in. The caption has a space on each side.
  data["GET /beanpod/shop/12"] =
      shopReply(item("1201", "抱抱熊", 120), R"(, "show_backpack": true, "category_name": null)");
  // An empty backpack makes the chooser show its empty-state text instead of gadgets.
  data["GET /beanpod/gadget/mine"] = R"({"items": []})";
  open(shopUrl());
  EXPECT_THAT(find::text("我的背包"), findsOneWidget());
  EXPECT_THAT(find::text(" 礼品店 "), findsOneWidget());
  EXPECT_THAT(find::textContaining("这里空空如也", true), findsWidgets());
}

TEST_F(BeansShopAlerts, OnlyAOneItemShopRedirectsToItsConfirmationUntracked) {
  data["GET /beanpod/shop/12"] =
      shopReply(item("1201", "抱抱熊", 120), R"(, "auto_redirect": true)");
  open(shopUrl());
  EXPECT_THAT(find::text("软软的"), findsOneWidget());
  // The confirmation is on screen but the tracked page is still the shop's URL. Compare a tapped
  // item, which moves it to /beans/shop_item/1201.
  EXPECT_EQ(PageEventManager::currentURI(), shopUrl());
}

TEST_F(BeansShopAlerts, ATwoItemShopWithRedirectShowsItsGrid) {
  // The same redirect flag as for one item, but with two there is a choice to make, so the grid
  // stays.
  data["GET /beanpod/shop/12"] = shopReply(
      item("1201", "抱抱熊", 120) + "," + item("1202", "小花", 1), R"(, "auto_redirect": true)");
  open(shopUrl());
  EXPECT_THAT(find::text("小花"), findsOneWidget());
  EXPECT_THAT(find::text("软软的"), findsNothing());
}

TEST_F(BeansShopAlerts, ReplyTargetWinsAndABadReplyChangesNothing) {
  // The shop names one target and the reply's data another; the outer one is shown.
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120), "", 130,
                                           R"(, "target": {"id": "9", "title": "阿树"})");
  open(shopUrl());
  EXPECT_THAT(find::text("阿树"), findsOneWidget());
  EXPECT_THAT(find::text("小红"), findsNothing());

  // A reload whose balance is not an integer keeps what is shown and reports the error.
  data["GET /beanpod/shop/12"] = R"({"shop": {"id": "12", "title": "新标题"}, "beans_count": "9"})";
  // The event makes the open sheet ask for its shop again, so the new reply has to be stored
  // before it is sent.
  bus().sendEvent("beansHintExist");
  settle();
  EXPECT_THAT(find::text("阿树"), findsOneWidget());
  // The new title in the rejected reply is well formed, but it is not applied either: a reply is
  // taken whole or not at all.
  EXPECT_THAT(find::text("新标题"), findsNothing());
  ASSERT_EQ(m.takeCrashReports().size(), 1u);
}

// Calls the rule directly, without opening a sheet, so balances and prices out of reach of the
// int-based builders can be tried.
TEST_F(BeansShopAlerts, TheConfirmationsBalanceRuleCountsTheChosenBox) {
  struct Case {
    const char* name;
    std::int64_t balance, price;
    // No value means that no box is chosen, which is a different case from a free box with a price
    // of 0.
    std::optional<std::int64_t> box;
    bool gadget;
    bool enabled;
  };
  // A balance of 10 pays a price of 10 exactly, but a box of 5 raises the need to 15. A gadget is
  // already owned, so only its box costs: a balance of 0 covers a free box and 4 does not cover
  // one of 5. In the last case price plus box passes INT64_MAX, and the answer must be no instead
  // of a wrapped sum.
  const Case cases[] = {
      {"exact balance, no box", 10, 10, std::nullopt, false, true},
      {"box of 5 on top", 10, 10, 5, false, false},
      {"balance 15 pays both", 15, 10, 5, false, true},
      {"gadget with a free box", 0, 999, 0, true, true},
      {"gadget with a box of 5", 4, 0, 5, true, false},
      {"prices that overflow", INT64_MAX, INT64_MAX, 5, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BeansShopItemAlertArgs args;
    args.beansCount = c.balance;
    // The arguments carry either a gadget or an item. For a gadget the price of the case is left
    // out, so the 999 in the table has no effect.
    if (c.gadget) {
      args.gadget = NMBGadget{};
    } else {
      args.item = BeansShopItem{};
      args.item->price = c.price;
    }
    std::optional<BeansShopItem> box;
    if (c.box) {
      box = BeansShopItem{};
      box->price = *c.box;
    }
    EXPECT_EQ(BeansShopItemAlertContent::canBuy(args, box), c.enabled);
  }
}

TEST_F(BeansShopAlerts, PickingAnotherBoxChangesTheRowTheRuleAndTheBuy) {
  // The balance of 126 lies between the two totals, 125 with the default box and 132 with the
  // dearer one, so the choice of box alone decides the button.
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120, kBoxShop), "", 126);
  data["GET /beanpod/shop/31"] =
      R"({"shop": {"id": "31", "item_list": [
          {"id": "3101", "name": "礼物盒", "icon_url": "https://img.nimbo.test/beans/giftbox.png", "price": 5},
          {"id": "3103", "name": "星光礼盒", "icon_url": "https://img.nimbo.test/beans/giftbox.png", "price": 12}]}})";
  data["POST /beanpod/shop/12/item/1201/buy"] = R"({"toast_msg": "礼物已送出"})";
  open(shopUrl("?source=demo"));
  tap("抱抱熊");
  EXPECT_TRUE(buyEnabled());  // 120 + 5 <= 126

  tap("礼物盒");
  // The chooser's request repeats the query the shop was opened with.
  EXPECT_EQ(requests().back(), "GET /beanpod/shop/31 {source: demo}");
  EXPECT_EQ(PageEventManager::currentURI(), "tavlin://" + host() + "/beans/box_shop/31");
  tap("星光礼盒");
  // Picking a box returns to the confirmation, and the tracked page goes back with it.
  EXPECT_EQ(PageEventManager::currentURI(), "tavlin://" + host() + "/beans/shop_item/1201");
  // The 12 is the price of the new box in the confirmation's row.
  EXPECT_THAT(find::text("12"), findsOneWidget());
  EXPECT_FALSE(buyEnabled());  // 120 + 12 > 126

  // Going back reports the current box, so the choice stays.
  tap("礼物盒");
  // The chooser's title doubles as its way back.
  m.tester.tap(find::text("选择礼物包装"));
  settle();
  EXPECT_THAT(find::text("12"), findsOneWidget());
  // Back on the box of 5 the buy goes out with it.
  tap("礼物盒");
  // The same caption names two things: the tap before was on the confirmation's row, which opens
  // the chooser, and this one is on the box of 5 inside it.
  tap("礼物盒");
  ASSERT_TRUE(buyEnabled());
  tap("赠送");
  // The default message of the item and the context of the shop's target join the query, and the
  // box goes along by its own id.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/shop/12/item/1201/buy {source: demo, msg: 你好, context: ctx-shop, "
            "attached_item_id: 3101}");
}

TEST_F(BeansShopAlerts, TheBoxChooserToastsAnErrorAndKeepsTheConfirmationsBox) {
  // With the default box the total is 120 + 5 = 125, so the button must still be enabled at 126
  // after the chooser has failed.
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120, kBoxShop), "", 126);
  errors["GET /beanpod/shop/31"] = R"({"msg": "busy", "localized_message": "稍后再试"})";
  open(shopUrl());
  tap("抱抱熊");
  tap("礼物盒");
  EXPECT_EQ(requests().back(), "GET /beanpod/shop/31 {}");
  EXPECT_EQ(toasts().size(), 1u);
  // The chooser stays open after the error, so the user goes back by its title as usual.
  EXPECT_THAT(find::text("选择礼物包装"), findsOneWidget());
  m.tester.tap(find::text("选择礼物包装"));
  settle();
  EXPECT_THAT(find::text("礼物盒"), findsOneWidget());
  EXPECT_TRUE(buyEnabled());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansShopAlerts, ABoxShopWithoutAnIdAsksForNothing) {
  // The shop's id is empty but it still has a default item, so the confirmation has a box row that
  // can be tapped.
  const std::string noId =
      R"({"id": "", "item_list": [], "default_item": {"id": "3101", "name": "礼物盒", "price": 5}})";
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120, noId), "", 126);
  open(shopUrl());
  tap("抱抱熊");
  // Counted before the tap, so the check does not depend on how many requests the opening made.
  const auto asked = requests().size();
  tap("礼物盒");
  EXPECT_EQ(requests().size(), asked);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansShopAlerts, ABoxShopReplyAfterTheChooserClosedChangesNothing) {
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120, kBoxShop), "", 126);
  data["GET /beanpod/shop/31"] =
      R"({"shop": {"id": "31", "item_list": [
          {"id": "3103", "name": "星光礼盒", "icon_url": "https://img.nimbo.test/beans/giftbox.png", "price": 12}]}})";
  open(shopUrl());
  tap("抱抱熊");
  // Holding starts after the shop has loaded, so only the chooser's request is kept waiting.
  m.host.hold("doRequest");
  tap("礼物盒");
  // Makes sure that a reply is outstanding before the chooser is left; otherwise nothing would
  // arrive late.
  ASSERT_EQ(m.host.heldCount(), 1u);
  m.tester.tap(find::text("选择礼物包装"));
  settle();
  // Ends the holding before the waiting reply is let go, so later requests are answered normally.
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  EXPECT_THAT(find::text("星光礼盒"), findsNothing());
  EXPECT_THAT(find::text("礼物盒"), findsOneWidget());
  // The late reply must not move the tracked page back to the box shop either.
  EXPECT_EQ(PageEventManager::currentURI(), "tavlin://" + host() + "/beans/shop_item/1201");
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansShopAlerts, TheMessageCountsCombinedCharactersAndAnEmptyOneSendsTheDefault) {
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120));
  data["POST /beanpod/shop/12/item/1201/buy"] = R"({})";
  open(shopUrl());
  tap("抱抱熊");
  // The field gets the focus before any text is entered.
  m.tester.showKeyboard(find::byType<ui::TextField>());
  settle();
  m.tester.enterText(find::byType<ui::TextField>(), "👨‍👩‍👧 ");
  settle();
  // The emoji is several code points joined into one visible character and counts as 1; the space
  // after it counts as 1 more, giving 2 of 50.
  EXPECT_THAT(find::text("2/50"), findsOneWidget());
  tap("赠送");
  // The message is posted as typed, with its trailing space, in place of the item's default.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/shop/12/item/1201/buy {msg: 👨‍👩‍👧 , context: ctx-shop}");
}

TEST_F(BeansShopAlerts, FromTheShopUrlToThePostTheEventAndTheClose) {
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120));
  data["POST /beanpod/shop/12/item/1201/buy"] =
      R"({"converted_beans_count": 10, "toast_msg": "礼物已送出"})";
  open(shopUrl("?source_type=2"));
  tap("抱抱熊");
  tap("赠送");
  // No text was typed, so the item's default message is sent.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/shop/12/item/1201/buy {source_type: 2, msg: 你好, context: ctx-shop}");
  // The event carries the raw source_type "2", while the log below translates the same value to
  // birthday.
  EXPECT_EQ(
      notifications(),
      std::vector<std::string>{
          R"(beansTransactionHandleSuccess {"shop_id":"12","source_type":"2","type":"buy_shop_item"})"});
  // The user in the log is the target the shop reply named.
  EXPECT_EQ(logsOf("click_send_gift"),
            std::vector<std::string>{"{user_id: 1000002, source: birthday}"});
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.success"});
  // The sheet is the first page here, with no module page under it, so the close goes out to the
  // host. In the caption test above it pops a route instead.
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

TEST_F(BeansShopAlerts, WithAHintEveryShowOfTheHostPageReloadsTheShop) {
  // The balance of 10 cannot pay 120. The hint in the reply is what makes the sheet ask again when
  // the host page is shown.
  data["GET /beanpod/shop/12"] =
      shopReply(item("1201", "抱抱熊", 120), "", 10,
                R"(, "hint": {"url": "https://m.nimbo.test/pay", "text": "去充值"})");
  open(shopUrl());
  tap("抱抱熊");
  EXPECT_THAT(find::text("10小栗"), findsOneWidget());
  // Stored before the page is shown again, because that is when the sheet asks for it.
  data["GET /beanpod/shop/12"] = shopReply(item("1201", "抱抱熊", 120), "", 500);
  PageLifecycleBinding::onPageShow();
  settle();
  EXPECT_EQ(requests().size(), 2u);
  // The confirmation stays open through the reload and takes over the new balance, which also
  // enables its button.
  EXPECT_THAT(find::text("500小栗"), findsOneWidget());
  EXPECT_TRUE(buyEnabled());
}

class BeansEntrance : public testing::BeansAlertTest {
 protected:
  // The entrance takes no id in its path; what it opens depends on the query alone.
  std::string entrance(const std::string& query) {
    return "tavlin://" + host() + "/beans/transaction/entrance" + query;
  }
};

struct EntranceCase {
  const char* name;
  const char* query;
  const char* request;  // none: no request
};

// Joins the entrance fixture with gtest's parameter interface, which TEST_P needs to read its
// case.
class BeansEntranceQuery : public BeansEntrance,
                           public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(BeansEntranceQuery, ChoosesTheShopOrTheBackpack) {
  open(entrance(GetParam().query));
  std::vector<std::string> expected;
  // A case without a request expects an empty list, so it fails if anything at all is asked.
  if (GetParam().request) expected.push_back(GetParam().request);
  EXPECT_EQ(requests(), expected);
  // The not-found answers are toasted; the sheet stays empty.
  m.takeCrashReports();
}

// A gadget id wins over a shop id, but an empty one counts as absent and the shop is asked. In the
// encoded case the path keeps ..%2Fx as one segment, while the parameter is decoded to ../x. The
// names become parts of the test names, so they may hold only letters, digits and underscores and
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Queries, BeansEntranceQuery,
    ::testing::Values(EntranceCase{"shop", "?shop_id=12&a=1",
                                   "GET /beanpod/shop/12 {shop_id: 12, a: 1}"},
                      EntranceCase{"gadget_wins", "?shop_id=12&gadget_id=g5",
                                   "GET /beanpod/gadget/mine {shop_id: 12, gadget_id: g5}"},
                      EntranceCase{"empty_gadget_id", "?shop_id=12&gadget_id=",
                                   "GET /beanpod/shop/12 {shop_id: 12, gadget_id: }"},
                      EntranceCase{"id_as_one_segment", "?shop_id=..%2Fx",
                                   "GET /beanpod/shop/..%2Fx {shop_id: ../x}"},
                      EntranceCase{"no_shop_id", "?a=1", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeansEntrance, OnlyASingleEntryOpensItsConfirmation) {
  const std::string gadget =
      R"({"gadget": {"id": "g5", "name": "生日蛋糕", "description": "甜", "default_msg": "生日快乐"}, "amount": 1, "expire_time": "", "can_send": true})";
  // Two entries for the same gadget: the entrance goes by the number of entries, so no
  // confirmation opens.
  data["GET /beanpod/gadget/mine"] =
      R"({"items": [)" + gadget + "," + gadget + R"(], "action_name": "送出", "beans_count": 3})";
  open(entrance("?gadget_id=g5"));
  EXPECT_THAT(find::text("生日蛋糕"), findsNothing());
}

TEST_F(BeansEntrance, ASingleGadgetAsksForARecipient) {
  const std::string gadget =
      R"({"gadget": {"id": "g5", "name": "生日蛋糕", "description": "甜", "default_msg": "生日快乐"}, "amount": 1, "expire_time": "", "can_send": true})";
  data["GET /beanpod/gadget/mine"] =
      R"({"items": [)" + gadget +
      R"(], "action_name": "送出", "title": "送出礼物", "beans_count": 3})";
  open(entrance("?gadget_id=g5"));
  // The gadget's confirmation always asks for a recipient first: its name is the title.
  EXPECT_THAT(find::text("生日蛋糕"), findsNWidgets(2));
  EXPECT_THAT(find::text("赠送友邻"), findsOneWidget());
  // The reply's action caption is not on the button yet: until a recipient is picked, the button
  // offers to pick one.
  EXPECT_THAT(find::text("送出"), findsNothing());
}

TEST_F(BeansEntrance, FromTheUrlToThePostTheEventAndTheClose) {
  // The shop names a target with the id x and no context, the outer data another with the context
  // t; the POST below shows that the outer one is used. The item has neither a default message nor
  // an icon.
  data["GET /beanpod/shop/21"] =
      R"({"shop": {"id": "21", "title": "小栗商店", "action_name": "购买", "target": {"id": "x"},
          "item_list": [{"id": "2101", "name": "热咖啡", "price": 8}]},
          "target": {"id": "1000002", "title": "小红", "context": "t"}, "beans_count": 36})";
  data["POST /beanpod/shop/21/item/2101/buy"] = R"({"toast_msg": "购买成功"})";
  open(entrance("?shop_id=21&source=demo"));
  EXPECT_THAT(find::text("热咖啡"), findsOneWidget());
  // A shop with one item opens at its confirmation without a redirect flag, and here the item is
  // the tracked page.
  EXPECT_EQ(PageEventManager::currentURI(), "tavlin://" + host() + "/beans/shop_item/2101");
  tap("购买");
  // Without a default message the msg parameter is sent empty instead of being dropped.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/shop/21/item/2101/buy {shop_id: 21, source: demo, msg: , context: t}");
  EXPECT_EQ(
      notifications(),
      std::vector<std::string>{
          R"(beansTransactionHandleSuccess {"shop_id":"21","source":"demo","type":"buy_shop_item"})"});
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

TEST_F(BeansEntrance, ABadShopReplyStoresNothing) {
  // The shop part is usable, but the balance of 3.5 is not an integer, so nothing of the reply is
  // shown.
  data["GET /beanpod/shop/21"] =
      R"({"shop": {"id": "21", "item_list": [{"id": "2101", "name": "热咖啡", "price": 8}]},
          "beans_count": 3.5})";
  open(entrance("?shop_id=21"));
  EXPECT_THAT(find::text("热咖啡"), findsNothing());
  // The refused reply is reported exactly once.
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
}

// A label from the server in a slot of one line (an action button's caption, a store's tab), sent
// with line breaks around it: its words on one line, whole inside the slot, not an ellipsis
// after an empty first line nor three lines in a box of one.
struct OneLineLabelCase {
  const char* name;
  // Doubles as the key under which the reply is stored, so it must match the request the URL
  // causes.
  const char* request;
  std::string reply;
  const char* url;  // HOST: the module's URL host
  // Must match the whole text of the widget, so the tab's entry includes the space on each side.
  const char* shown;
  // Finds the kind of widget that holds the label; the one around the label sets the bounds it
  // must stay inside.
  ui::testing::Finder slot;
};

// gtest finds this overload by argument-dependent lookup and prints a failing case by its name
// instead of dumping the struct's bytes.
void PrintTo(const OneLineLabelCase& c, std::ostream* os) { *os << c.name; }

class BeansOneLineLabels : public BeansEntrance,
                           public ::testing::WithParamInterface<OneLineLabelCase> {};

TEST_P(BeansOneLineLabels, ALabelWithLineBreaksAroundItIsItsWordsOnOneLine) {
  usePango();
  const OneLineLabelCase& c = GetParam();
  data[c.request] = c.reply;
  // Serves the store tab case, whose shop has a backpack beside it.
  data["GET /beanpod/gadget/mine"] =
      R"({"items": [], "action_name": "送出", "start": 0, "count": 0, "total": 0})";
  std::string url = c.url;
  open(url.replace(url.find("HOST"), 4, host()));
  const auto label = find::text(c.shown);
  ASSERT_THAT(label, findsOneWidget());
  const auto& paragraph = dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(label));
  EXPECT_FALSE(paragraph.didOverflow());
  // Comparing the visible text shows that no word was dropped, which the overflow flag alone would
  // not tell.
  EXPECT_EQ(paragraph.textPainter().paragraph()->visibleText(), c.shown);
  const ui::Rect slot = m.tester.getRect(find::ancestor(label, c.slot).first());
  const ui::Rect text = m.tester.getRect(label);
  EXPECT_GE(text.left, slot.left);
  EXPECT_LE(text.right, slot.right);
  // The vertical bounds catch a label that still takes several lines and sticks out of its slot.
  EXPECT_GE(text.top, slot.top);
  EXPECT_LE(text.bottom, slot.bottom);
  m.tester.checkLegibility();
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
}

// Inside a raw string \n is a backslash and a letter; the JSON parser turns it into the line
// break, so the label arrives with real breaks around it.
INSTANTIATE_TEST_SUITE_P(
    Labels, BeansOneLineLabels,
    ::testing::Values(
        OneLineLabelCase{"redeem_button", "GET /beanpod/gadget/r1/redeemable",
                         R"({"gadget": {"id": "r1", "name": "星空灯", "description": "点亮夜空",
                "exchange_cost": [{"gadget": {"id": "c1", "name": "材料"}, "amount": 1, "wanted": 1}]},
                "action_name": "\n兑换\n", "title": "\n兑换小东西\n", "beans_count": 66})",
                         "tavlin.internal://HOST/redeem_gadget/r1?source=bag", "兑换",
                         find::byType<NMBCommonButton>()},
        OneLineLabelCase{
            "entrance_button", "GET /beanpod/shop/21",
            R"({"shop": {"id": "21", "title": "\n小栗商店\n", "action_name": "\n购买\n",
                "item_list": [{"id": "2101", "name": "热咖啡", "price": 8}]},
                "target": {"id": "1000002", "title": "小红", "context": "t"}, "beans_count": 36})",
            "tavlin://HOST/beans/transaction/entrance?shop_id=21", "购买",
            find::byType<NMBCommonButton>()},
        OneLineLabelCase{
            "store_tab", "GET /beanpod/shop/13",
            R"({"shop": {"id": "13", "title": "送礼物", "action_name": "赠送", "show_backpack": true,
                "category_name": "\n礼品店\n", "target": {"id": "1000002", "title": "小红"},
                "item_list": [{"id": "1301", "name": "抱抱熊", "price": 120}]}, "beans_count": 1280})",
            "tavlin.internal://HOST/beanshop/13", " 礼品店 ", find::byType<ui::Tab>()}),
    [](const auto& info) { return std::string(info.param.name); });

// The gadget confirmation of the entrance: one owned gadget, sent to a user picked in the sheet.
class BeansGadgetConfirmation : public BeansEntrance {
 protected:
  // A gadget held twice, worth `price`, running out at `expire` (empty: never), with a redeem
  // link of `feature` (none when empty).
  void serveGadget(int price, const std::string& expire = "", const std::string& feature = "",
                   int amount = 2, const std::string& link = "兑换挂件") {
    // A gadget without a redeem link gets a JSON null and not an empty object.
    const std::string redeem =
        feature.empty()
            ? "null"
            : R"({"title": ")" + link +
                  R"(", "url": "tavlin://nimbo.test/widget/1", "feature": ")" + feature + R"("})";
    // The price sits in the gadget's "shop_item", while the held amount and the expiry time belong
    // to the entry around the gadget.
    data["GET /beanpod/gadget/mine"] =
        R"({"items": [{"gadget": {"id": "g5", "name": "生日蛋糕", "description": "甜",
            "default_msg": "生日快乐", "shop_item": {"id": "s5", "name": "生日蛋糕", "price": )" +
        std::to_string(price) + R"(}, "redeem_target": )" + redeem + R"(}, "amount": )" +
        std::to_string(amount) + R"(, "expire_time": ")" + expire +
        R"(", "can_send": true}], "action_name": "送出", "title": "送出礼物", "beans_count": 3})";
  }
  // Sets the host's answer before the tap, since the tap is what asks for a user. The handler
  // captures the answer by value because it runs after this parameter is gone.
  void pickUser(channels::Value answer) {
    m.host.respond("user.getSelectedUser", [answer](const channels::MethodCall&) {
      return host::HostReply::success(answer);
    });
    tap("赠送友邻");
  }
};

// One confirmation per case of a table.
class BeansGadgetConfirmationCase : public BeansGadgetConfirmation {
 public:
  // gtest declares TestBody as pure virtual, so this empty override lets a plain TEST create the
  // fixture as a local object, one fresh module per loop round. gtest does not call SetUp or
  // TearDown on such an object, so its setup has to come from the constructors. The using lines
  // below make the protected helpers public for the same purpose.
  void TestBody() override {}
  using BeansGadgetConfirmation::entrance;
  using BeansGadgetConfirmation::logsOf;
  using BeansGadgetConfirmation::m;
  using BeansGadgetConfirmation::open;
  using BeansGadgetConfirmation::pickUser;
  using BeansGadgetConfirmation::serveGadget;
  using BeansGadgetConfirmation::tap;
  using BeansGadgetConfirmation::usePango;
};

// The host answers with JSON as a string, not with a map. The context is nested under
// "gadget_beanshop".
const char* const kPickedXiaohong =
    R"({"id": "1000002", "name": "小红", "avatar": "", "gadget_beanshop": {"context": "c7"}})";

// The count row is there in each case, while the price row appears for 20 and is missing for 0.
TEST(BeansGadgetConfirmationTable, ShowsTheHeldCountAndAPriceOnlyAboveZero) {
  struct Case {
    int price;
    int amount;
    const char* held;
  };
  // Holding none is a count of 0, not "免费".
  for (const Case& c : {Case{20, 2, "x2"}, Case{0, 2, "x2"}, Case{0, 0, "x0"}}) {
    SCOPED_TRACE(c.held + std::string(" at ") + std::to_string(c.price));
    BeansGadgetConfirmationCase t;
    t.serveGadget(c.price, "", "", c.amount);
    t.open(t.entrance("?gadget_id=g5"));
    EXPECT_THAT(find::text("持有数量"), findsOneWidget());
    EXPECT_THAT(find::text(c.held), findsOneWidget());
    EXPECT_THAT(find::text("免费"), findsNothing());
    EXPECT_EQ(find::text("当前价格").exists(), c.price > 0);
    // The gadget is served without an expiry time, so no countdown may show.
    EXPECT_THAT(find::textContaining("限时礼物"), findsNothing());
  }
}

TEST_F(BeansGadgetConfirmation, ATimeLimitedGadgetCountsDownThenSaysItRanOutAndStops) {
  // The virtual clock starts at 2026-01-01 00:00:00 UTC.
  serveGadget(20, "2026-01-01T00:00:10Z");
  open(entrance("?gadget_id=g5"));
  // The prefix fits 00:00:09 down to 00:00:00, so the exact time that opening the sheet takes does
  // not matter, as long as the first second has begun to run.
  EXPECT_THAT(find::textContaining("限时礼物将在 00:00:0"), findsOneWidget());
  // Another full ten seconds pass the expiry no matter how much the opening used up.
  m.pump(runtime::seconds(10));
  EXPECT_THAT(find::text("限时礼物超时未赠送，已过期！"), findsOneWidget());
  settle();
  // Gives a countdown that is still running one more second to tick, so that the check for a
  // scheduled frame would notice it.
  m.pump(runtime::seconds(1));
  EXPECT_FALSE(m.tester.scheduler().hasScheduledFrame());
}

TEST(BeansGadgetConfirmationTable, TheRedeemLinkOpensItsUrlAndLogsOnlyForTheWidgetFeature) {
  for (const char* feature : {"subject_widget", "group_search"}) {
    SCOPED_TRACE(feature);
    BeansGadgetConfirmationCase t;
    // Answers the routing call as handled, since the link's URL goes out to the host.
    t.m.host.replyValue("URLRouter.routeURL", channels::Value(true));
    t.serveGadget(20, "", feature);
    t.open(t.entrance("?gadget_id=g5"));
    t.tap("兑换挂件");
    const auto routes = t.m.host.callsTo("URLRouter.routeURL");
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].arguments["url"].asString(), "tavlin://nimbo.test/widget/1");
    // Both features open the same URL, but only subject_widget leaves a log entry.
    EXPECT_EQ(t.logsOf("click_redeem_widget"),
              std::string(feature) == "subject_widget"
                  ? std::vector<std::string>{"{uri: tavlin://nimbo.test/widget/1}"}
                  : std::vector<std::string>{});
  }
}

// The redeem link in real text: its box takes the whole line, and a title of any length is one
// line that ends in an ellipsis inside the sheet; a tap opens it.
TEST(BeansGadgetConfirmationTable, TheRedeemLinkTakesItsWholeLineAndALongTitleEndsInAnEllipsis) {
  // The titles run from 4 characters to a whole sentence, so both a short link and one far too
  // long for the line are laid out.
  for (const std::string& title :
       {std::string("去用掉它"), std::string("去装扮你的主页"),
        std::string("去装扮你的个人主页和小组"),
        std::string(
            "去装扮你的个人主页和你加入的每一个小组，让朋友们都看到这份来自好友的生日礼物吧！")}) {
    SCOPED_TRACE(title);
    BeansGadgetConfirmationCase t;
    t.usePango();
    t.m.host.replyValue("URLRouter.routeURL", channels::Value(true));
    // The amount of 2 repeats the default, only to reach the title parameter behind it.
    t.serveGadget(20, "", "record", 2, title);
    t.open(t.entrance("?gadget_id=g5"));
    const auto link = find::text(title);
    ASSERT_THAT(link, findsOneWidget());
    // The text ends at least 15 before the right edge of the 390 wide screen; the 1e-6 is for
    // rounding.
    EXPECT_LE(t.m.tester.getRect(link).right, 390.0 - 15 + 1e-6);
    t.m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(t.m.tester), ::testing::IsEmpty());
    t.tap(title);
    EXPECT_EQ(t.m.host.callsTo("URLRouter.routeURL").size(), 1u);
  }
}

TEST_F(BeansGadgetConfirmation, APickedUserBecomesTheRecipientAndBadAnswersChangeNothing) {
  serveGadget(20, "", "subject_widget");
  open(entrance("?gadget_id=g5"));
  struct Bad {
    const char* name;
    channels::Value answer;
    // How many reports this answer leaves: broken JSON and a missing name are reported, while a
    // cancelled pick, an empty string and an empty id pass silently.
    std::size_t crashes;
  };
  const std::vector<Bad> bad = {
      {"cancelled", channels::Value(), 0},
      {"empty", channels::Value(""), 0},
      {"not JSON", channels::Value("{"), 1},
      {"without a name", channels::Value(R"({"id": "1000002"})"), 1},
      {"an empty id", channels::Value(R"({"id": "", "name": "小红", "avatar": ""})"), 0},
  };
  // The rounds share one open sheet, so each bad answer must leave the pick button in place for
  // the next round to tap.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    pickUser(b.answer);
    // Taking the reports also clears them, so each round counts its own.
    EXPECT_EQ(m.takeCrashReports().size(), b.crashes);
    EXPECT_THAT(find::text("赠送友邻"), findsOneWidget());
    EXPECT_THAT(find::text("当前价格"), findsOneWidget());
  }
  pickUser(channels::Value(kPickedXiaohong));
  EXPECT_THAT(find::text("小红"), findsOneWidget());
  EXPECT_THAT(find::text("赠送友邻"), findsNothing());
  // With a recipient the price and the redeem link are gone; the balance shows.
  EXPECT_THAT(find::text("当前价格"), findsNothing());
  EXPECT_THAT(find::text("兑换挂件"), findsNothing());
  EXPECT_THAT(find::text("持有数量"), findsOneWidget());
  // The balance comes from "beans_count" in the reply that served the gadget.
  EXPECT_THAT(find::text("3小栗"), findsOneWidget());
}

TEST(BeansGadgetConfirmationTable, TheBalanceClosesABagSendAndOpensTheBackpackOtherwise) {
  // The first two queries, source_type 16 and source bag_send, count as sent from the bag; the
  // third does not.
  for (const char* query : {"?gadget_id=g5&source_type=16", "?gadget_id=g5&source=bag_send",
                            "?gadget_id=g5&source_type=2"}) {
    SCOPED_TRACE(query);
    BeansGadgetConfirmationCase t;
    t.serveGadget(20);
    t.open(t.entrance(query));
    // The balance shows once there is a recipient, so a user has to be picked before it can be
    // tapped.
    t.pickUser(channels::Value(kPickedXiaohong));
    t.tap("3小栗");
    // Tells the cases of this table apart by the third one's source_type; "source_type=16" does
    // not contain "source_type=2".
    const bool bag = std::string(query).find("source_type=2") == std::string::npos;
    EXPECT_EQ(t.m.host.callsTo("URLRouter.closePage").size(), bag ? 1u : 0u);
    // Otherwise the backpack opens inside the module (it then asks the host about beans).
    EXPECT_EQ(t.m.routes().back().find("/mine/beans/gadget_mine") != std::string::npos, !bag);
    t.m.takeCrashReports();
  }
}

}  // namespace
}  // namespace app
