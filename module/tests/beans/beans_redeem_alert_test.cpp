// The redeem sheet opened by URL against the scriptable host on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "module/pages/beans/nmb_redeem_gadget_page.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "module/tests/beans/beans_manager_testing.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "platform/ui/rendering/render_paragraph.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsOneWidget;

// Drives the redeem sheet from its URL to its requests, toasts, host event and close. Each test
// stores scripted replies in `data` or `errors` under a "METHOD path" key before opening, because
// the sheet asks for its content as it opens. The fixture starts the module on a plain page once
// and routes the sheet over it, so several openings can follow each other within one test. The
// checks then read the built widgets, their laid-out rectangles and the calls the host recorded.
// An entry's `amount` is what the user holds and `wanted` what the exchange takes, shown as
// "amount/wanted".
struct Cost {
  int amount;
  int wanted;
  bool defined = true;
};

// What redeeming "r1" takes; `costs` none: no "exchange_cost".
std::string info(const std::optional<std::vector<Cost>>& costs, const std::string& extra = "") {
  // Stays empty when `costs` has no value, so the reply lacks the key; an empty vector would still
  // write "exchange_cost": [].
  std::string cost;
  if (costs) {
    std::string list;
    int n = 0;
    for (const Cost& c : *costs) {
      // Counts entries without a definition too, so the names follow the position in the vector:
      // the first is 材料1, the third 材料3.
      ++n;
      const std::string definition =
          c.defined ? R"("gadget": {"id": "c)" + std::to_string(n) + R"(", "name": "材料)" +
                          std::to_string(n) +
                          R"(", "picture_url": "https://img.nimbo.test/beans/flower.png"}, )"
                    : "";
      list += std::string(list.empty() ? "" : ",") + "{" + definition + R"("amount": )" +
              std::to_string(c.amount) + R"(, "wanted": )" + std::to_string(c.wanted) + "}";
    }
    cost = R"(, "exchange_cost": [)" + list + "]";
  }
  // The costs go inside the "gadget" object, while `extra` lands beside "beans_count" at the top
  // level and must start with its own comma.
  return R"({"gadget": {"id": "r1", "name": "星空灯", "description": "点亮夜空",
             "picture_url": "https://img.nimbo.test/beans/medal.png")" +
         cost + R"(}, "action_name": "兑换", "title": "兑换小东西", "beans_count": 66)" + extra +
         "}";
}

class BeansRedeemAlert : public testing::BeansAlertTest {
 protected:
  // The minimum height is reset through a static call and not through the fixture, so it is
  // cleared at both ends: a height left by an earlier test does not shape this one's layout, nor
  // this one's the next.
  BeansRedeemAlert() { testing::BeansManagerTesting::resetAlertContentMinHeight(); }
  ~BeansRedeemAlert() override { testing::BeansManagerTesting::resetAlertContentMinHeight(); }

  // Over a page of the module, so that a close pops the sheet inside the module and the test
  // can open another one.
  void openRedeem(const std::string& rest = "r1?source=bag") {
    // A second opening in the same test routes over the running module instead of starting it
    // again.
    if (!started_) m.start("tavlin://" + host() + "/quilla/page1");
    started_ = true;
    (void)URLRouter::routeURL("tavlin.internal://" + host() + "/redeem_gadget/" + rest, true);
    settle();
  }
  void close() {
    URLRouter::closePage();
    settle();
  }
  // Two routes are the page underneath and the sheet on top of it.
  bool sheetShown() { return m.routes().size() == 2; }
  bool started_ = false;
  const NMBCommonButton& exchangeButton() {
    return m.tester.widget<NMBCommonButton>(find::byType<NMBCommonButton>());
  }
  const NMBAlertAction& exchangeAction() {
    return m.tester.widget<NMBAlertAction>(find::byType<NMBAlertAction>());
  }
  // Dereferences the text's colour, so it fits only texts whose style sets one.
  ui::Color colorOf(const std::string& text) {
    return *m.tester.widget<ui::Text>(find::text(text)).style->color;
  }
};

// The first entry is one short (2 of 3) and the second exactly met (5 of 5), so a single short
// entry is enough to disable the exchange.
TEST_F(BeansRedeemAlert, ARequirementShortOfItsCountDisablesTheExchange) {
  data["GET /beanpod/gadget/r1/redeemable"] = info(std::vector<Cost>{{2, 3}, {5, 5}});
  openRedeem();
  EXPECT_EQ(requests(),
            std::vector<std::string>{"GET /beanpod/gadget/r1/redeemable {source: bag}"});
  for (const char* text :
       {"兑换小东西", "星空灯", "点亮夜空", "兑换需要的东西", "材料1", "材料2", "取消", "兑换"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT(find::text(text), findsOneWidget());
  }
  // The short count is drawn in red and the met one in the neutral colour, so the user sees which
  // entry blocks.
  EXPECT_EQ(colorOf("2/3"), NMBColors::light().redDeep);
  EXPECT_EQ(colorOf("5/5"), NMBColors::light().neutral1);
  EXPECT_FALSE(exchangeButton().isEnable);
  EXPECT_FALSE(exchangeAction().enabled);
  m.tester.tap(find::text("兑换"), false);  // a disabled button takes no pointer
  settle();
  // Still just the GET from the opening: the tap sent no POST.
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// A gadget that needs many things: only the rows near the screen are built, the last once the
// list is scrolled to its end; the exchange still counts every entry.
TEST_F(BeansRedeemAlert, ALongListOfRequirementsBuildsTheRowsOnScreenOnly) {
  // Each entry is met with 1 of 1, so the button may be enabled although most rows are not built.
  data["GET /beanpod/gadget/r1/redeemable"] = info(std::vector<Cost>(2000, Cost{1, 1}));
  openRedeem();
  EXPECT_TRUE(find::text("材料1").exists());
  EXPECT_FALSE(find::text("材料2000").exists());
  // Each built row shows one "1/1", so this counts the built rows: a screenful, far from 2000.
  EXPECT_LT(find::text("1/1").count(), 40u);
  EXPECT_TRUE(exchangeButton().isEnable);
  auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().last());
  // The extent is read again in each round, as it can change while further rows are built. The
  // limit of 100 rounds makes a list that never reaches its end fail the check below instead of
  // hanging.
  for (int i = 0; i < 100 && !find::text("材料2000").exists(); ++i) {
    list.position().jumpTo(list.position().maxScrollExtent());
    m.pump();
  }
  EXPECT_TRUE(find::text("材料2000").exists());
}

// What a server could send: a name past three lines ends in an ellipsis, and a 19-digit or
// negative count keeps to its share of the row instead of crushing the name to nothing.
TEST_F(BeansRedeemAlert, LongNamesAndNineteenDigitCountsStayInsideTheirRows) {
  usePango();
  constexpr std::int64_t kBig = INT64_MAX;
  // One repeat is 13 bytes (four characters of three bytes and a space), so the loop stops at 47
  // repeats, 611 bytes, with a space to break at after each word.
  std::string spaced;
  while (spaced.size() < 600) spaced += "纪念徽章 ";
  // A name that can break at spaces, one with a run of 200 letters that offers no space, then the
  // largest count and its negative. Negating INT64_MAX is well defined and adds a minus sign to
  // the 19 digits.
  const struct {
    std::string name;
    std::int64_t amount, wanted;
  } cases[] = {{spaced, 1, 3},
               {"纪念徽章" + std::string(200, 'W'), 1, 3},
               {"纪念徽章", kBig, kBig},
               {"纪念徽章", -kBig, -kBig}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 24) + " " + std::to_string(c.amount));
    // Written out instead of built by info(), whose Cost holds plain ints and whose entry names
    // are fixed.
    data["GET /beanpod/gadget/r1/redeemable"] =
        R"({"gadget": {"id": "r1", "name": "星空灯", "description": "点亮夜空",
            "picture_url": "https://img.nimbo.test/beans/medal.png", "exchange_cost": [
            {"gadget": {"id": "c1", "name": ")" +
        c.name + R"(", "picture_url": "https://img.nimbo.test/beans/flower.png"},
             "amount": )" +
        std::to_string(c.amount) + R"(, "wanted": )" + std::to_string(c.wanted) +
        R"(}]}, "action_name": "兑换", "title": "兑换小东西", "beans_count": 66})";
    openRedeem();
    // Without the sheet the checks below would look at the page underneath and prove nothing about
    // the rows.
    ASSERT_TRUE(sheetShown());
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    close();
  }
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// The slash between the id and the query does not become part of the id, and both query parameters
// travel on to the POST.
TEST_F(BeansRedeemAlert, MetRequirementsPostTheRedeemWithTheQueryAndClose) {
  data["GET /beanpod/gadget/r1/redeemable"] = info(std::vector<Cost>{{3, 3}});
  data["POST /beanpod/gadget/r1/redeem"] = R"({"toast_msg": "兑换成功"})";
  openRedeem("r1/?source=bag&feature_name=lamp");
  EXPECT_TRUE(exchangeButton().isEnable);
  EXPECT_TRUE(exchangeAction().enabled);
  tap("兑换");
  EXPECT_EQ(requests().back(), "POST /beanpod/gadget/r1/redeem {source: bag, feature_name: lamp}");
  // The host event puts the id from the path first, then the query parameters in their order, then
  // the type.
  EXPECT_EQ(
      notifications(),
      std::vector<std::string>{
          R"(beansTransactionHandleSuccess {"gadget_id":"r1","source":"bag","feature_name":"lamp","type":"redeem_gadget"})"});
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.success"});
  // Nothing here calls close(): a successful redeem closes the sheet by itself.
  EXPECT_FALSE(sheetShown());
}

TEST_F(BeansRedeemAlert, NoRequirementsAreMetAndAnEntryWithoutDefinitionStillCounts) {
  data["GET /beanpod/gadget/r1/redeemable"] = info(std::nullopt);
  openRedeem();
  EXPECT_THAT(find::text("兑换需要的东西"), findsOneWidget());
  // A row would show its count with a slash, so no slash means no rows under the heading.
  EXPECT_THAT(find::textContaining("/"), findsNothing());
  EXPECT_TRUE(exchangeButton().isEnable);
  close();

  // Holding 4 of 3 meets the first entry, so only the second, which has no gadget but still lacks
  // 1, can disable the button.
  data["GET /beanpod/gadget/r1/redeemable"] = info(std::vector<Cost>{{4, 3}, {0, 1, false}});
  openRedeem();
  EXPECT_THAT(find::text("0/1"), findsOneWidget());
  EXPECT_FALSE(exchangeButton().isEnable);
  EXPECT_TRUE(m.takeCrashReports().empty());
}

// The laid-out button of a short caption: at least 120 wide on screens narrower than 334, at
// least 167 otherwise, and never wider than its half of the action bar leaves (15 from its
// right edge).
TEST_F(BeansRedeemAlert, TheButtonsMinimumWidthFollowsTheScreen) {
  // At 334 the half leaves 334 / 2 - 15 = 152, so the minimum of 167 is cut to 152. At 375 it
  // leaves 172.5 and the 167 fits; at 333.5 the smaller minimum of 120 still applies.
  const std::pair<double, double> screens[] = {
      {320, 120}, {333.5, 120}, {334, 334.0 / 2 - 15}, {375, 167}, {390, 167}};
  for (const auto& [width, laidOut] : screens) {
    SCOPED_TRACE(width);
    // The constructor resets the height once per test, but here each screen size needs a fresh
    // one.
    testing::BeansManagerTesting::resetAlertContentMinHeight();
    m.tester.setLogicalSize({width, 700});
    data["GET /beanpod/gadget/r1/redeemable"] = info(std::vector<Cost>{{1, 1}});
    openRedeem();
    const ui::Rect button = m.tester.getRect(find::byType<NMBCommonButton>());
    EXPECT_DOUBLE_EQ(button.width(), laidOut);
    EXPECT_DOUBLE_EQ(button.right, width - 15);
    close();
  }
}

// A caption of 7, 12 or 40 characters: one line inside the button, ending in an ellipsis where
// it is too long, the button inside the sheet; a tap on it redeems.
TEST_F(BeansRedeemAlert, ALongCaptionEndsInAnEllipsisInsideTheButton) {
  usePango();
  for (const std::string& caption :
       {std::string("立即兑换小东西"), std::string("立即兑换这个好看的小东西"),
        std::string(
            "立即兑换这个好看的小东西，把它放进你的背包里，送给你最重要的朋友，祝福他们快乐吧")}) {
    SCOPED_TRACE(caption);
    std::string reply = info(std::vector<Cost>{{3, 3}});
    const std::string shortCaption = R"("action_name": "兑换")";
    // Searches for the key together with its value, because 兑换 alone also begins the sheet's
    // title.
    reply.replace(reply.find(shortCaption), shortCaption.size(),
                  R"("action_name": ")" + caption + R"(")");
    data["GET /beanpod/gadget/r1/redeemable"] = reply;
    data["POST /beanpod/gadget/r1/redeem"] = R"({"toast_msg": "兑换成功"})";
    openRedeem();
    const auto title = find::text(caption);
    ASSERT_THAT(title, findsOneWidget());
    const ui::Rect button = m.tester.getRect(find::byType<NMBCommonButton>());
    // The right edge may reach 390 - 15 = 375; the 1e-6 absorbs floating-point rounding.
    EXPECT_LE(button.right, 390.0 - 15 + 1e-6);
    EXPECT_GE(m.tester.getRect(title).left, button.left);
    EXPECT_LE(m.tester.getRect(title).right, button.right);
    // Even the caption of 7 characters is expected to be cut here.
    EXPECT_TRUE(dynamic_cast<ui::RenderParagraph&>(m.tester.renderObject(title)).didOverflow());
    m.tester.checkLegibility();
    EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
    tap(caption);
    EXPECT_EQ(requests().back(), "POST /beanpod/gadget/r1/redeem {source: bag}");
    EXPECT_FALSE(sheetShown());
  }
}

TEST_F(BeansRedeemAlert, AnswersWithoutAGadgetOrWithAnErrorShowNoContent) {
  data["GET /beanpod/gadget/r1/redeemable"] = R"({"title": "兑换小东西", "beans_count": 3})";
  openRedeem();
  // The cancel button is missing too, so the whole content is absent and not just the gadget's
  // part.
  EXPECT_THAT(find::text("取消"), findsNothing());
  EXPECT_THAT(find::text("兑换小东西"), findsNothing());
  close();

  // Removes the successful reply, which leaves the error as the one answer registered for the
  // request.
  data.clear();
  errors["GET /beanpod/gadget/r1/redeemable"] = R"({"msg": "x", "localized_message": "不能兑换"})";
  openRedeem();
  EXPECT_EQ(toasts(), std::vector<std::string>{"toast.info"});
  EXPECT_THAT(find::text("取消"), findsNothing());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansRedeemAlert, AReplyAfterTheCloseChangesNothing) {
  data["GET /beanpod/gadget/r1/redeemable"] = info(std::vector<Cost>{{3, 3}});
  // Set before the opening, so the sheet's first request is the one kept waiting.
  m.host.hold("doRequest");
  openRedeem();
  // Proves that a reply is really pending; otherwise the rest would pass without testing a late
  // answer.
  ASSERT_EQ(m.host.heldCount(), 1u);
  close();
  m.host.releaseAll();
  settle();
  EXPECT_THAT(find::text("星空灯"), findsNothing());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

TEST_F(BeansRedeemAlert, AnIdIsOneSegmentOfTheRequest) {
  // The %2F decodes to a slash within the parameter's value and does not reach the path, which
  // keeps a_1 as its segment.
  openRedeem("a_1?x=%2F..");
  EXPECT_EQ(requests(), std::vector<std::string>{"GET /beanpod/gadget/a_1/redeemable {x: /..}"});
  // No reply is scripted for this id, so any reports are dropped unchecked: the test is about the
  // request alone.
  m.takeCrashReports();
}

}  // namespace
}  // namespace app
