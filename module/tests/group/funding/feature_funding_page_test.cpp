// The co-funding detail page against the scriptable host: its loads in any order, stale
// replies, the open bar and its alerts, create, support and purchase, events, and replies
// that arrive after the page closed.
#include <gtest/gtest.h>

#include <limits>

#include "module/pages/group/funding/funding_progress_widget.hpp"
#include "module/pages/group/funding/nmb_feature_funding_page.hpp"
#include "module/tests/group/funding/funding_test_support.hpp"
#include "platform/ui/scrolling/scrollable.hpp"

namespace app::funding_testing {
namespace {

// Addresses of the five loads. The supporters are asked for by season, so the 2 in kUsers has to
// match the season that fundingJson gives by default; a test with another season sees another
// address.
const std::string kFunding = kApi + "/custom_bg_image";
const std::string kExtra = kFunding + "/extra_info";
const std::string kUsers = kFunding + "/users?season=2";
const std::string kTopics = kFunding + "/topics";
const std::string kSeasons = kFunding + "/seasons";

const char* const kExtraJson =
    R"({"text": "当前背景", "custom_bg_image": "https://img.test/bg.png"})";
const char* const kUsersJson =
    R"({"users": [{"id": "u1", "name": "阿树", "text": "送出 3 张", "uri": "tavlin://x/u1"},
                  {"id": "u2", "name": "小红", "text": "送出 2 张"},
                  {"id": "u3", "name": "栗子", "text": "送出 1 张"}]})";
const char* const kTopicsJson =
    R"({"activities": [{"title": "征集背景图", "date_info": "进行中", "uri": "tavlin://x/t1"}]})";
const char* const kSeasonsJson =
    R"({"seasons": [{"season": 1, "text": "共建成功", "users_text": "18 位共建者",
                     "users_icon": ["a", "b", "c"], "mine_cards_count": 2}]})";

// Scripts the page's loads in one go and reads back what was logged or sent. A later reply for the
// same address takes the place of the earlier one, so a test calls scriptAll first and then
// overrides the reply it is about.
class FeatureFundingPageTest : public FundingPageTest {
 protected:
  void scriptAll(const runtime::Json& funding = fundingJson()) {
    reply("GET", kFunding, dataReply(runtime::json::encode(funding)));
    reply("GET", kExtra, dataReply(kExtraJson));
    reply("GET", kUsers, dataReply(kUsersJson));
    reply("GET", kTopics, dataReply(kTopicsJson));
    reply("GET", kSeasons, dataReply(kSeasonsJson));
  }
  // Leaves out page_flow and stay_duration, so tests can compare the complete list of the
  // remaining events.
  std::vector<std::string> logs() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("brakkenLogger")) {
      const std::string event = call.arguments["event"].asString();
      if (event == "page_flow" || event == "stay_duration") continue;
      out.push_back(call.arguments["event"].asString() + " " +
                    call.arguments["attributes"].toString());
    }
    return out;
  }
  // part may match anywhere in the recorded text of method, address and parameters, so a short
  // address also counts the longer ones that begin with it.
  std::size_t countRequests(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& r : requests()) n += r.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(FeatureFundingPageTest, FirstLoadLogsOnceThenLoadsExtraInfoAndTheListsInAnyOrder) {
  signedIn();
  scriptAll();
  m.host.hold("doRequest");
  open(detailUrl("custom_bg_image"));
  // The other loads wait for the funding, whose season the supporters' address needs.
  ASSERT_EQ(m.host.heldCount(), 1u);
  EXPECT_EQ(m.host.heldCall(0).arguments["url"].asString(), kFunding);
  // The opening is logged while the funding reply is still held, so the log does not depend on its
  // success.
  EXPECT_EQ(logs(), (std::vector<std::string>{
                        "open_group_funding {group_id: 42, feature_type: custom_bg_image}"}));
  // Only the top band until the funding comes.
  EXPECT_FALSE(find::text("个性化小组背景图").exists());
  m.host.release(0);
  settle();
  EXPECT_TRUE(find::text("个性化小组背景图").exists());
  // Releasing the funding call took it off the held list, so the four calls that its reply set off
  // are numbered from 0. They are released from the highest index down, which keeps the lower
  // indexes valid.
  ASSERT_EQ(m.host.heldCount(), 4u);
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < 4; ++i)
    urls.push_back(m.host.heldCall(i).arguments["url"].asString());
  EXPECT_EQ(urls, (std::vector<std::string>{kExtra, kUsers, kTopics, kSeasons}));
  // The season is already part of the address; the parameters only ask for the first 10
  // supporters.
  EXPECT_EQ(m.host.heldCall(1).arguments["params"], Value::map({{"start", 0}, {"count", 10}}));
  // Last first.
  for (std::size_t i = 4; i-- > 0;) m.host.release(i);
  settle();
  // The texts draw on all five replies, so a part that was lost because of the reversed order
  // would be missed here.
  for (const char* text : {"本期共建者", "阿树", "相关活动", "征集背景图", "往期共建记录", "第1期",
                           "当前背景", "第2期 共建进度 3/10", "支持一下"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(find::text(text).exists());
  }
}

TEST_F(FeatureFundingPageTest, ALateFundingReplyDoesNotReplaceANewerOne) {
  signedIn();
  scriptAll();
  open(detailUrl("custom_bg_image"));
  // Drops the calls from the opening, so the held calls examined below come from the two
  // purchases.
  m.host.clearCalls();
  m.host.hold("doRequest");
  // Two purchases: two funding loads in flight, answered newest first.
  const runtime::Json purchase{{"type", "buy_shop_item"}, {"shop_id", "shop-42"}};
  hostEvent("beansTransactionHandleSuccess", purchase);
  hostEvent("beansTransactionHandleSuccess", purchase);
  // Other loads may be held too, so the funding loads are picked out by their exact address. Their
  // order is the order of sending: the first is the older one.
  std::vector<std::size_t> fundingCalls;
  for (std::size_t i = 0; i < m.host.heldCount(); ++i) {
    if (m.host.heldCall(i).arguments["url"].asString() == kFunding) fundingCalls.push_back(i);
  }
  ASSERT_EQ(fundingCalls.size(), 2u);
  auto newer = fundingJson(1, 2, 9);
  auto older = fundingJson(1, 2, 5);
  // The second request is answered first. Taking the higher index first also leaves the index of
  // the older call valid.
  m.host.release(fundingCalls[1], HostReply::success(dataReply(runtime::json::encode(newer))));
  settle();
  m.host.release(fundingCalls[0], HostReply::success(dataReply(runtime::json::encode(older))));
  settle();
  // Lets any remaining loads finish, so the check is made on the settled page.
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  // The reply with 5 came last but belongs to the older request, so the 9 has to stay.
  EXPECT_TRUE(find::text("第2期 共建进度 9/10").exists());
  EXPECT_FALSE(find::text("第2期 共建进度 5/10").exists());
}

TEST_F(FeatureFundingPageTest, APurchaseOfTheFundingsShopReloadsAndLogsOthersAreIgnored) {
  signedIn();
  scriptAll();
  open(detailUrl("custom_bg_image"));
  struct Case {
    const char* name;
    runtime::Json args;
    bool matches;
  };
  // Each miss breaks one condition: another shop, another type, no shop id, or an id that is a
  // number and not a string. Keys the page does not need, such as source, do not prevent a match.
  const Case cases[] = {
      {"other shop", {{"type", "buy_shop_item"}, {"shop_id", "shop-1"}}, false},
      {"redeem", {{"type", "redeem_gadget"}, {"shop_id", "shop-42"}}, false},
      {"no shop", {{"type", "buy_shop_item"}}, false},
      {"shop id as number", {{"type", "buy_shop_item"}, {"shop_id", 42}}, false},
      {"match", {{"type", "buy_shop_item"}, {"shop_id", "shop-42"}, {"source", "x"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.host.clearCalls();
    hostEvent("beansTransactionHandleSuccess", c.args);
    if (c.matches) {
      // The trailing space ends the address. Without it the supporters' load, which begins with
      // the same address, would be counted as well.
      EXPECT_EQ(countRequests(kFunding + " "), 1u);
      EXPECT_EQ(countRequests(kUsers), 1u);
      EXPECT_EQ(logs(), (std::vector<std::string>{
                            "finish_group_funding {group_id: 42, feature_type: custom_bg_image}"}));
    } else {
      // An event that does not match causes neither a load nor a log entry.
      EXPECT_TRUE(requests().empty());
      EXPECT_TRUE(logs().empty());
    }
  }
}

TEST_F(FeatureFundingPageTest, TheOpenBarFollowsOwnerStatusAutoFundingAndSeason) {
  struct Case {
    const char* name;
    int status;
    int season;
    std::optional<bool> autoFunding;
    bool owner;
    const char* bar;  // nullptr: no bar
  };
  // The bar names the season that would be opened, one past the current one: season 2 offers the
  // third and season 1 the second. Season 0 gives the label without a number.
  const Case cases[] = {
      {"first season", 0, 0, false, true, "开启共建通道"},
      {"third season", 3, 2, false, true, "开启第 3 期共建通道"},
      {"status 4", 4, 1, std::nullopt, true, "开启第 2 期共建通道"},
      {"auto renewal on", 3, 2, true, false, nullptr},
      {"running", 1, 2, false, true, nullptr},
      {"not the owner", 0, 0, false, false, nullptr},
  };
  m.start(kRoutePage);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto funding = fundingJson(c.status, c.season);
    if (c.autoFunding) {
      funding["auto_funding"] = *c.autoFunding;
    } else {
      // Without a value the key is left out of the reply altogether, which the page has to accept
      // as well as true and false.
      funding.erase("auto_funding");
    }
    // A page of its own per case; each asks for the user.
    signedIn(c.owner ? "1000001" : "2");
    reply("GET", kFunding, dataReply(runtime::json::encode(funding)));
    push(detailUrl("custom_bg_image"));
    // All three labels are looked for in each case, so a bar with the wrong season number fails
    // just like a missing bar.
    for (const char* bar : {"开启共建通道", "开启第 3 期共建通道", "开启第 2 期共建通道"}) {
      EXPECT_EQ(find::text(bar).exists(), c.bar != nullptr && std::string(bar) == c.bar) << bar;
    }
    // Closes this case's page before the next one, so the searches do not find its texts.
    closeTop();
  }
}

TEST_F(FeatureFundingPageTest, CreatePostsTheChecksStateSendsTheEventAndOffersTheCollection) {
  signedIn();
  auto funding = fundingJson(3, 2);
  scriptAll(funding);
  auto created = fundingJson(1, 3, 0);
  // The reply to the creation has no group, so whatever the page shows of the group afterwards has
  // to come from the first load.
  created.erase("group");
  reply("POST", kFunding + "/create", dataReply(runtime::json::encode(created)));
  open(detailUrl("custom_bg_image"));

  // Unchecked, cancelled, opened again: the check starts checked.
  tapText("开启第 3 期共建通道");
  ASSERT_TRUE(find::text("确定开启此功能的小组共建吗？").exists());
  tapText("功能到期前30天，自动开启下一期的共建通道");
  tapText("取消");
  EXPECT_EQ(countRequests("/create"), 0u);
  tapText("开启第 3 期共建通道");
  // Cleared just before the confirmation, so the creation is the first request on the record and
  // the loads it causes come after it.
  m.host.clearCalls();
  tapText("确认开启");
  // The 1 shows that the unchecking was dropped with the cancelled alert and did not carry over to
  // the second one.
  EXPECT_EQ(requests().front(), "POST " + kFunding + "/create {auto_funding: 1}");
  // The created funding keeps the shown group; its status loads the lists with its season.
  EXPECT_EQ(countRequests(kFunding + "/users?season=3"), 1u);
  const auto events = m.host.callsTo("QuillaNotification");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].arguments["name"].asString(), "createFundingSuccess");
  // The arguments travel as JSON text inside the event, so they are compared as a string.
  EXPECT_EQ(events[0].arguments["args"].asString(), R"({"group_id":"42"})");
  EXPECT_TRUE(find::text("第3期 共建进度 0/10").exists());
  ASSERT_TRUE(find::text("发布一个活动，向组员征集创意吧").exists());
  tapText("去征集");
  ASSERT_EQ(routedToHost().size(), 1u);
  // rfind from position 0 can match only at the start, which makes this a prefix check. The value
  // of the group parameter is left out of both comparisons.
  EXPECT_EQ(routedToHost()[0].rfind(
                "tavlin://" + kHost + "/group/42/topic_event/template/tpl-7?group=", 0),
            0u);
  EXPECT_NE(routedToHost()[0].find("&group_owner_id=1000001&event_feature_type=custom_bg_image"
                                   "&can_create_more_event=true&can_create_topic_event=true"),
            std::string::npos);
}

TEST_F(FeatureFundingPageTest, AFundingWithoutRenewalOffersNoCheckAndCreatesWithZero) {
  signedIn();
  auto funding = fundingJson(0, 0);
  // With no auto_funding in the reply the alert has no check to offer, yet the creation still
  // sends the parameter, as 0.
  funding.erase("auto_funding");
  funding["event_template_id"] = "";
  scriptAll(funding);
  reply("POST", kFunding + "/create", dataReply(runtime::json::encode(fundingJson(0, 0))));
  open(detailUrl("custom_bg_image"));
  tapText("开启共建通道");
  EXPECT_FALSE(find::text("功能到期前30天，自动开启下一期的共建通道").exists());
  m.host.clearCalls();
  tapText("确认开启");
  // The complete list is compared: the created funding comes back with status 0, and no supporters
  // are loaded after it, unlike the status 1 reply in the test above.
  EXPECT_EQ(requests(),
            (std::vector<std::string>{"POST " + kFunding + "/create {auto_funding: 0}"}));
  EXPECT_EQ(m.host.callsTo("QuillaNotification").size(), 1u);
}

TEST_F(FeatureFundingPageTest, AWaitingFundingShowsItsAlertAndSendsNothing) {
  signedIn();
  auto funding = fundingJson(0, 0);
  funding["is_waiting"] = true;
  funding["alert_title"] = "还不能开启";
  funding["alert_desc"] = "下一期将在 3 天后可开启";
  scriptAll(funding);
  open(detailUrl("custom_bg_image"));
  m.host.clearCalls();
  // The bar is shown while the funding waits, but the tap leads to the alert with the served text
  // and not to the confirmation that would send the creation.
  tapText("开启共建通道");
  EXPECT_TRUE(find::text("下一期将在 3 天后可开启").exists());
  tapText("我知道了");
  EXPECT_EQ(countRequests("/create"), 0u);
}

TEST_F(FeatureFundingPageTest, SupportJoinsFirstAndOpensThePurchaseSheetForMembers) {
  signedIn("2");
  auto funding = fundingJson(1, 2);
  // With role 1000 the tap leads to the join page; with 1001, which the event brings below, the
  // same tap opens the purchase sheet.
  funding["group"]["member_role"] = 1000;
  scriptAll(funding);
  m.host.replyValue("URLRouter.routeURL", Value(true));
  open(detailUrl("custom_bg_image"));
  tapText("支持一下");
  EXPECT_EQ(routedToHost(), (std::vector<std::string>{"tavlin://" + kHost + "/group/42/join"}));
  // The scripted funding still says 1000, so the new role can come only from this event. The group
  // is passed as JSON text within the arguments.
  hostEvent("groupUpdated",
            {{"group", runtime::json::encode(runtime::Json{{"id", "42"}, {"member_role", 1001}})}});
  tapText("支持一下");
  // The sheet is a route of this module, opened with the shop id of the funding, whereas joining
  // went through the host.
  EXPECT_EQ(m.routes().back(),
            "/beans_buy_feature_alert uri=tavlin://" + kHost + "/buy_feature?shop_id=shop-42");
}

TEST_F(FeatureFundingPageTest, EndedFundingsShowAnEndedButtonThatDoesNothing) {
  signedIn();
  scriptAll(fundingJson(2, 1, 10, 10));
  open(detailUrl("custom_bg_image"));
  ASSERT_TRUE(find::text("已结束").exists());
  // The ended button is not expected to react, so the tester is told not to warn if the tap
  // reaches nothing.
  m.tester.tap(find::text("已结束"), /*warnIfMissed=*/false);
  settle();
  EXPECT_TRUE(routedToHost().empty());
  // A page opened by the tap would make this 3.
  EXPECT_EQ(m.routes().size(), 2u);
}

TEST_F(FeatureFundingPageTest, TheTitleShowsFromTheThresholdOffset) {
  signedIn();
  scriptAll();
  open(detailUrl("custom_bg_image"));
  auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
  // 157.9 and 158 pin the switch to the exact offset, with 158 itself included. The return to 0
  // shows that the title is hidden again and does not stay once shown.
  for (const auto& [offset, shown] :
       std::vector<std::pair<double, bool>>{{157.9, false}, {158, true}, {0, false}}) {
    SCOPED_TRACE(offset);
    list.position().jumpTo(offset);
    m.pump();
    EXPECT_EQ(find::text("散步小组共建").exists(), shown);
  }
}

// Long replies: every supporter of the reply shows, in order, and supporters, activity cards and
// season rows far down the page are built only once scrolled to.
TEST_F(FeatureFundingPageTest, LongListsBuildOnlyWhatIsOnScreen) {
  signedIn();
  scriptAll();
  runtime::Json users = runtime::Json::array();
  runtime::Json activities = runtime::Json::array();
  runtime::Json seasons = runtime::Json::array();
  for (int i = 0; i < 2000; ++i) {
    const std::string k = std::to_string(i);
    users.push_back({{"id", "u" + k}, {"name", "共建者" + k}});
    activities.push_back({{"title", "活动" + k}, {"uri", "tavlin://x/t" + k}});
    // Seasons are numbered from 1 while the supporters and activities start at 0, so the last ones
    // are season 2000, supporter 1999 and activity 1999.
    seasons.push_back({{"season", i + 1}, {"text", "共建成功"}});
  }
  reply("GET", kUsers, dataReply(runtime::json::encode(runtime::Json{{"users", users}})));
  reply("GET", kTopics,
        dataReply(runtime::json::encode(runtime::Json{{"activities", activities}})));
  reply("GET", kSeasons, dataReply(runtime::json::encode(runtime::Json{{"seasons", seasons}})));
  open(detailUrl("custom_bg_image"));
  // Exact names differ from row to row, so the rows that are built are counted by the part their
  // names share.
  EXPECT_TRUE(find::textContaining("共建者").exists());
  EXPECT_LT(find::textContaining("共建者").count(), 60u) << "only the rows near the screen";
  EXPECT_FALSE(find::text("共建者1999").exists());
  EXPECT_FALSE(find::text("活动1999").exists());
  EXPECT_FALSE(find::text("第2000期").exists());
  // This text is counted to tell how many activity cards are built, whatever their titles.
  EXPECT_LT(find::text("快闪楼").count(), 30u) << "only the cards near the screen are built";
  scrollToEnd();
  EXPECT_TRUE(find::text("第2000期").exists());
  EXPECT_FALSE(find::text("活动0").exists()) << "cards scrolled far away are let go";
}

// The supporters of the reply, all of them and in its order, two to a row with their rank; the
// card scrolls by with the page and its link ends it.
TEST_F(FeatureFundingPageTest, TwoHundredSupportersShowInTheirOrderAndScrollBy) {
  // Chosen before the page opens, so the names are laid out with Pango from the first frame on and
  // the overflow check at the end works on shaped text.
  usePango();
  signedIn();
  scriptAll();
  runtime::Json users = runtime::Json::array();
  for (int i = 0; i < 200; ++i) {
    const std::string k = std::to_string(i);
    users.push_back({{"id", "u" + k}, {"name", "共建者" + k}, {"text", "送出 " + k + " 张"}});
  }
  reply("GET", kUsers, dataReply(runtime::json::encode(runtime::Json{{"users", users}})));
  open(detailUrl("custom_bg_image"));
  EXPECT_TRUE(find::text("本期共建者").exists());
  auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
  // Scrolled through a screen at a time: each supporter shows once, in the reply's order, with
  // its rank beside it and its row partner to its right.
  std::vector<int> seen;
  // The loop normally ends once supporter 199 has been seen. The limit of 200 steps stops it if a
  // name never appears.
  for (int step = 0; step < 200 && (seen.empty() || seen.back() < 199); ++step) {
    // Continues after the last supporter seen and stops at the first name that is not built or not
    // wholly within the screen height of 812; the next step picks that one up.
    for (int i = seen.empty() ? 0 : seen.back() + 1; i < 200; ++i) {
      const auto name = find::text("共建者" + std::to_string(i));
      if (!name.exists()) break;
      const ui::Rect rect = m.tester.getRect(name);
      if (rect.bottom > 812 || rect.top < 0) break;
      seen.push_back(i);
      // With two to a row an odd index is the right-hand partner: supporter 5 has to share its top
      // with supporter 4 and begin to the right of where that name ends.
      if (i % 2 == 1) {
        const ui::Rect left = m.tester.getRect(find::text("共建者" + std::to_string(i - 1)));
        EXPECT_EQ(rect.top, left.top) << i;
        EXPECT_GT(rect.left, left.right) << i;
      }
    }
    // 400 is less than half of the 812 high screen, so a row cut off at the bottom is moved fully
    // into view and not jumped over.
    list.position().jumpTo(list.position().pixels() + 400);
    m.pump();
  }
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(find::text("200").exists());
  EXPECT_TRUE(find::text("全部").exists());
  // The problems are joined into one string, so a failure prints all of them and not just their
  // number.
  std::string problems;
  for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
  EXPECT_EQ(problems, "");
}

// Counts past the target, 19 digits long or negative keep the measured bubble over the bar
// inside its card; the activity and season blocks keep the page's side inset of 12.
TEST_F(FeatureFundingPageTest, TheBubbleStaysOverTheBarAndEveryBlockKeepsTheSideInset) {
  struct Case {
    const char* name;
    std::int64_t cards, max;
  };
  // The largest 64-bit count over a target of 3 is about 3e18 times the target, and -5 of 10 gives
  // a negative fraction. Neither may move the bubble out of the card.
  const Case cases[] = {
      {"under way", 3, 10},
      {"past the target", 25, 10},
      {"19 digits over a small target", std::numeric_limits<std::int64_t>::max(), 3},
      {"negative", -5, 10},
  };
  signedIn();
  m.start(kRoutePage);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the replies for the lists. The funding reply set along with them is replaced below by
    // one with this case's counts.
    scriptAll(fundingJson(1, 2, 0, 0));
    auto funding = fundingJson();
    funding["cards_count"] = c.cards;
    funding["max_cards_count"] = c.max;
    reply("GET", kFunding, dataReply(runtime::json::encode(funding)));
    push(detailUrl("custom_bg_image"));
    const ui::Rect bubble = m.tester.getRect(find::text("还差几张"));
    // Twelve for the page inset and 15 inside the card: on a screen 375 wide the bubble has to
    // stay between 27 and 348. The 321 in between is the bar width used in the bubbleGap table
    // further down.
    EXPECT_GE(bubble.left, 12 + 15);
    EXPECT_LE(bubble.right, 375 - 12 - 15);
    std::string problems;
    for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
    EXPECT_EQ(problems, "");
    // Measured before the scroll and the lower titles after it, because blocks far from the screen
    // are not built and could not be found.
    EXPECT_DOUBLE_EQ(m.tester.getRect(find::text("小组共建")).left, 12);
    scrollToEnd();
    for (const char* title : {"相关活动", "往期共建记录"}) {
      EXPECT_DOUBLE_EQ(m.tester.getRect(find::text(title)).left, 12) << title;
    }
    closeTop();
  }
}

// Long server texts and 19-digit counts in the band title, the activity cards and the season
// rows end in ellipses: nothing runs off the screen or under the back button.
TEST_F(FeatureFundingPageTest, LongTextsAndHugeCountsStayOnScreenBelowTheFold) {
  usePango();
  signedIn();
  std::string longText;
  // Twelve times 5 characters makes 60 without a break, far more than fits across 375.
  for (int i = 0; i < 12; ++i) longText += "很长的文字";
  // The largest signed 64-bit number, kept as text because it is pasted as bare digits into the
  // seasons reply below.
  const std::string huge = "9223372036854775807";
  auto funding = fundingJson();
  funding["group"]["name"] = longText;
  scriptAll(funding);
  runtime::Json icons = runtime::Json::array();
  for (int i = 0; i < 200; ++i) icons.push_back("https://img.test/a" + std::to_string(i) + ".png");
  reply("GET", kTopics,
        dataReply(runtime::json::encode(runtime::Json{
            {"activities", {{{"title", longText}, {"date_info", longText}, {"uri", "x"}}}}})));
  reply("GET", kSeasons,
        dataReply(R"({"seasons": [{"season": )" + huge + R"(, "text": ")" + longText +
                  R"(", "users_text": ")" + longText + R"(", "users_icon": )" +
                  runtime::json::encode(icons) + R"(, "mine_cards_count": )" + huge + "}]}"));
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    // The theme is a start argument, so each theme needs a fresh start and its own page.
    m.start(kRoutePage, {"--theme", theme});
    push(detailUrl("custom_bg_image"));
    // The band title needs an offset of at least 158 to show, and the season rows are built only
    // near the end, so both are on screen after this.
    scrollToEnd();
    const ui::Rect title = m.tester.getRect(find::text(longText + "小组共建"));
    // 44 stays free on the left for the back button and as much on the right, which leaves 287 of
    // the 375 for the title. The search uses the full string, since an ellipsis changes only what
    // is drawn.
    EXPECT_GE(title.left, 44);
    EXPECT_LE(title.right, 375 - 44);
    std::string problems;
    for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
    EXPECT_EQ(problems, "");
  }
}

TEST_F(FeatureFundingPageTest, EventsReloadTheirPartsOnlyForThisFunding) {
  signedIn();
  scriptAll();
  open(detailUrl("custom_bg_image"));
  m.host.clearCalls();
  // This event comes without arguments and reloads the extra info alone, leaving the funding and
  // the lists as they are.
  hostEvent("groupCustomBgImageUpdated", nullptr);
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET " + kExtra + " null"}));
  m.host.clearCalls();
  // Two near misses, the right feature for another group and another feature for this group: both
  // keys have to match before the activities are loaded again.
  hostEvent("eventPostSuccess", {{"group_id", "41"}, {"event_feature_type", "custom_bg_image"}});
  hostEvent("eventPostSuccess", {{"group_id", "42"}, {"event_feature_type", "custom_like_text"}});
  EXPECT_TRUE(requests().empty());
  hostEvent("eventPostSuccess", {{"group_id", "42"}, {"event_feature_type", "custom_bg_image"}});
  EXPECT_EQ(requests(), (std::vector<std::string>{"GET " + kTopics + " null"}));
}

TEST_F(FeatureFundingPageTest, RepliesAfterThePageClosedChangeNothingAndToastNothing) {
  signedIn();
  scriptAll();
  m.host.hold("doRequest");
  open(detailUrl("custom_bg_image"));
  ASSERT_EQ(m.host.heldCount(), 1u);
  // Counted while the page is open, so its own subscription is included. Other owners may remain
  // on the bus, which is why the check below expects one fewer and not zero.
  const auto owners = bus().ownerCount("beansTransactionHandleSuccess");
  URLRouter::closePage();
  // Runs the closing transition to its end, so the page is really gone before its reply arrives.
  m.tester.pumpAndSettle();
  EXPECT_EQ(bus().ownerCount("beansTransactionHandleSuccess"), owners - 1);
  // On an open page an error reply like this one shows a toast, so an empty toast list means that
  // the reply was dropped.
  m.host.release(0, HostReply::success(errorReply("不该出现")));
  settle();
  EXPECT_TRUE(toasts().empty());
  m.host.hold("doRequest", false);
  m.host.releaseAll();
  settle();
  EXPECT_TRUE(toasts().empty());
  // The purchase matches the funding's shop and would reload a live page, so an unchanged count
  // shows that the closed page no longer listens.
  const auto sent = m.host.callsTo("doRequest").size();
  hostEvent("beansTransactionHandleSuccess", {{"type", "buy_shop_item"}, {"shop_id", "shop-42"}});
  EXPECT_EQ(m.host.callsTo("doRequest").size(), sent);
}

TEST_F(FeatureFundingPageTest, ASignedOutUserStillSeesTheFundingWithoutACrashReport) {
  // The host has no current user: its reply is null.
  scriptAll();
  open(detailUrl("custom_bg_image"));
  EXPECT_TRUE(find::text("个性化小组背景图").exists());
  EXPECT_TRUE(m.takeCrashReports().empty());
  EXPECT_FALSE(find::text("开启共建通道").exists());
}

TEST_F(FeatureFundingPageTest, AnUnreadableFundingReachesTheHostAsACrashReport) {
  signedIn();
  auto funding = fundingJson();
  // users_icon is a required key, so the reading of the whole funding fails without it.
  funding.erase("users_icon");
  reply("GET", kFunding, dataReply(runtime::json::encode(funding)));
  open(detailUrl("custom_bg_image"));
  const auto reports = m.takeCrashReports();
  ASSERT_EQ(reports.size(), 1u);
  // The report names the missing key, which lets the cause be found from the report alone.
  EXPECT_NE(reports[0].arguments.toString().find("users_icon"), std::string::npos);
  EXPECT_FALSE(find::text("个性化小组背景图").exists());
}

TEST_F(FeatureFundingPageTest, ErrorRepliesToastAndAURLWithoutTheFeatureLoadsNothing) {
  signedIn();
  reply("GET", kFunding, errorReply("小组不存在"));
  open(detailUrl("custom_bg_image"));
  EXPECT_EQ(toasts(), (std::vector<std::string>{"小组不存在"}));
  closeTop();
  // Forgets the requests of the first page, so the empty list below speaks for the second link
  // alone.
  m.host.clearCalls();
  push("tavlin://" + kHost + "/group/42/feature_funding/detail");
  EXPECT_TRUE(requests().empty());
}

TEST(FundingProgress, BubbleGapAndFraction) {
  struct Case {
    double width, bar, fraction, gap;
  };
  // The gap is the free room, bar minus width, times the fraction. Exactly 1.0 is a case of its
  // own and gives 0, while a fraction above 1 is held at the full free room of 200 and one below 0
  // at 0.
  const Case cases[] = {
      {0, 321, 0.3, 0},     // not measured yet
      {121, 321, 0.3, 60},  // (321 - 121) * 0.3
      {121, 321, 1.0, 0},   // target reached: back to the left
      {400, 321, 0.5, 0},   // wider than the bar
      {121, 321, 0, 0},
      {121, 321, 2.5, 200},   // past the target: at the bar's end, not beyond it
      {121, 321, 1e18, 200},  // a 19-digit count over a small target
      {121, 321, -0.5, 0},    // a negative count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    EXPECT_DOUBLE_EQ(FundingProgressWidget::bubbleGap(c.width, c.bar, c.fraction), c.gap);
  }
  NMBGroupFeatureFunding f;
  f.cards_count = 3;
  // The target is still at its default here, and the result is 0 where a plain division would give
  // infinity.
  EXPECT_EQ(FundingProgressWidget::fraction(f), 0);  // no target
  f.max_cards_count = 10;
  EXPECT_DOUBLE_EQ(FundingProgressWidget::fraction(f), 0.3);
  f.cards_count = 12;
  // The fraction itself is not capped at 1; it is bubbleGap that keeps the bubble from passing the
  // bar's end.
  EXPECT_DOUBLE_EQ(FundingProgressWidget::fraction(f), 1.2);
  // Season 0 gets a label of its own for the first season; season 2 is shown by its number.
  EXPECT_EQ(FundingProgressWidget::seasonLabel(0), "首期");
  EXPECT_EQ(FundingProgressWidget::seasonLabel(2), "第2期");
}

}  // namespace
}  // namespace app::funding_testing
