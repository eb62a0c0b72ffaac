// The backpack page opened by its URL against the scriptable host on the virtual clock: the
// host's beans answers, paging, reloads, the notice for users without beans, the empty state,
// the floating recycling entry and its links.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "module/pages/beans/beans_gadget_mine_page.hpp"
#include "module/pages/beans/beans_gadget_shop_item_alert_page.hpp"
#include "module/pages/beans/beans_shop_item_cell.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/screen_problem_texts.hpp"
#include "module/tests/beans/beans_alert_fixture.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

namespace find = ui::testing::find;
using ui::testing::findsNothing;
using ui::testing::findsNWidgets;
using ui::testing::findsOneWidget;
using ui::testing::findsWidgets;

// One backpack entry named "物" plus its id, so tests can find a gadget by its number. Left empty,
// `expire` gives a gadget without a time limit.
std::string gadgetJson(int id, const std::string& expire = "") {
  const std::string n = std::to_string(id);
  return R"({"gadget": {"id": ")" + n + R"(", "name": "物)" + n +
         R"(", "picture_url": "https://img.nimbo.test/beans/bear.png"}, "amount": 1, "expire_time": ")" +
         expire + R"("})";
}

// A backpack page of `n` gadgets numbered from `first`, labelled with `start`.
std::string pageJson(std::int64_t start, std::int64_t total, int n, int first,
                     std::int64_t beans = 100, std::int64_t value = 20) {
  // The reply labels itself with `start`, `count` and `total`, and the page relies on these labels
  // to accept a reply and to decide whether more follows. The card's large number is `beans` plus
  // `value`, 100 + 20 = 120 by default. With `n` at 0 the list is empty.
  std::string items;
  for (int i = 0; i < n; ++i) items += (i ? "," : "") + gadgetJson(first + i);
  return R"({"items": [)" + items + R"(], "beans_count": )" + std::to_string(beans) +
         R"(, "gadget_value": )" + std::to_string(value) + R"(, "start": )" +
         std::to_string(start) + R"(, "count": )" + std::to_string(n) + R"(, "total": )" +
         std::to_string(total) +
         R"(, "recycle_url": "https://m.nimbo.test/recycle", "tips_url": "https://m.nimbo.test/help"})";
}

// Serves both as the key into `data` and `errors` and as the prefix by which `pageRequests` picks
// out the page's own requests.
const std::string kMine = "GET /beanpod/gadget/mine";

class BeansGadgetMine : public testing::BeansAlertTest {
 protected:
  // The responders read `enabledAnswer` and `countAnswer` when the page asks, so a test can still
  // change them until it opens the page.
  BeansGadgetMine() {
    // The binding is static and would carry observers from one test into the next. It is reset
    // here and again in the destructor, which keeps the observer count in the closing test
    // meaningful.
    PageLifecycleBinding::resetForTesting();
    m.host.respond("beans.getUserBeansEnable", [this](const channels::MethodCall&) {
      return host::HostReply::success(enabledAnswer);
    });
    m.host.respond("beans.getUserConvertedBeansCount", [this](const channels::MethodCall&) {
      return host::HostReply::success(countAnswer);
    });
    m.host.replyValue("URLRouter.routeURL", channels::Value(true));
  }
  ~BeansGadgetMine() override { PageLifecycleBinding::resetForTesting(); }

  void openPage() { open("tavlin://" + host() + "/mine/beans/gadget_mine"); }

  // The number shown large on the card.
  static ui::testing::Finder total(const std::string& number) {
    // The number is one child span among several within a single text, so it can't be matched as a
    // text of its own. Only direct children of the outer span are compared, and the match must be
    // exact: "3" does not match "13".
    return find::byWidgetPredicate([number](const ui::Widget& w) {
      auto* text = dynamic_cast<const ui::Text*>(&w);
      auto* span = text ? dynamic_cast<const ui::TextSpan*>(text->textSpan.get()) : nullptr;
      if (!span) return false;
      return std::any_of(span->children.begin(), span->children.end(), [&](const auto& child) {
        auto* part = dynamic_cast<const ui::TextSpan*>(child.get());
        return part && part->text == number;
      });
    });
  }

  // Both must be set before the page opens. A null value stands for a host that has no answer.
  channels::Value enabledAnswer = channels::Value(true);
  channels::Value countAnswer = channels::Value(std::int64_t{7});

  // Cuts off the method, the path and the space after them, leaving just the parameters, as in
  // "{start: 0, count: 20}". Requests to other paths are left out.
  std::vector<std::string> pageRequests() const {
    std::vector<std::string> out;
    for (const auto& r : requests()) {
      // `rfind` with position 0 can match only at the very start, which makes it a prefix test.
      if (r.rfind(kMine, 0) == 0) out.push_back(r.substr(kMine.size() + 1));
    }
    return out;
  }
  // The totals the page has told the host, in the order sent.
  std::vector<std::string> reportedTotals() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("beans.updateUserConvertedBeansCount")) {
      out.push_back(call.arguments.toString());
    }
    return out;
  }
  std::size_t cells() { return find::byType<BeansShopItemCell>().evaluate().size(); }

  // Works only while the grid is shown: the empty view has no scrollable to find.
  ui::ScrollPosition& grid() {
    return m.tester
        .state<ui::ScrollableState>(
            find::descendant(find::byType<BeansGadgetMinePage>(), find::byType<ui::Scrollable>()))
        .position();
  }
  // To the end of the grid, where the footer starts the next load by itself.
  void scrollToEnd() {
    // Goes near the end first and reads the extent again after a frame, since laying out the last
    // rows can change it. The lower bound of 0 keeps a short list from being moved to a negative
    // offset.
    grid().jumpTo(std::max(0.0, grid().maxScrollExtent() - 400));
    m.tester.pump();
    grid().jumpTo(grid().maxScrollExtent());
    m.tester.pump();
  }
  // The footer's 300 microseconds, then the reply.
  void afterLoadDelay() {
    // A bare `Duration` counts microseconds, so this is far shorter than the 300 ms the sheets are
    // given to close.
    m.tester.pump(runtime::Duration(300));
    settle();
  }

  // The casts give null for a widget that is not an image or whose image is not an asset, so the
  // predicate can be run over the whole tree.
  static bool isEntrance(const ui::Widget& w) {
    auto* image = dynamic_cast<const ui::Image*>(&w);
    auto* asset = image ? dynamic_cast<const ui::AssetImage*>(image->image.get()) : nullptr;
    return asset && asset->name() == "assets/images/ic_recycling_entrance.png";
  }
  ui::Rect entrance() { return m.tester.getRect(find::byWidgetPredicate(isEntrance)); }
};

TEST_F(BeansGadgetMine, LoadsOnceTheHostHasAnsweredAndReportsEachNewTotalOnce) {
  // Two calls are held so that each stage can be looked at separately: before the host's count,
  // between the count and the reply, and after the reply.
  m.host.hold("beans.getUserConvertedBeansCount");
  m.host.hold("doRequest");
  data[kMine] = pageJson(0, 2, 2, 1, 3, 10);
  openPage();
  EXPECT_TRUE(pageRequests().empty());
  // Until the host has answered, the card shows 0 and nothing is requested.
  EXPECT_THAT(total("0"), findsOneWidget());

  m.host.release(0);  // the count
  settle();
  // The page request goes out only after the host's count has arrived, and it is now the one held
  // call.
  ASSERT_EQ(pageRequests().size(), 1u);
  EXPECT_THAT(total("7"), findsOneWidget());  // the host's count, until a reply
  EXPECT_THAT(find::byType<BeansShopItemCell>(), findsNothing());
  // Ending the hold lets later requests through at once, but the call already held still has to be
  // released by hand.
  m.host.hold("doRequest", false);
  m.host.release(0);
  settle();
  EXPECT_EQ(pageRequests(), std::vector<std::string>{"{start: 0, count: 20}"});
  EXPECT_THAT(total("13"), findsOneWidget());  // 3 + 10
  EXPECT_THAT(find::textContaining("小栗 3 ", true), findsWidgets());
  EXPECT_THAT(find::text("小东西价值 10"), findsOneWidget());
  EXPECT_EQ(cells(), 2u);
  // The host's own 7 is not reported back; only the total computed from a reply is.
  EXPECT_EQ(reportedTotals(), std::vector<std::string>{"{convertedBeansCount: 13}"});

  // A reload with the same total reports nothing; a changed one reports once more.
  bus().sendEvent("beansTransactionHandleSuccess");
  settle();
  data[kMine] = pageJson(0, 2, 2, 1, 5, 10);
  bus().sendEvent("beansTransactionHandleSuccess");
  settle();
  // One opening and two reloads make three requests but only two reports: 3 + 10 = 13 twice in a
  // row, then 5 + 10 = 15.
  EXPECT_EQ(pageRequests().size(), 3u);
  EXPECT_EQ(reportedTotals(),
            (std::vector<std::string>{"{convertedBeansCount: 13}", "{convertedBeansCount: 15}"}));
}

// First pages of 3 of 9 gadgets leave the grid's end in view: each next page is asked for by
// itself until the list is complete; a page that fails is not asked again by itself.
TEST_F(BeansGadgetMine, ShortPagesLoadOnByThemselvesButAFailedOneIsNotAskedAgain) {
  // The second round reloads the page left open by the first, so calls are cleared at the top of
  // each round and the request lists start afresh.
  for (const bool secondFails : {false, true}) {
    SCOPED_TRACE(secondFails ? "the second page fails" : "every page comes");
    m.host.clearCalls();
    // Keyed by the offset asked for, because the pages follow one another without the test
    // stepping in to swap a single reply. Each offset is the previous start plus its count: 0 + 3
    // = 3, 3 + 3 = 6, and 6 + 3 = 9 meets the total.
    std::map<std::string, std::string> pages = {
        {"0", pageJson(0, 9, 3, 1)}, {"3", pageJson(3, 9, 3, 4)}, {"6", pageJson(6, 9, 3, 7)}};
    // An offset missing from the map is answered with an error.
    if (secondFails) pages.erase("3");
    m.host.respond("doRequest", [&pages](const channels::MethodCall& call) {
      const auto it = pages.find(call.arguments["params"]["start"].toString());
      return it == pages.end() ? reply("error", R"({"msg": "x", "localized_message": "稍后再试"})")
                               : reply("data", it->second);
    });
    if (secondFails) {
      bus().sendEvent("beansTransactionHandleSuccess");  // the page reloads from its start
    } else {
      openPage();
    }
    // Far longer than the footer's delay, so a repeated request for the failed page would have had
    // time to appear.
    m.tester.pump(runtime::seconds(5));
    settle();
    EXPECT_EQ(pageRequests(),
              secondFails
                  ? (std::vector<std::string>{"{start: 0, count: 20}", "{start: 3, count: 20}"})
                  : (std::vector<std::string>{"{start: 0, count: 20}", "{start: 3, count: 20}",
                                              "{start: 6, count: 20}"}));
    // The reload replaced the nine gadgets of the first round with its own three, and the failed
    // page added none.
    EXPECT_EQ(cells(), secondFails ? 3u : 9u);
  }
}

// 19-digit totals stay inside the card: each number is cut with an ellipsis, never past it.
TEST_F(BeansGadgetMine, TheCardKeeps19DigitTotalsInside) {
  usePango();
  // This is 2^62 - 1. Twice that is 9223372036854775806, one below the largest signed 64-bit
  // value, so the sum is as long as it can get without overflowing.
  const std::int64_t half = 4611686018427387903;  // the two add up to a 19-digit total too
  data[kMine] = pageJson(0, 1, 1, 1, half, half);
  openPage();
  m.tester.checkLegibility();
  EXPECT_THAT(testing::takeScreenProblemTexts(m.tester), ::testing::IsEmpty());
  EXPECT_TRUE(m.takeCrashReports().empty());
}

class BeansGadgetMineNotEnabled : public BeansGadgetMine,
                                  public ::testing::WithParamInterface<std::int64_t> {};

// The parameter is the balance in the reply. Opening still loads when the host says beans are not
// enabled, and a balance above 0 then replaces the notice with the gadget section. The gadget
// value of 8 does not count for this: with 0 beans the notice stays.
TEST_P(BeansGadgetMineNotEnabled, SeesTheNoticeUntilAReplyHasABalance) {
  const std::int64_t beans = GetParam();
  enabledAnswer = channels::Value(false);
  data[kMine] = pageJson(0, 1, 1, 1, beans, 8);
  openPage();
  EXPECT_EQ(pageRequests().size(), 1u);  // still loaded
  EXPECT_THAT(find::text(BeansGadgetMinePage::kNoticeText),
              beans > 0 ? findsNothing() : findsOneWidget());
  EXPECT_THAT(find::text("我的小东西 "), beans > 0 ? findsOneWidget() : findsNothing());
  // The card shows the reply's numbers either way.
  EXPECT_THAT(find::text("小东西价值 8"), findsOneWidget());
}

INSTANTIATE_TEST_SUITE_P(Balances, BeansGadgetMineNotEnabled, ::testing::Values(0, 5));

// The next offset is the reply's start plus its count: 0 + 20 = 20, then 20 + 20 = 40. After the
// third page, 40 + 5 reaches the total of 45 and loading ends.
TEST_F(BeansGadgetMine, PagesByTwentyAfterTheFootersDelayAndStopsAtTheTotal) {
  data[kMine] = pageJson(0, 45, 20, 1);
  openPage();
  ASSERT_EQ(pageRequests().size(), 1u);

  // The reply is swapped before scrolling, since reaching the end of the grid is what starts the
  // next request.
  data[kMine] = pageJson(20, 45, 20, 21);
  scrollToEnd();
  // One microsecond short of the footer's delay, so the request must not be out yet.
  m.tester.pump(runtime::Duration(299));
  EXPECT_EQ(pageRequests().size(), 1u);  // microseconds, not milliseconds
  afterLoadDelay();
  ASSERT_EQ(pageRequests().size(), 2u);
  EXPECT_EQ(pageRequests()[1], "{start: 20, count: 20}");

  data[kMine] = pageJson(40, 45, 5, 41);
  scrollToEnd();
  afterLoadDelay();
  ASSERT_EQ(pageRequests().size(), 3u);
  EXPECT_EQ(pageRequests()[2], "{start: 40, count: 20}");
  // 40 + 5 = 45: no more, the footer and further pulls ask nothing.
  scrollToEnd();
  afterLoadDelay();
  // Pulls 80 past the end, which must not start a load either once the list is complete.
  grid().jumpTo(grid().maxScrollExtent() + 80);
  afterLoadDelay();
  EXPECT_EQ(pageRequests().size(), 3u);
  EXPECT_THAT(find::text("物45"), findsOneWidget());
}

TEST_F(BeansGadgetMine, APageWhoseCountIsZeroEndsTheList) {
  data[kMine] = pageJson(0, 45, 20, 1);
  openPage();
  // A page of 20 that says it holds none: asking on from 20 would bring the same gadgets again.
  std::string stuck = pageJson(20, 45, 20, 21);
  // The opening quote in the pattern keeps it from matching inside "beans_count"; 11 is the length
  // of the text being replaced. Only the label changes, so the page still carries its 20 gadgets.
  stuck.replace(stuck.find(R"("count": 20)"), 11, R"("count": 0)");
  data[kMine] = stuck;
  // Several tries, because a list wrongly taken as unfinished would ask for offset 20 again on
  // each of them.
  for (int i = 0; i < 3; ++i) {
    scrollToEnd();
    afterLoadDelay();
  }
  EXPECT_EQ(pageRequests(),
            (std::vector<std::string>{"{start: 0, count: 20}", "{start: 20, count: 20}"}));
  scrollToEnd();
  // The gadgets of that page are still shown; its count of zero only ends the loading.
  EXPECT_THAT(find::text("物40"), findsOneWidget());
}

TEST_F(BeansGadgetMine, AnEventWhileALoadMoreIsOutReloadsAtOnceAndDropsTheOlderReply) {
  data[kMine] = pageJson(0, 45, 20, 1);
  openPage();
  // Held only after the first page has arrived, so the calls caught are the footer's load and then
  // the reload.
  m.host.hold("doRequest");
  scrollToEnd();
  m.tester.pump(runtime::Duration(300));
  ASSERT_EQ(m.host.heldCount(), 1u);

  bus().sendEvent("beansTransactionHandleSuccess");
  m.tester.pump();
  // The reload does not wait for the load that is still out, so two requests are open at the same
  // time.
  ASSERT_EQ(m.host.heldCount(), 2u);
  EXPECT_EQ(m.host.heldCall(1).arguments["params"].toString(), "{start: 0, count: 20}");

  // Index 0 is the oldest held call, here the load for offset 20. Releasing it moves the reload
  // down to index 0, which is why the same index is used again below.
  m.host.release(0, reply("data", pageJson(20, 45, 20, 21)));  // for an older offset
  settle();
  // That reply is well formed, but a newer request has gone out since, so its gadgets must not be
  // added.
  EXPECT_THAT(find::text("物21"), findsNothing());
  m.host.release(0, reply("data", pageJson(0, 3, 3, 101)));
  settle();
  // Exactly three: the reload replaces the old 20 gadgets instead of adding to them.
  EXPECT_EQ(cells(), 3u);
  EXPECT_THAT(find::text("物101"), findsOneWidget());
}

// A reply can be the newest and still be refused. The load must end in that case too, because the
// footer starts nothing while one is open.
TEST_F(BeansGadgetMine, ARejectedLatestReplyEndsTheLoadSoTheFooterCanAskAgain) {
  data[kMine] = pageJson(0, 45, 20, 1);
  openPage();
  // The reply for 20 says it starts at 0: not the page asked for, and nothing is appended.
  data[kMine] = pageJson(0, 45, 20, 1);
  scrollToEnd();
  afterLoadDelay();
  ASSERT_EQ(pageRequests().size(), 2u);
  EXPECT_THAT(find::text("物21"), findsNothing());

  // Had the load stayed open, the footer would never start another one.
  data[kMine] = pageJson(20, 45, 20, 21);
  scrollToEnd();
  afterLoadDelay();
  ASSERT_EQ(pageRequests().size(), 3u);
  // The same offset as before: the refused reply did not move the position on.
  EXPECT_EQ(pageRequests()[2], "{start: 20, count: 20}");
}

// Whether more pages exist is decided anew by each reply. The first one ends the list at 20 of 20;
// the reload raises the total to 25, so offset 20 can be asked for.
TEST_F(BeansGadgetMine, AReloadThatBringsMorePagesLetsAnExhaustedFooterLoadAgain) {
  data[kMine] = pageJson(0, 20, 20, 1);
  openPage();
  scrollToEnd();
  afterLoadDelay();
  EXPECT_EQ(pageRequests().size(), 1u);  // 0 + 20 = 20: no more

  // Back at the top, so that the reload's end is not in view (where it would load on at once).
  grid().jumpTo(0);
  settle();
  data[kMine] = pageJson(0, 25, 20, 1);
  bus().sendEvent("beansTransactionHandleSuccess");
  settle();
  ASSERT_EQ(pageRequests().size(), 2u);
  data[kMine] = pageJson(20, 25, 5, 21);
  scrollToEnd();
  afterLoadDelay();
  ASSERT_EQ(pageRequests().size(), 3u);
  EXPECT_EQ(pageRequests()[2], "{start: 20, count: 20}");
}

TEST_F(BeansGadgetMine, ErrorsToastTheirLocalizedMessageAndKeepTheList) {
  data[kMine] = pageJson(0, 2, 2, 1);
  openPage();
  // Takes the good reply away, leaving the path with only its error.
  data.erase(kMine);
  errors[kMine] = R"({"msg": "busy", "localized_message": "稍后再试"})";
  bus().sendEvent("beansTransactionHandleSuccess");
  settle();
  // A failed reload must not clear what is already on screen.
  EXPECT_EQ(cells(), 2u);
  const auto shown = m.host.callsTo("toast.info");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].arguments.toString().find("稍后再试"), std::string::npos);

  // Without a message, or with one of another kind, nothing is shown and nothing breaks.
  for (const char* error : {R"({"msg": "busy"})", R"({"localized_message": 5})", "[]"}) {
    SCOPED_TRACE(error);
    errors[kMine] = error;
    bus().sendEvent("beansTransactionHandleSuccess");
    settle();
    // The calls add up over the whole test, so the count staying at 1 means that none of these
    // three errors showed a toast.
    EXPECT_EQ(m.host.callsTo("toast.info").size(), 1u);
    EXPECT_EQ(cells(), 2u);
  }
}

TEST_F(BeansGadgetMine, AnUnreadableReplyIsReportedAndEndsTheLoad) {
  data[kMine] = pageJson(0, 45, 20, 1);
  openPage();
  // The entry is a number where an object is needed, so reading the reply fails even though its
  // start matches the request.
  data[kMine] = R"({"items": [1], "start": 20})";
  scrollToEnd();
  afterLoadDelay();
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  data[kMine] = pageJson(20, 45, 20, 21);
  scrollToEnd();
  afterLoadDelay();
  // The first page, the unreadable reply and the repeat for the same offset. The repeat is
  // possible only because the failure closed the load.
  EXPECT_EQ(pageRequests().size(), 3u);
  EXPECT_THAT(find::text("物21"), findsOneWidget());
}

// Having no gadgets is not the same as having no beans enabled: the section title stays above the
// empty text, and the notice is not used.
TEST_F(BeansGadgetMine, AnEmptyBackpackShowsTheEmptyView) {
  data[kMine] = pageJson(0, 0, 0, 1, 0, 0);
  openPage();
  EXPECT_THAT(find::text(BeansGadgetMinePage::kEmptyText), findsOneWidget());
  EXPECT_THAT(find::text("我的小东西 "), findsOneWidget());
  EXPECT_THAT(find::byType<ui::Scrollable>(), findsNothing());
  // A reload finishes without a grid to stop.
  bus().sendEvent("beansTransactionHandleSuccess");
  settle();
  // The event still loads again while the empty view is shown.
  EXPECT_EQ(pageRequests().size(), 2u);
}

TEST_F(BeansGadgetMine, AGadgetWhoseTimeRunsOutLeavesTheGridWithoutARequest) {
  // The test clock starts at 2026-01-01T00:00:00Z.
  data[kMine] = R"({"items": [)" + gadgetJson(1) + "," + gadgetJson(2, "2026-01-01T00:00:02Z") +
                "," + gadgetJson(3, "2026-01-01T01:00:00Z") +
                R"(], "beans_count": 1, "start": 0, "count": 3, "total": 3})";
  openPage();
  EXPECT_EQ(cells(), 3u);
  // Two one-second steps bring the clock to the second gadget's expiry at 00:00:02, and the pump
  // without time then draws the grid without it.
  m.tester.pump(runtime::seconds(1));
  m.tester.pump(runtime::seconds(1));
  m.tester.pump();
  EXPECT_EQ(cells(), 2u);
  EXPECT_THAT(find::text("物2"), findsNothing());
  // The other time-limited gadget keeps its own count-down.
  EXPECT_THAT(find::textContaining("限时 00:59:5"), findsOneWidget());
  // Still the opening request alone: the gadget was taken out locally.
  EXPECT_EQ(pageRequests().size(), 1u);
}

TEST_F(BeansGadgetMine, RepliesAfterThePageClosedChangeNothing) {
  // Pushed over another page, so that closing it pops it.
  open("tavlin://" + host() + "/quilla/page1");
  // Held only once the page beneath is open, so the backpack's request is the single one waiting.
  m.host.hold("doRequest");
  (void)URLRouter::routeURL("tavlin.internal://" + host() + "/mine/beans/gadget_mine", true);
  settle();
  ASSERT_EQ(m.host.heldCount(), 1u);
  URLRouter::closePage();
  settle();
  m.host.release(0, reply("data", pageJson(0, 2, 2, 1, 3, 10)));
  settle();
  // Had the reply been handled, it would have reported 3 + 10 = 13.
  EXPECT_TRUE(reportedTotals().empty());
  bus().sendEvent("beansTransactionHandleSuccess");
  settle();
  // The hold is still on, so a reload caused by the event would show up here as a waiting call.
  EXPECT_EQ(m.host.heldCount(), 0u);
  EXPECT_EQ(PageLifecycleBinding::observerCount(), 1u);  // the page-flow tracker's only
}

TEST_F(BeansGadgetMine, AHostWithoutBeansAnswersLeavesOnlyTheCard) {
  // A null answer is neither yes nor no. It is reported as a crash, nothing is loaded, and neither
  // the section nor the notice appears; the card stays with its zeros.
  enabledAnswer = channels::Value();
  openPage();
  EXPECT_EQ(m.takeCrashReports().size(), 1u);
  EXPECT_TRUE(pageRequests().empty());
  EXPECT_THAT(find::text("我的小东西 "), findsNothing());
  EXPECT_THAT(find::text(BeansGadgetMinePage::kNoticeText), findsNothing());
  EXPECT_THAT(find::text("小东西价值 0"), findsOneWidget());
}

TEST_F(BeansGadgetMine, TheRecyclingEntryMovesBesideTheHostsTrailingRoom) {
  // Gives the screen insets of 47 at the top and 34 at the bottom; the top one enters the first
  // position below.
  m.tester.setPadding(ui::EdgeInsets::fromLTRB(0, 47, 0, 34));
  m.tester.setViewPadding(ui::EdgeInsets::fromLTRB(0, 47, 0, 34));
  data[kMine] = pageJson(0, 2, 2, 1);
  openPage();
  // The standard top-end place: 16 and the entry's 95 from the end, astride the bar's edge.
  EXPECT_DOUBLE_EQ(entrance().left, 390 - 16 - 95);
  // The entry is 68 high and centred on the lower edge of a bar 44 high: 47 + 44 - 34 = 57.
  EXPECT_DOUBLE_EQ(entrance().top, 47 + 44 - 68 / 2.0);
  // In its standard place the entry floats over the page, and the bar keeps no room for it.
  EXPECT_TRUE(m.tester.widget<NavBarWidget>(find::byType<NavBarWidget>()).actions.empty());

  (void)m.host.invoke("nimbo.container", "container.topBarInsetsChanged",
                      channels::Value::map({{"top", 20}, {"leading", 0}, {"trailing", 70}}));
  m.tester.pump();
  EXPECT_DOUBLE_EQ(entrance().left, 390 - 70 - 95);
  // The host's top inset of 20 replaces the 47, so the entry moves up to 20 + 44 - 34 = 30.
  // Sideways, the trailing 70 takes the place of the standard 16.
  EXPECT_DOUBLE_EQ(entrance().top, 20 + 44 - 68 / 2.0);
  const auto& bar = m.tester.widget<NavBarWidget>(find::byType<NavBarWidget>());
  // Next to the host's own controls the bar also gets an action as wide as the entry, which keeps
  // that stretch of the bar occupied.
  ASSERT_EQ(bar.actions.size(), 1u);
  EXPECT_DOUBLE_EQ(m.tester.getSize(find::byWidget(bar.actions[0])).width, 95);
}

TEST_F(BeansGadgetMine, TheRecyclingEntryOpensItsPageAndFromThenOnShowsReload) {
  data[kMine] = pageJson(0, 2, 2, 1);
  openPage();
  (void)m.host.invoke("nimbo.container", "onPageShow");
  settle();
  // Coming back to the page reloads nothing until the entry has been tapped for the first time.
  EXPECT_EQ(pageRequests().size(), 1u);  // not registered yet

  m.tester.tap(find::byWidgetPredicate(isEntrance));
  settle();
  const auto routed = m.host.callsTo("URLRouter.routeURL");
  ASSERT_EQ(routed.size(), 1u);
  EXPECT_NE(routed[0].arguments.toString().find("https://m.nimbo.test/recycle"), std::string::npos);
  EXPECT_EQ(logsOf("click_recycle_gift").size(), 1u);
  // The second tap must not register the page again, or a single show would reload it twice.
  m.tester.tap(find::byWidgetPredicate(isEntrance));
  settle();

  (void)m.host.invoke("nimbo.container", "onPageShow");
  settle();
  EXPECT_EQ(pageRequests().size(), 2u);  // once, though tapped twice
}

TEST_F(BeansGadgetMine, TheCardAndTheSectionBarOpenTheirPages) {
  data[kMine] = pageJson(0, 2, 2, 1);
  openPage();
  const std::string h = host();
  struct Case {
    std::string tap;
    std::string route;
  };
  // Both targets are pages of the module itself, so they appear among its routes and not as
  // `routeURL` calls to the host.
  for (const Case& c : {Case{"小栗 100 ", "/beans_transactions uri=tavlin.internal://" + h +
                                              "/mine/beans/transactions"},
                        Case{"明细 ", "/gadgets_record uri=tavlin.internal://" + h +
                                          "/mine/beans/gadgets_record"}}) {
    SCOPED_TRACE(c.tap);
    m.tester.tap(find::textContaining(c.tap, true).first());
    settle();
    EXPECT_EQ(m.routes().back(), c.route);
    // Returns to the backpack, so the next text to tap is on screen again.
    URLRouter::closePage();
    settle();
  }

  m.tester.tap(find::textContaining("小栗指南", true).first());
  settle();
  const auto routed = m.host.callsTo("URLRouter.routeURL");
  // Exactly one, because the two pages opened before did not go through the host.
  ASSERT_EQ(routed.size(), 1u);
  EXPECT_NE(routed[0].arguments.toString().find("https://m.nimbo.test/help"), std::string::npos);
  EXPECT_EQ(logsOf("click_beanpod_help").size(), 1u);

  m.tester.tap(find::textContaining("总资产", true).first());
  settle();
  EXPECT_THAT(find::text("小栗总资产说明"), findsOneWidget());
  tap("好的");
  EXPECT_THAT(find::text("小栗总资产说明"), findsNothing());

  // A gadget opens its detail sheet over the page with the tapped gadget: the sheet asks the
  // server for nothing.
  const auto requestsBefore = m.host.callsTo("doRequest").size();
  m.tester.tap(find::text("物2"));
  settle();
  EXPECT_THAT(find::byType<BeansGadgetShopItemAlertPage>(), findsOneWidget());
  EXPECT_EQ(m.host.callsTo("doRequest").size(), requestsBefore);
}

}  // namespace
}  // namespace app
