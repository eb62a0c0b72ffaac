// The gift chooser and the send-gift prompt, opened by URL against the scriptable host on the
// virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/pages/beans/beans_send_gift.hpp"
#include "module/pages/beans/click_action_widget.hpp"
#include "module/pages/beans/gadget_detail_content.hpp"
#include "module/pages/beans/single_select.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/animated/animated_color_box.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/tabs/tab_bar.hpp"
#include "platform/ui/tabs/tab_bar_view.hpp"
#include "platform/ui/tabs/tab_controller.hpp"
#include "platform/ui/widgets/basic.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsOneWidget;
using ui::testing::findsWidgets;

// The entry is joined from plain strings with no JSON escaping, so the arguments must not hold
// quotes or backslashes. The id also feeds the visible texts: gadget("g1", ...) is named 礼物g1 and
// has the default message 送你g1, which the tests below look for. An empty expire leaves
// "expire_time" as an empty string instead of dropping the key.
std::string gadget(const std::string& id, const std::string& color, bool canSend = true,
                   const std::string& expire = "") {
  return R"({"gadget": {"id": ")" + id + R"(", "name": "礼物)" + id +
         R"(", "picture_url": "https://img.nimbo.test/beans/bear.png", "background_color": ")" +
         color + R"(", "default_msg": "送你)" + id +
         R"(", "shop_item": {"id": "s1", "name": "礼物", "price": 20}}, "amount": 1, "expire_time": ")" +
         expire + R"(", "can_send": )" + (canSend ? "true" : "false") + "}";
}

// The count comes from the items while start and total are given by the caller, so a page can
// announce more than it carries: page(0, 9, six) holds six entries and says nine exist, which
// leaves three to be asked for from start 6.
std::string page(std::int64_t start, std::int64_t total, const std::vector<std::string>& items) {
  std::string list;
  // An empty vector leaves the list empty and yields "items": [], the reply of a user who owns no
  // gadgets.
  for (const auto& i : items) list += (list.empty() ? "" : ",") + i;
  return R"({"items": [)" + list + R"(], "action_name": "送出去", "start": )" +
         std::to_string(start) + R"(, "count": )" + std::to_string(items.size()) +
         R"(, "total": )" + std::to_string(total) + "}";
}

// Several tests copy this text and replace exact pieces of it, namely "price": 120, "beans_count":
// 1280 and f4c7a1, with hard-coded lengths. Changing the spacing or a value here makes their
// find() return npos, and replace() then throws std::out_of_range.
const std::string kGiftShop =
    R"({"shop": {"id": "13", "title": "送礼物", "action_name": "赠送", "show_backpack": true,
        "category_name": "礼品店", "new_item_tip": true,
        "target": {"id": "1000002", "title": "小红", "context": "c2"},
        "item_list": [{"id": "1301", "name": "抱抱熊", "price": 120, "default_msg": "抱抱", "background_color": "f4c7a1"}]},
        "beans_count": 1280})";

class BeansGiftChooser : public testing::BeansAlertTest {
 protected:
  // Filled in the constructor so that a test can still overwrite the entry before it opens the
  // page, which is when the shop is requested.
  BeansGiftChooser() { data["GET /beanpod/shop/13"] = kGiftShop; }
  // The query is appended as it is, so a caller passes it with its leading "?".
  void openChooser(const std::string& query = "") {
    open("tavlin.internal://" + host() + "/beanshop/13" + query);
  }
  // Looks the list up again on each call, so a caller gets the position of the tree as it stands
  // after the last frame.
  ui::ScrollPosition& bagList() {
    return m.tester
        .state<ui::ScrollableState>(
            // The horizontal list comes after the description's own scroll view.
            find::descendant(find::byType<GadgetDetailContent>(), find::byType<ui::Scrollable>())
                .last())
        .position();
  }
  // Going back to 0 first makes the second jump a real move even if the list already stood at its
  // end. The extent is read after the first settle, because a page that arrives in between makes
  // the row longer.
  void scrollBagToEnd() {
    bagList().jumpTo(0);
    settle();
    bagList().jumpTo(bagList().maxScrollExtent());
    settle();
  }
  const ClickActionWidget& sendButton() {
    return m.tester.widget<ClickActionWidget>(find::byType<ClickActionWidget>());
  }
  // True if a ColoredBox anywhere in the tree has exactly this colour, given as 0xAARRGGBB; it
  // does not check which box that is. Test colours therefore have to differ from those of the
  // other boxes on the screen.
  bool backgroundIs(std::uint32_t argb) {
    return find::byWidgetPredicate([argb](const ui::Widget& w) {
             auto* box = dynamic_cast<const ui::ColoredBox*>(&w);
             return box && box->color == ui::Color(argb);
           })
        .exists();
  }
};

// One chooser per case of a table.
class BeansGiftChooserCase : public BeansGiftChooser {
 public:
  // The base class leaves TestBody pure, so an empty body is what allows a loop to construct this
  // fixture as a local object. GoogleTest calls SetUp and TearDown just for tests it runs itself,
  // so such a case gets no more than its constructor and destructor. The using lines make the
  // protected helpers reachable from a plain TEST.
  void TestBody() override {}
  using BeansGiftChooser::backgroundIs;
  using BeansGiftChooser::bagList;
  using BeansGiftChooser::data;
  using BeansGiftChooser::host;
  using BeansGiftChooser::m;
  using BeansGiftChooser::openChooser;
  using BeansGiftChooser::reply;
  using BeansGiftChooser::requests;
  using BeansGiftChooser::scrollBagToEnd;
  using BeansGiftChooser::sendButton;
  using BeansGiftChooser::serve;
  using BeansGiftChooser::settle;
  using BeansGiftChooser::tap;
  using BeansGiftChooser::usePango;
};

// The three replies carry the same gadgets and differ in their "start" alone. All must extend the
// row in the same way, so a reply is matched to the request that is waiting and not to the label
// it carries.
TEST(BeansGiftChooserTable, PagesOneAtATimeAndTakesTheReplyToTheRequestThatIsOut) {
  const std::vector<std::string> six = {gadget("g1", "93b0c9"), gadget("g2", "93b0c9"),
                                        gadget("g3", "93b0c9"), gadget("g4", "93b0c9"),
                                        gadget("g5", "93b0c9"), gadget("g6", "93b0c9")};
  const std::string next = page(6, 9,
                                {gadget("g7", "ffe0b2"), gadget("g8", "ffe0b2"),
                                 gadget("g9", "ffe0b2", true, "2030-01-01 00:00:00")});
  std::string mislabelled = next;
  // The length 10 covers "start": 6 with its quotes and space; the 12 used below also covers the
  // comma and the space after it, so the JSON stays valid once the key is gone.
  mislabelled.replace(mislabelled.find(R"("start": 6)"), 10, R"("start": 0)");
  std::string unlabelled = next;
  unlabelled.replace(unlabelled.find(R"("start": 6, )"), 12, "");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"labelled with its start", next},
      {"labelled with another start", mislabelled},
      {"without a start", unlabelled},
  };
  for (const auto& [name, second] : cases) {
    SCOPED_TRACE(name);
    BeansGiftChooserCase t;
    t.data["GET /beanpod/gadget/mine"] = page(0, 9, six);
    t.openChooser("?a=1");
    // Opening costs two requests, the shop and then the first bag page. The page's own query pair,
    // a: 1, travels along with the list request.
    ASSERT_EQ(t.requests().size(), 2u);
    EXPECT_EQ(t.requests()[1],
              "GET /beanpod/gadget/mine {a: 1, start: 0, count: 20, sticky_gadget_id: 0}");
    const double firstExtent = t.bagList().maxScrollExtent();

    // Held only after opening, so the first page has already arrived and the second stays
    // unanswered while the row is scrolled again.
    t.m.host.hold("doRequest");
    t.scrollBagToEnd();
    t.scrollBagToEnd();  // a page is on its way: nothing more is asked
    ASSERT_EQ(t.m.host.heldCount(), 1u);
    // The next start is the number of gadgets loaded so far, 6, while count stays at the page size
    // of 20.
    EXPECT_EQ(t.m.host.heldCall(0).arguments["params"].toString(),
              "{a: 1, start: 6, count: 20, sticky_gadget_id: 0}");
    // The reply is handed over here and not taken from the data map, which still holds the first
    // page under the same key.
    t.m.host.release(0, host::HostReply::success(channels::Value::map({{"data", second}})));
    t.settle();
    // A longer row shows that the new gadgets were appended, also for the reply that claims to
    // start at 0.
    EXPECT_GT(t.bagList().maxScrollExtent(), firstExtent);
    t.scrollBagToEnd();  // 6 + 3 = 9 = total: no more
    t.scrollBagToEnd();
    EXPECT_EQ(t.m.host.heldCount(), 0u);
    // The three are the shop, the page from 0 and the page from 6; a fourth would mean that the
    // total was ignored.
    EXPECT_EQ(t.requests().size(), 3u);
  }
}

// A first page too short to fill the row (3 of 6): the row cannot be scrolled to its end, so it
// asks for the next page by itself; a page that fails is not asked again by itself.
TEST(BeansGiftChooserTable, AFirstPageShorterThanTheRowLoadsOnByItselfButNotAfterAFailure) {
  // The two runs differ in whether the page from 3 exists. Both must end at three requests: the
  // first because 3 + 3 reaches the total of 6, the second because the failure stops the automatic
  // loading.
  for (const bool secondFails : {false, true}) {
    SCOPED_TRACE(secondFails ? "the second page fails" : "the second page comes");
    BeansGiftChooserCase t;
    std::map<std::string, std::string> pages = {
        {"0", page(0, 6, {gadget("g1", "93b0c9"), gadget("g2", "93b0c9"), gadget("g3", "93b0c9")})},
        {"3", page(3, 6, {gadget("g4", "93b0c9"), gadget("g5", "93b0c9"), gadget("g6", "93b0c9")})},
    };
    if (secondFails) pages.erase("3");
    // This handler takes over every doRequest, so calls for other addresses are passed on to
    // serve(), which answers the shop from the data map. Bag pages are chosen by the requested
    // start, and a start without an entry becomes an error reply. It captures t and pages by
    // reference, so both must stay alive while the page is pumped.
    t.m.host.respond("doRequest", [&t, &pages](const channels::MethodCall& call) {
      if (call.arguments["url"].asString().find("/gadget/mine") == std::string::npos) {
        return t.serve(call);
      }
      const auto it = pages.find(call.arguments["params"]["start"].toString());
      return it == pages.end()
                 ? t.reply("error", R"({"msg": "x", "localized_message": "稍后再试"})")
                 : t.reply("data", it->second);
    });
    t.openChooser();
    // Five seconds of virtual time give a repeated request the chance to show itself before the
    // requests are counted.
    t.m.tester.pump(runtime::seconds(5));
    t.settle();
    const auto requests = t.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2], "GET /beanpod/gadget/mine {start: 3, count: 20, sticky_gadget_id: 0}");
    // One SingleSelect stands for one loaded gadget, so the failed page leaves the first three in
    // place.
    EXPECT_EQ(find::byType<SingleSelect>().count(), secondFails ? 3u : 6u);
  }
}

TEST_F(BeansGiftChooser, SelectionsSetTheBackgroundAndAnUnreadableColourKeepsIt) {
  data["GET /beanpod/gadget/mine"] =
      page(0, 3, {gadget("g1", "ffe0b2"), gadget("g2", ""), gadget("g3", "c8e6c9", false)});
  openChooser();
  // Nothing has been tapped yet: the first gadget is selected on opening, and that selection is
  // logged as a click too.
  EXPECT_EQ(logsOf("beanpod_item_clicked"), std::vector<std::string>{"{item_type: 礼物g1}"});
  // A six-digit colour is read as opaque, so ffe0b2 becomes 0xFFFFE0B2.
  EXPECT_TRUE(backgroundIs(0xFFFFE0B2));
  // The label is the "action_name" of the bag page, not the 赠送 of the shop, and a gadget already
  // owned shows no price.
  EXPECT_EQ(sendButton().label, "送出去");
  EXPECT_TRUE(sendButton().enabled);
  EXPECT_FALSE(sendButton().showPrice);

  m.tester.tap(find::byType<SingleSelect>().at(1));
  settle();
  EXPECT_TRUE(backgroundIs(0xFFFFE0B2));  // "" reads as no colour
  // The selection did move although the colour stayed: the message shown is now that of g2.
  EXPECT_THAT(find::textContaining("附言：送你g2", true), findsWidgets());

  m.tester.tap(find::byType<SingleSelect>().at(2));
  settle();
  EXPECT_TRUE(backgroundIs(0xFFC8E6C9));
  EXPECT_FALSE(sendButton().enabled);  // "can_send" false
  EXPECT_NEAR(m.tester
                  .widget<ui::Opacity>(find::descendant(find::byType<ClickActionWidget>(),
                                                        find::byType<ui::Opacity>()))
                  .opacity,
              0.3, 1e-9);
  m.tester.tap(find::byType<ClickActionWidget>());
  settle();
  // The count is still the shop and the bag page from opening.
  EXPECT_EQ(requests().size(), 2u);  // nothing sent
}

TEST_F(BeansGiftChooser, TheBackgroundMovesToANewSelectionsColourOver200Milliseconds) {
  data["GET /beanpod/gadget/mine"] = page(0, 2, {gadget("g1", "ffe0b2"), gadget("g2", "c8e6c9")});
  openChooser();
  // A lambda and not a stored value, because each frame of the animation can bring a new box; the
  // colour must be read from the tree again after each pump.
  const auto body = [&] {
    return m.tester
        .widget<ui::ColoredBox>(
            find::descendant(find::byType<AnimatedColorBox>(), find::byType<ui::ColoredBox>())
                .first())
        .color;
  };
  ASSERT_EQ(body(), ui::Color(0xFFFFE0B2));
  m.tester.tap(find::byType<SingleSelect>().at(1));
  m.tester.pump();  // the frame that takes the new colour
  m.tester.pump(runtime::milliseconds(100));
  // At 100 of 200 milliseconds the colour must equal neither end. That rules out both an immediate
  // switch and an animation that has not begun.
  const ui::Color halfway = body();
  EXPECT_NE(halfway, ui::Color(0xFFFFE0B2));
  EXPECT_NE(halfway, ui::Color(0xFFC8E6C9));
  // Together with the first 100 this makes 220 milliseconds, just past the end of the animation.
  m.tester.pump(runtime::milliseconds(120));
  EXPECT_EQ(body(), ui::Color(0xFFC8E6C9));
}

// 19-digit and negative balances, counts and prices from the server: each number ends in an
// ellipsis inside its box, the balance button leaves the tabs whole, and the store's send button
// keeps its label and takes the tap.
TEST(BeansGiftChooserTable, NineteenDigitAndNegativeNumbersStayInsideTheirBoxes) {
  // The first value is the largest signed 64-bit integer, so it still parses as an integer while
  // being as wide as a positive one can get; the second adds a minus sign.
  for (const std::string number : {"9223372036854775807", "-9223372036854775807"}) {
    SCOPED_TRACE(number);
    BeansGiftChooserCase t;
    t.usePango();
    std::string shop = kGiftShop;
    // The same number goes into all three places, the price, the balance and the amount owned, and
    // the replaced lengths 12, 19 and 11 are those of the original key and value texts.
    shop.replace(shop.find(R"("price": 120)"), 12, R"("price": )" + number);
    shop.replace(shop.find(R"("beans_count": 1280)"), 19, R"("beans_count": )" + number);
    std::string owned = gadget("g1", "93b0c9");
    owned.replace(owned.find(R"("amount": 1)"), 11, R"("amount": )" + number);
    t.data["GET /beanpod/shop/13"] = shop;
    t.data["GET /beanpod/gadget/mine"] = page(0, 1, {owned});
    t.data["POST /beanpod/shop/13/item/1301/buy"] = R"({"toast_msg": "礼物已送出"})";
    t.openChooser();
    t.m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(t.m.tester), ::testing::IsEmpty());
    // The finder looks for the whole number, so it matches the string given to the text widget
    // even where the drawing is cut short by an ellipsis.
    const auto balance = find::text(number + "小栗");
    if (number[0] != '-') {
      ASSERT_THAT(balance, findsOneWidget());
      // The balance must begin at or after the right edge of the 上新 mark, so that a long number
      // cannot push over the tabs.
      EXPECT_LE(t.m.tester.getRect(find::text("上新")).right, t.m.tester.getRect(balance).left);
    } else {
      EXPECT_THAT(balance, findsNothing());  // no balance button below 1
    }
    // The tab's text has a space on both sides, and the finder needs them to match.
    t.tap(" 礼品店 ");
    t.m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(t.m.tester), ::testing::IsEmpty());
    t.tap("赠送");
    // The request proves that the tap reached the button beside the long price. The message comes
    // from the item's "default_msg" and the context from the shop's "target".
    EXPECT_EQ(t.requests().back(), "POST /beanpod/shop/13/item/1301/buy {msg: 抱抱, context: c2}");
    EXPECT_TRUE(t.m.takeCrashReports().empty());
  }
}

// Every text of the chooser reads on a gift colour near white or near black: the tabs, the
// balance, the count-down, the gift's name with its unit value, its description and message, the
// counts and prices of the cells, and the empty bag's text. A see-through colour (alpha 0, or
// three and four digits read as such) shows the card of the sheet beneath it, light or dark with
// the theme: the texts read on what shows, and the open tab stays apart from the other.
TEST(BeansGiftChooserTable, EveryTextReadsOnANearWhiteNearBlackOrSeeThroughGiftColour) {
  struct Case {
    const char* theme;
    const char* color;
    bool emptyBag;
  };
  // The table comes to 22 cases: five opaque colours, each with and without gadgets in the bag,
  // and six colours with eight, four or three digits, each in both themes.
  std::vector<Case> cases;
  for (const char* color : {"ffe0b2", "fafafa", "ffffff", "000000", "1a1a1a"})
    for (const bool emptyBag : {false, true}) cases.push_back({"light", color, emptyBag});
  for (const char* theme : {"light", "dark"})
    for (const char* color : {"00ffffff", "00000000", "fff", "ffff", "80ffffff", "ff1e2a38"})
      cases.push_back({theme, color, false});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + " " + c.color +
                 (c.emptyBag ? ", empty bag" : ", a time-limited gadget in the bag"));
    BeansGiftChooserCase t;
    t.usePango();
    std::string shop = kGiftShop;
    // The same colour goes to the shop item and to the gadget, so both tabs are checked on it when
    // the bag is not empty.
    shop.replace(shop.find("f4c7a1"), 6, c.color);
    t.data["GET /beanpod/shop/13"] = shop;
    t.data["GET /beanpod/gadget/mine"] =
        c.emptyBag ? page(0, 0, {})
                   : page(0, 1, {gadget("g1", c.color, true, "2030-01-01 00:00:00")});
    // Started directly because openChooser() has no way to pass the theme argument.
    t.m.start("tavlin.internal://" + t.host() + "/beanshop/13", {"--theme", c.theme});
    t.settle();
    t.m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(t.m.tester), ::testing::IsEmpty());
    const auto& tabs = t.m.tester.widget<ui::TabBar>(find::byType<ui::TabBar>());
    EXPECT_NE(tabs.labelColor, tabs.unselectedLabelColor);
    t.tap(" 礼品店 ");
    // Just the six-digit colours can be turned into an expected box colour by adding full alpha:
    // 1a1a1a gives 0xFF1A1A1A. The shorter and longer forms are checked by legibility alone.
    if (std::string_view(c.color).size() == 6) {
      ASSERT_TRUE(t.backgroundIs(0xFF000000 | std::stoul(c.color, nullptr, 16)));
    }
    t.m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(t.m.tester), ::testing::IsEmpty());
  }
}

// Where both tab labels fall back to the readable colour on a pale gift colour, the other tab
// takes it at half opacity: the open one still stands out, and both read.
TEST(BeansGiftChooserTable, TheOpenTabStandsApartOnAPaleGiftColour) {
  struct Case {
    const char* color;
    bool fallsBack;  // white50 does not read there
  };
  const Case cases[] = {
      {"ffe0b2", true}, {"fafafa", true}, {"ffffff", true}, {"5b6abf", false}, {"1a1a1a", false}};
  for (const auto& [color, fallsBack] : cases) {
    SCOPED_TRACE(color);
    BeansGiftChooserCase t;
    std::string shop = kGiftShop;
    shop.replace(shop.find("f4c7a1"), 6, color);
    t.data["GET /beanpod/shop/13"] = shop;
    t.data["GET /beanpod/gadget/mine"] = page(0, 1, {gadget("g1", color)});
    t.openChooser();
    const auto& tabs = t.m.tester.widget<ui::TabBar>(find::byType<ui::TabBar>());
    // Both colours are optional in the tab bar and are dereferenced below, so the test stops here
    // if either is unset.
    ASSERT_TRUE(tabs.labelColor && tabs.unselectedLabelColor);
    const ui::Color sheet(0xFF000000 | std::stoul(color, nullptr, 16));
    // Contrast is measured on what the eye sees, so a translucent label is first blended over the
    // opaque sheet colour; the ratio of its raw value would ignore the alpha.
    const ui::Color open = ui::Color::alphaBlend(*tabs.labelColor, sheet);
    const ui::Color other = ui::Color::alphaBlend(*tabs.unselectedLabelColor, sheet);
    EXPECT_GE(ui::Color::contrastRatio(open, sheet), 1.8);
    EXPECT_GE(ui::Color::contrastRatio(other, sheet), 1.5);
    EXPECT_NE(*tabs.labelColor, *tabs.unselectedLabelColor);
    if (fallsBack) {
      EXPECT_EQ(*tabs.unselectedLabelColor, tabs.labelColor->withOpacity(0.5));
      // With the same colour in both labels, differing in opacity alone, the two blended results
      // must still be 1.5 apart from each other, not merely from the sheet.
      EXPECT_GE(ui::Color::contrastRatio(open, other), 1.5) << "the open tab stands apart";
    } else {
      // On a darker sheet the closed tab keeps the usual half-transparent white of the palette.
      EXPECT_EQ(*tabs.unselectedLabelColor, NMBColors::light().white50);
    }
  }
}

TEST_F(BeansGiftChooser, TheStoreTabBuysTheSelectedItemForTheShopsRecipient) {
  data["GET /beanpod/gadget/mine"] = page(0, 0, {});
  data["POST /beanpod/shop/13/item/1301/buy"] = R"({"toast_msg": "礼物已送出"})";
  openChooser("?source_type=3");
  EXPECT_THAT(find::text("上新"), findsOneWidget());
  // The empty bag leads to the store.
  m.tester.tap(find::textContaining("这里空空如也", true).first());
  settle();
  // The store's selection brings its colour.
  EXPECT_TRUE(backgroundIs(0xFFF4C7A1));
  tap(" 礼品店 ");
  // The store was reached twice, through the empty bag's text and through its tab, yet the log
  // holds a single entry.
  EXPECT_EQ(logsOf("beanpod_item_list_tab"), std::vector<std::string>{"{tab: store}"});
  EXPECT_EQ(sendButton().label, "赠送");
  EXPECT_EQ(sendButton().price, 120);
  EXPECT_TRUE(sendButton().showPrice);
  tap("赠送");
  // Pairs from the page's query come first, then the message and the context. The recipient is not
  // named in the parameters; the user id appears in the click log below.
  EXPECT_EQ(requests().back(),
            "POST /beanpod/shop/13/item/1301/buy {source_type: 3, msg: 抱抱, context: c2}");
  EXPECT_EQ(logsOf("click_send_gift"),
            std::vector<std::string>{"{user_id: 1000002, source: birthday}"});
  EXPECT_EQ(
      notifications(),
      std::vector<std::string>{
          R"(beansTransactionHandleSuccess {"shop_id":"13","source_type":"3","type":"buy_shop_item"})"});
}

// The store reached before its page was ever built: by a drag across the pages (the tab settles
// as the finger lifts, before the store page's first frame) and by a tap whose animation ends
// within one frame. The sheet takes the store selection's colour and the send button its price.
TEST(BeansGiftChooserTable, TheStoreReachedBeforeItsPageWasBuiltShowsItsSelection) {
  // Each way ends on the store page and is followed by the same checks, so a new route to the tab
  // needs one more entry here.
  const std::vector<std::pair<const char*, std::function<void(BeansGiftChooserCase&)>>> ways = {
      {"a drag across the pages",
       [](BeansGiftChooserCase& t) {
         // A drag of 300 carries the pages beyond the middle of their 390-point width, so letting
         // go settles on the store and not back on the bag.
         t.m.tester.drag(find::byType<ui::TabBarView>(), ui::Offset{-300, 0});
         t.settle();
       }},
      {"a drag of the whole page width",
       [](BeansGiftChooserCase& t) {
         t.m.tester.drag(find::byType<ui::TabBarView>(), ui::Offset{-390, 0});
         t.settle();
       }},
      {"a jump of the pages, as a search that scrolls the lists makes",
       [](BeansGiftChooserCase& t) {
         // The first Scrollable inside the TabBarView is the one that moves between pages; the
         // lists inside the pages come after it.
         auto& pages = t.m.tester.state<ui::ScrollableState>(
             find::descendant(find::byType<ui::TabBarView>(), find::byType<ui::Scrollable>())
                 .first());
         pages.position().jumpTo(pages.position().maxScrollExtent());
         t.settle();
       }},
      {"a fling",
       [](BeansGiftChooserCase& t) {
         t.m.tester.fling(find::byType<ui::TabBarView>(), ui::Offset{-200, 0}, 3000);
         t.settle();
       }},
      {"a tap whose animation ends in one frame",
       [](BeansGiftChooserCase& t) {
         t.m.tester.tap(find::text(" 礼品店 "));
         // A single pump of one second steps over the whole tab animation, so no frame in between
         // builds the store page early.
         t.m.tester.pump(runtime::seconds(1));
         t.settle();
       }},
  };
  for (const auto& [name, reach] : ways) {
    SCOPED_TRACE(name);
    BeansGiftChooserCase t;
    t.data["GET /beanpod/gadget/mine"] = page(0, 0, {});
    t.openChooser();
    // With an empty bag nothing is selected and the sheet has this colour. Checking it first shows
    // that the store's colour below comes from the change of tab.
    ASSERT_TRUE(t.backgroundIs(0xFF93B0C9));
    reach(t);
    EXPECT_EQ(t.m.tester.widget<ui::TabBar>(find::byType<ui::TabBar>()).controller->index(), 1);
    EXPECT_TRUE(t.backgroundIs(0xFFF4C7A1));
    EXPECT_EQ(t.sendButton().price, 120);
    EXPECT_EQ(t.sendButton().label, "赠送");
    EXPECT_TRUE(t.sendButton().enabled);
  }
}

TEST_F(BeansGiftChooser, TheSendButtonIsBusyWhileTheSendRunsAndComesBackAfterAFailure) {
  data["GET /beanpod/gadget/mine"] =
      page(0, 1, {gadget("g1", "ffe0b2", true, "2030-01-01 00:00:00")});
  errors["POST /beanpod/gadget/g1/send"] = R"({"msg": "x", "localized_message": "服务器开小差了"})";
  openChooser();
  // Set after opening, since holding earlier would also stop the shop and the bag from loading.
  m.host.hold("doRequest");
  tap("送出去");
  EXPECT_FALSE(sendButton().enabled);
  m.tester.tap(find::text("送出去"), false);  // a second tap while busy sends nothing more
  settle();
  ASSERT_EQ(m.host.heldCount(), 1u);
  // The gadget has an expiry time, which adds is_time_limited: true; a gadget without one is sent
  // without that pair.
  EXPECT_EQ(m.host.heldCall(0).arguments["params"].toString(),
            "{msg: 送你g1, context: c2, is_time_limited: true}");
  // Released without a reply of its own, the call ends in the failure registered in errors above.
  m.host.release(0);
  settle();
  EXPECT_TRUE(sendButton().enabled);
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.info"});
  // After a failure the chooser stays open so that the user can try again; a successful send
  // closes it.
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
}

TEST_F(BeansGiftChooser, AnEmptyStoreSelectsNothingAndCannotSend) {
  // This shop also lacks "category_name" and "target", yet its tab is still found under the same
  // label, so the page must open without those keys.
  data["GET /beanpod/shop/13"] =
      R"({"shop": {"id": "13", "action_name": "赠送", "show_backpack": true, "item_list": []}, "beans_count": 0})";
  data["GET /beanpod/gadget/mine"] = page(0, 0, {});
  openChooser();
  EXPECT_THAT(find::textContaining("小栗"), findsNothing());  // no beans button below 1
  tap(" 礼品店 ");
  EXPECT_FALSE(sendButton().enabled);
  m.tester.tap(find::byType<ClickActionWidget>());
  settle();
  EXPECT_EQ(requests().size(), 2u);
}

TEST_F(BeansGiftChooser, TheBeansButtonClosesABagSendAndOpensTheBackpackOtherwise) {
  data["GET /beanpod/gadget/mine"] = page(0, 0, {});
  openChooser("?source_type=16");
  // Opened with source_type 16, the button closes the page and routes nowhere, which the two
  // checks on the host calls tell apart.
  tap("1280小栗");
  EXPECT_EQ(logsOf("click_my_beanpod"), std::vector<std::string>{"{source: item_list}"});
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
  EXPECT_TRUE(m.host.callsTo("URLRouter.routeURL").empty());
}

class BeansSendGift : public testing::BeansAlertTest {
 protected:
  // The shop address in the profile has a query of its own, from=profile. It is the origin of the
  // from pair in the requests and events further down, which the prompt's own URL never contains.
  BeansSendGift() {
    data["GET /user/1000002"] =
        R"({"id": "1000002", "name": "小红", "reg_year": 5,
            "gadget_beanshop": {"id": "13", "uri": "tavlin.internal://)" +
        host() + R"(/beanshop/13?from=profile"}})";
    data["GET /beanpod/shop/13"] = kGiftShop;
    data["GET /beanpod/gadget/mine"] = page(0, 1, {gadget("g1", "ffe0b2")});
    data["POST /beanpod/gadget/g1/send"] = R"({"toast_msg": "已送出"})";
  }
  void openPrompt(const std::string& query) {
    open("tavlin.internal://" + host() + "/mine/beans/send_gift" + query);
  }
  // An empty id stands for nobody signed in. The user is returned as JSON text, and the handler
  // keeps its own copy, so it stays valid after this method returns. A later call replaces the
  // answer for the next read.
  void signedInAs(const char* id) {
    const std::string user = std::string(R"({"id": ")") + id + R"("})";
    m.host.respond("user.getCurrentUser", [user](const channels::MethodCall&) {
      return host::HostReply::success(channels::Value(user));
    });
  }
};

struct PromptCase {
  const char* name;
  const char* user;
  const char* sourceType;
  // An empty list means that no greeting may appear at all, not that the texts are left unchecked.
  std::vector<const char*> shown;
  bool button;
};

class BeansSendGiftPrompt : public BeansSendGift,
                            public ::testing::WithParamInterface<PromptCase> {};

TEST_P(BeansSendGiftPrompt, ShowsTheOccasionForAnotherUserAndThanksTheRecipient) {
  const auto& c = GetParam();
  signedInAs(c.user);
  openPrompt(std::string("?user_id=1000002&source_type=") + c.sourceType);
  for (const char* text : c.shown) EXPECT_THAT(find::text(text), findsOneWidget()) << text;
  EXPECT_EQ(find::text(" 送礼物").exists(), c.button);
  EXPECT_THAT(find::text("取消"), findsOneWidget());
  // Joins the three greetings into one check, so that the case with no expected texts fails if a
  // birthday or anniversary greeting slips in.
  EXPECT_EQ(find::text("友邻生日纪念").exists() || find::text("5周年栗龄纪念").exists() ||
                find::textContaining("生日快乐").exists(),
            !c.shown.empty());
}

// The prompt's user_id is 1000002 throughout, so the case signed in under that id is the
// recipient, who is thanked and gets no gift button. The 5 of the anniversary comes from
// "reg_year". The names become part of the test names, where GoogleTest accepts letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Occasions, BeansSendGiftPrompt,
    ::testing::Values(PromptCase{"birthday_for_another",
                                 "1000001",
                                 "2",
                                 {"友邻生日纪念", "送个礼物给小红以表心意"},
                                 true},
                      PromptCase{"birthday_of_the_user",
                                 "1000002",
                                 "2",
                                 {"生日快乐！小红", "感谢有你，一路相坊"},
                                 false},
                      PromptCase{"anniversary", "1000001", "3", {"5周年栗龄纪念"}, true},
                      PromptCase{"other_occasion", "1000001", "1", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A long name wraps inside the sheet's 15-point margins.
TEST_F(BeansSendGift, ALongNameInTheGreetingStaysInsideTheMargins) {
  usePango();
  m.tester.setLogicalSize({375, 812});
  std::string name;
  // Twenty times nine characters make a name of 180, far too long for one line of a sheet 375
  // wide.
  for (int i = 0; i < 20; ++i) name += "一个很长很长的名字";
  data["GET /user/1000002"] = R"({"id": "1000002", "name": ")" + name + R"(", "reg_year": 5})";
  signedInAs("1000001");
  openPrompt("?user_id=1000002&source_type=2");
  m.tester.checkLegibility();
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  const auto greeting = find::textContaining(name);
  ASSERT_THAT(greeting, findsOneWidget());
  const ui::Rect rect = m.tester.getRect(greeting);
  EXPECT_GE(rect.left, 15);
  EXPECT_LE(rect.right, 375 - 15);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// Comparing the ids alone would find "" equal to "" and thank the visitor as the recipient; the
// prompt must treat an empty id as no match.
TEST_F(BeansSendGift, ASignedOutUserWhoseRecipientFailedIsNotTheRecipient) {
  // Both ids are empty: the user signed out, the profile read from an empty object.
  signedInAs("");
  data.erase("GET /user/1000002");
  errors["GET /user/1000002"] = R"({"msg": "busy", "localized_message": "稍后再试"})";
  openPrompt("?user_id=1000002&source_type=2");
  EXPECT_THAT(find::text("友邻生日纪念"), findsOneWidget());
  EXPECT_THAT(find::text("感谢有你，一路相坊"), findsNothing());
  EXPECT_THAT(find::text(" 送礼物"), findsOneWidget());
}

TEST_F(BeansSendGift, NobodySignedInOpensTheLoginAndTheNextShowAsksAgain) {
  signedInAs("");
  openPrompt("?user_id=1000002&source_type=2&source_id=7");
  tap(" 送礼物");
  EXPECT_EQ(m.host.callsTo("user.gotoLogin").size(), 1u);
  EXPECT_TRUE(find::text("友邻生日纪念").exists());

  signedInAs("1000001");
  // The count is taken just before the page shows again, so the check holds however many reads
  // opening the prompt needed.
  const auto asked = m.host.callsTo("user.getCurrentUser").size();
  PageLifecycleBinding::onPageShow();
  settle();
  EXPECT_EQ(m.host.callsTo("user.getCurrentUser").size(), asked + 1);
  tap(" 送礼物");
  EXPECT_EQ(m.host.callsTo("user.gotoLogin").size(), 1u);
  // Request 0 is the profile and request 1 the shop. The source pairs are added behind the shop's
  // own from, and user_id stays behind. Login was not called a second time, so the new user was
  // taken.
  EXPECT_EQ(requests()[1], "GET /beanpod/shop/13 {from: profile, source_type: 2, source_id: 7}");
}

// A failed read of the current user is a crash report like every uncaught error; the prompt
// shows as for a signed-out user and asks again when the page shows again.
TEST_F(BeansSendGift, AFailedUserReadIsACrashReportAndThePromptShowsAsSignedOut) {
  m.host.respond("user.getCurrentUser", [](const channels::MethodCall&) {
    return host::HostReply::error("E", "no user");
  });
  openPrompt("?user_id=1000002&source_type=2");
  EXPECT_THAT(find::text("友邻生日纪念"), findsOneWidget());
  const auto reports = m.takeCrashReports();
  // Taking the reports also empties the list: the read after the page shows again fails once more,
  // and the last check finds one report, not two.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].arguments["type"].asString(), "PlatformException");
  tap(" 送礼物");
  EXPECT_EQ(m.host.callsTo("user.gotoLogin").size(), 1u);
  const auto asked = m.host.callsTo("user.getCurrentUser").size();
  PageLifecycleBinding::onPageShow();
  settle();
  EXPECT_EQ(m.host.callsTo("user.getCurrentUser").size(), asked + 1);
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
}

TEST_F(BeansSendGift, TheShopUrlGainsOnlyTheSourcePairsThePromptHas) {
  struct Case {
    const char* shop;
    runtime::QueryParameters query;
    const char* url;
  };
  // The cases cover the joining sign, "?" for a bare address and "&" for one with a query, the
  // dropping of user_id, and the escaping of values: a&b=c becomes a%26b%3Dc, since a bare & would
  // split it into two pairs. An empty address still yields the query alone.
  const Case cases[] = {
      {"tavlin.internal://h/beanshop/13",
       {{"source_type", "2"}, {"source_id", "9"}},
       "tavlin.internal://h/beanshop/13?source_type=2&source_id=9"},
      {"tavlin.internal://h/beanshop/13?a=1",
       {{"source_type", "2"}},
       "tavlin.internal://h/beanshop/13?a=1&source_type=2"},
      {"tavlin.internal://h/beanshop/13", {{"user_id", "5"}}, "tavlin.internal://h/beanshop/13"},
      {"tavlin.internal://h/beanshop/13",
       {{"source_id", "a&b=c"}},
       "tavlin.internal://h/beanshop/13?source_id=a%26b%3Dc"},
      {"", {{"source_type", "3"}}, "?source_type=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(BeansSendGiftAlertContent::shopUrl(c.shop, c.query), c.url);
  }
}

// Follows the source pairs the whole way: from the prompt's URL through the shop address into the
// chooser, and from there into the send request and the event.
TEST_F(BeansSendGift, FromThePromptUrlToTheGadgetSendAndItsEvent) {
  openPrompt("?user_id=1000002&source_type=2&source_id=7");
  tap(" 送礼物");
  // The bag tab's title shows that the chooser is open before anything in it is tapped.
  EXPECT_THAT(find::text("我的背包"), findsOneWidget());
  tap("送出去");
  EXPECT_EQ(
      requests().back(),
      "POST /beanpod/gadget/g1/send {from: profile, source_type: 2, source_id: 7, msg: 送你g1, "
      "context: c2}");
  EXPECT_EQ(
      notifications(),
      std::vector<std::string>{
          R"(beansTransactionHandleSuccess {"type":"send_gadget","from":"profile","source_type":"2","source_id":"7","gadget_id":"g1"})"});
  // The log turns source_type 2 into birthday, and its from says bag, the tab the gadget came
  // from, not the profile of the shop address.
  EXPECT_EQ(logsOf("published_send_gift"),
            std::vector<std::string>{"{product_id: g1, package_id: null, source: birthday, from: "
                                     "bag, is_limited_edition: false}"});
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

}  // namespace
}  // namespace app
