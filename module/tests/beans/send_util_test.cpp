// The beans transaction sender against the scriptable host: requests, success steps, failures,
// the busy flag and the close rule.
#include "module/pages/beans/send_util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/services/event_bus.hpp"
#include "module/testing/module_fixture.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/services/asset_bundle.hpp"

namespace app {
namespace {

using channels::Value;
using host::HostReply;
using sendUtil::Query;
using sendUtil::Recipient;

// Held as std::string so that literals can be joined to them with +: kBeansHost goes into the URLs
// the module opens, kBeansApi into the request URLs expected at the host.
const std::string kBeansHost(settings::kAppUrlHost);
const std::string kBeansApi(settings::kApiBaseUrl);

// A non-empty boxId gives the item a box whose default item carries that id, the value a purchase
// sends as attached_item_id. With the default "" box_beanshop stays unset and the parameter is
// left out of the request.
BeansShopItem testShopItem(std::string id, std::string boxId = "") {
  BeansShopItem item;
  item.id = std::move(id);
  item.price = 10;
  if (!boxId.empty()) {
    BeansShop box;
    box.id = "box-shop";
    BeansShopItem chosen;
    chosen.id = std::move(boxId);
    box.default_item = chosen;
    item.box_beanshop = box;
  }
  return item;
}

// The id sits in the gadget's definition, where the request URL takes it from. A non-empty
// expireTime makes the send request carry is_time_limited: true; an empty one leaves the parameter
// out.
NMBGadget testGadget(std::string id, std::string expireTime = "") {
  NMBGadget gadget;
  NMBBaseGadget definition;
  definition.id = std::move(id);
  gadget.baseInfo = definition;
  gadget.expire_time = std::move(expireTime);
  gadget.amount = 1;
  return gadget;
}

// Only the context varies between tests, because it is the one part of the target that the
// expected requests contain. The id and title appear in none of them.
Recipient testRecipient(std::string context) {
  BeansShopTarget target;
  target.id = "u2";
  target.title = "小红";
  target.context = std::move(context);
  return Recipient{target};
}

// The JSON stays a text inside the reply map, since the sender decodes "data" itself. This is why
// a test can pass well-formed JSON of the wrong shape, such as [1].
Value dataReply(const char* json) { return Value::map({{"data", json}}); }

// The module with the sender's state fresh, transactions started in the app's guarded zone.
class BeansSender : public ::testing::Test {
 protected:
  // The sender's state outlives a single test, so it is reset before anything runs. Only the
  // current user is scripted here; a test that needs an answer to "doRequest" scripts it itself.
  BeansSender() {
    sendUtil::resetForTesting();
    m.host.replyValue("user.getCurrentUser", Value(R"({"id": "1000001"})"));
  }
  // Resets once more at the end, so that a transaction still in flight when a test stops does not
  // leave the busy flag set and have the next test's transaction dropped.
  ~BeansSender() override { sendUtil::resetForTesting(); }

  // Fresh scripts: the request's reply and the current user.
  void script(Value request, const char* user = R"({"id": "1000001"})") {
    // The recorded calls go together with the scripts, so in a loop over cases the counts and the
    // list of steps belong to the current case alone.
    m.host.clearScripts();
    m.host.clearCalls();
    m.host.replyValue("doRequest", std::move(request));
    m.host.replyValue("user.getCurrentUser", Value(user));
  }
  // Starts the transaction in the app's zone, where its errors end as postException calls, then
  // flushes. With scripted replies the whole run is over on return; with a held request it is
  // still in flight.
  void inApp(const std::function<void()>& start) {
    m.runInAppZone(start);
    m.flush();
  }
  // Host methods after the request, in order.
  std::vector<std::string> stepsAfterRequest() const {
    // Takes what follows the first "doRequest": {doRequest, toast.info} gives {toast.info}.
    // Without a request both iterators are the end and the result is empty. A second transaction's
    // calls would be included, so the list is read before another one is started.
    auto methods = m.hostMethods();
    auto request = std::find(methods.begin(), methods.end(), "doRequest");
    return {request == methods.end() ? methods.end() : request + 1, methods.end()};
  }
  // One text for each log call, the event name, a space and the attributes in their order, so a
  // comparison also covers the order of the attributes.
  std::vector<std::string> logs() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("brakkenLogger")) {
      out.push_back(call.arguments["event"].asString() + " " +
                    call.arguments["attributes"].toString());
    }
    return out;
  }
  // Keeps only the error text of each report. An empty result means that nothing was reported
  // since the calls were last cleared.
  std::vector<std::string> crashReports() const {
    std::vector<std::string> out;
    for (const auto& call : m.host.callsTo("postException")) {
      out.push_back(call.arguments["error"].asString());
    }
    return out;
  }

  testing::ModuleFixture m;
};

// Each case starts one transaction and compares the whole request as text, so the method, the path
// encoding, the parameter values and the order of the parameters are checked together.
TEST_F(BeansSender, RequestsCarryEncodedIdsAndTheQueryInOrder) {
  struct Case {
    const char* name;
    std::function<void()> start;
    std::string request;
  };
  // "msg" stands between two other keys on purpose: the message given to the call replaces "old"
  // in place, so the expected order stays a, msg, source_type and the context follows after them.
  const Query query{{"a", "1"}, {"msg", "old"}, {"source_type", "16"}};
  const Query withContext{{"context", "from-query"}, {"b", "x y"}};
  const std::vector<Case> cases = {
      {"buy: ids as single segments, box and server context",
       [&] {
         // The shop id ".." has to become %2E%2E, since a plain dot segment would climb the path
         // and drop "shop" from it. The slash in "7/8" becomes %2F, which keeps the id one
         // segment.
         sendUtil::buyBeansShopItem(testShopItem("7/8", "b1"), query, "..", "你好",
                                    testRecipient("ctx"));
       },
       "{method: POST, url: " + kBeansApi +
           "/beanpod/shop/%2E%2E/item/7%2F8/buy, params: {a: 1, msg: 你好, source_type: 16, "
           "context: ctx, attached_item_id: b1}}"},
      {"buy: the query's context stays before the recipient's, named or picked",
       [&] {
         // The "?" becomes %3F, as it would otherwise start the URL's query, while "=" may stand
         // in a path segment. The recipient's "t" is not used because the query already has a
         // context, and the empty message is still sent as msg.
         sendUtil::buyBeansShopItem(testShopItem("i?x=1"), withContext, "12", "",
                                    testRecipient("t"));
       },
       "{method: POST, url: " + kBeansApi +
           "/beanpod/shop/12/item/i%3Fx=1/buy, params: {context: from-query, b: x y, msg: }}"},
      {"buy: no recipient, no message",
       [&] { sendUtil::buyBeansShopItem(testShopItem("i"), {}, "12", std::nullopt, std::nullopt); },
       "{method: POST, url: " + kBeansApi +
           "/beanpod/shop/12/item/i/buy, params: {msg: , context: }}"},
      {"send: a time-limited gadget with a box",
       [&] {
         // The unencoded "#" of the id would cut the URL off as a fragment, so it is sent as %23.
         // The box's item comes from the gadget's definition, and is_time_limited follows
         // attached_item_id.
         auto g = testGadget("g#1", "2026-12-16 00:00:00");
         g.baseInfo->box_beanshop = BeansShop{};
         g.baseInfo->box_beanshop->default_item = testShopItem("box9");
         sendUtil::sendGadget(g, query, "送你", testRecipient("c"));
       },
       "{method: POST, url: " + kBeansApi +
           "/beanpod/gadget/g%231/send, params: {a: 1, msg: 送你, source_type: 16, context: c, "
           "attached_item_id: box9, is_time_limited: true}}"},
      {"send: without a time limit",
       [&] { sendUtil::sendGadget(testGadget("g"), {}, std::nullopt, std::nullopt); },
       "{method: POST, url: " + kBeansApi + "/beanpod/gadget/g/send, params: {msg: , context: }}"},
      {"redeem: the parameters unchanged",
       [&] {
         // The dots stay as they are here: the slash is encoded, so "g 1/.." is one segment that
         // is not a bare "..". A redeem passes its parameters on without adding a msg, a context
         // or a box.
         NMBBaseGadget g;
         g.id = "g 1/..";
         sendUtil::redeemGadget(g, Query{{"feature_name", "f"}, {"msg", "kept"}});
       },
       "{method: POST, url: " + kBeansApi +
           "/beanpod/gadget/g%201%2F../redeem, params: {feature_name: f, msg: kept}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty map has neither data nor error, so the transaction ends without success steps and
    // the case is about the request alone.
    script(Value(channels::ValueMap()));
    inApp(c.start);
    const auto requests = m.host.callsTo("doRequest");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].arguments.toString(), c.request);
    EXPECT_FALSE(sendUtil::isBusy());
  }
}

// Calls the two pure functions directly, without a host, for combinations the request cases above
// do not reach.
TEST(BeansSendUtil, ApiParametersAndEventDataSource) {
  // The message "m" overwrites the query's "q", but the query's context "c" wins over the
  // recipient's "t". An empty box id and false add nothing.
  EXPECT_EQ(
      sendUtil::apiParameters({{"msg", "q"}, {"context", "c"}}, "m", "", false, "t").entries(),
      (runtime::QueryList{{"msg", "m"}, {"context", "c"}}));
  // A key the query already has keeps its place, so context comes first here and the new msg is
  // appended, even though it is empty.
  EXPECT_EQ(sendUtil::apiParameters({{"context", "c"}}, "", "", false, "t").entries(),
            (runtime::QueryList{{"context", "c"}, {"msg", ""}}));
  // With an empty query the parameters appear in the order they are added: msg, context, the box's
  // item, then the time limit.
  EXPECT_EQ(
      sendUtil::apiParameters({}, "", "box", true, "").entries(),
      (runtime::QueryList{
          {"msg", ""}, {"context", ""}, {"attached_item_id", "box"}, {"is_time_limited", "true"}}));

  // A "source" key decides by its presence, so an empty one gives "" even next to a source_type of
  // 16. Otherwise source_type is read as a whole number and looked up. Numbers without an entry
  // (7, 14, -2), texts such as "two" or "2.0", and a number of twenty digits, too large for 64
  // bits, give "".
  const std::pair<Query, std::string> sources[] = {
      {{{"source", "feed"}, {"source_type", "16"}}, "feed"},
      {{{"source", ""}, {"source_type", "16"}}, ""},
      {{{"source_type", "2"}}, "birthday"},
      {{{"source_type", "3"}}, "birthday"},
      {{{"source_type", "4"}}, "profile"},
      {{{"source_type", "5"}}, "action_status"},
      {{{"source_type", "9"}}, "topic"},
      {{{"source_type", "10"}}, "status"},
      {{{"source_type", "11"}}, "review"},
      {{{"source_type", "12"}}, "note"},
      {{{"source_type", "13"}}, "forum_topic"},
      {{{"source_type", "16"}}, "bag_send"},
      {{{"source_type", "7"}}, ""},
      {{{"source_type", "14"}}, ""},
      {{{"source_type", "-2"}}, ""},
      {{{"source_type", "two"}}, ""},
      {{{"source_type", "2.0"}}, ""},
      {{{"source_type", "99999999999999999999"}}, ""},
      {{}, ""},
  };
  for (const auto& [query, source] : sources) {
    EXPECT_EQ(sendUtil::eventDataSource(query), source) << query.size();
  }
}

// Compares the complete list of host calls after the request. The order differs by kind: a
// purchase shows its toast before it logs, a redeem logs first. The current user is asked only for
// the exchange log, which carries a user_id; the gift log does without.
TEST_F(BeansSender, SuccessStepsRunInTheOrderOfEachKind) {
  // The feature_name brings the exchange log about and becomes its source, group_tool. The gift
  // log takes its source from source_type instead, where 16 gives bag_send.
  const Query featured{{"feature_name", "group_tool"}, {"source_type", "16"}};
  struct Case {
    const char* name;
    std::function<void()> start;
    std::vector<std::string> steps;
    std::vector<std::string> logs;
    // The event's arguments as JSON text, so the order of the keys counts. The same text is
    // expected on the module's bus and in the notification to the host.
    std::string event;
  };
  const std::string count = "beans.updateUserConvertedBeansCount";
  const std::vector<Case> cases = {
      {"buy without recipient",
       [&] { sendUtil::buyBeansShopItem(testShopItem("i"), featured, "s1", "m", std::nullopt); },
       {count, "QuillaNotification", "toast.success", "user.getCurrentUser", "brakkenLogger",
        "URLRouter.closePage"},
       {"published_beanpod_exchange {source: group_tool, user_id: 1000001, currency: beanpod}"},
       R"({"shop_id":"s1","feature_name":"group_tool","source_type":"16","type":"buy_shop_item"})"},
      {"buy as a gift",
       [&] {
         // The recipient turns the purchase into a gift: another log event, no question for the
         // user, and the box's item b1 as package_id. The event on the bus is the same as for a
         // purchase without recipient.
         sendUtil::buyBeansShopItem(testShopItem("i", "b1"), featured, "s1", "m",
                                    testRecipient(""));
       },
       {count, "QuillaNotification", "toast.success", "brakkenLogger", "URLRouter.closePage"},
       {"published_send_gift {product_id: i, package_id: b1, source: bag_send, from: store}"},
       R"({"shop_id":"s1","feature_name":"group_tool","source_type":"16","type":"buy_shop_item"})"},
      {"send with recipient",
       [&] {
         // The query brings a gadget_id of its own, "q", yet the event has to name the gadget that
         // was sent, "g".
         sendUtil::sendGadget(testGadget("g"), {{"gadget_id", "q"}}, "m", testRecipient(""));
       },
       {count, "QuillaNotification", "toast.success", "brakkenLogger", "URLRouter.closePage"},
       {"published_send_gift {product_id: g, package_id: null, source: , from: bag, "
        "is_limited_edition: false}"},
       R"({"type":"send_gadget","gadget_id":"g"})"},
      {"send without recipient",
       [&] { sendUtil::sendGadget(testGadget("g", "2026"), {}, "m", std::nullopt); },
       {count, "QuillaNotification", "toast.success", "URLRouter.closePage"},
       {},
       R"({"type":"send_gadget","gadget_id":"g"})"},
      {"redeem",
       [&] {
         // The gadget's id g7 comes first in the event, ahead of the query's keys, and the type
         // comes last.
         NMBBaseGadget g;
         g.id = "g7";
         sendUtil::redeemGadget(g, featured);
       },
       {count, "QuillaNotification", "user.getCurrentUser", "brakkenLogger", "toast.success",
        "URLRouter.closePage"},
       {"published_beanpod_exchange {source: group_tool, user_id: 1000001, currency: gadget}"},
       R"({"gadget_id":"g7","feature_name":"group_tool","source_type":"16","type":"redeem_gadget"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script(dataReply(R"({"converted_beans_count": 42, "toast_msg": "已送出"})"));
    // A new list for each case, so the comparison below also proves that the event was heard
    // exactly once.
    std::vector<std::string> heard;
    auto listener = bus().addListener(
        "beansTransactionHandleSuccess", this,
        [&](const runtime::Json& args) { heard.push_back(runtime::json::encode(args)); });
    inApp(c.start);
    EXPECT_EQ(stepsAfterRequest(), c.steps);
    EXPECT_EQ(logs(), c.logs);
    EXPECT_EQ(heard, std::vector<std::string>{c.event});
    // Must stop the test when it fails, because the next check reads element 0 of the same list.
    ASSERT_EQ(m.host.callsTo("QuillaNotification").size(), 1u);
    EXPECT_EQ(m.host.callsTo("QuillaNotification")[0].arguments.toString(),
              "{name: beansTransactionHandleSuccess, args: " + c.event + "}");
    EXPECT_EQ(m.host.callsTo(count)[0].arguments.toString(), "{convertedBeansCount: 42}");
    EXPECT_EQ(m.host.callsTo("toast.success")[0].arguments.toString(),
              "{message: 已送出, imageName: }");
    EXPECT_FALSE(sendUtil::isBusy());
  }
}

// A null count is treated like a missing one, so the host's count is not touched. No toast_msg
// means no toast, and the empty query means no exchange log and no question for the user. The
// notification and the close still happen.
TEST_F(BeansSender, ARepliesWithoutOptionalKeysSendNoCountAndNoToast) {
  m.host.replyValue("doRequest", dataReply(R"({"converted_beans_count": null})"));
  inApp([] { sendUtil::buyBeansShopItem(testShopItem("i"), {}, "s", "", std::nullopt); });
  EXPECT_EQ(stepsAfterRequest(),
            (std::vector<std::string>{"QuillaNotification", "URLRouter.closePage"}));
}

// A server error is an ordinary answer, not a crash: its msg is shown as an info toast, the page
// is not closed and nothing is reported. Null data next to an error counts as an error, and a
// reply with neither key ends quietly.
TEST_F(BeansSender, ServerErrorsAndEmptyRepliesLeaveTheSheetAndFreeTheSender) {
  struct Case {
    const char* name;
    Value reply;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"server error", Value::map({{"error", R"({"msg": "余额不足"})"}}), {"toast.info"}},
      {"neither key", Value(channels::ValueMap()), {}},
      {"null data with error",
       Value::map({{"data", nullptr}, {"error", R"({"msg": "x"})"}}),
       {"toast.info"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script(c.reply);
    inApp([] { sendUtil::buyBeansShopItem(testShopItem("i"), {}, "s", "", testRecipient("")); });
    EXPECT_EQ(stepsAfterRequest(), c.steps);
    EXPECT_FALSE(sendUtil::isBusy());
    // The next transaction is accepted.
    inApp([] { sendUtil::redeemGadget(NMBBaseGadget{}, {}); });
    // One request from the failed purchase and one from the redeem after it. Had the sender stayed
    // busy, the second would have been dropped and the count would be 1.
    EXPECT_EQ(m.host.callsTo("doRequest").size(), 2u);
    EXPECT_TRUE(crashReports().empty());
  }
}

// Follows the busy flag through a whole transaction: set at the start, still set while the host
// has not answered, and cleared by a failure of the request.
TEST_F(BeansSender, ASecondTapWhileOneIsInFlightIsDropped) {
  // Keeps the request unanswered, so the flush at the end of inApp returns with the transaction in
  // flight.
  m.host.hold("doRequest");
  bool secondDone = false;
  inApp([&] {
    sendUtil::buyBeansShopItem(testShopItem("i"), {}, "s", "", std::nullopt);
    // The same frame: the flag is already set.
    EXPECT_TRUE(sendUtil::isBusy());
    // The dropped send still returns something to wait on, and it completes. Otherwise a caller
    // waiting for it would hang.
    sendUtil::sendGadget(testGadget("g"), {}, "", std::nullopt).then([&] { secondDone = true; });
  });
  EXPECT_TRUE(secondDone);  // its caller's wait ends at once
  EXPECT_EQ(m.host.heldCount(), 1u);
  inApp([] { sendUtil::redeemGadget(NMBBaseGadget{}, {}); });
  EXPECT_EQ(m.host.heldCount(), 1u);
  EXPECT_EQ(m.host.callsTo("doRequest").size(), 1u);

  // A host failure of the request itself is reported once, and frees the sender.
  m.host.release(0, HostReply::error("network", "offline"));
  m.flush();
  EXPECT_FALSE(sendUtil::isBusy());
  EXPECT_EQ(crashReports().size(), 1u);
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
  // Back to scripted answers. With the hold still on, the next request would wait for a release
  // and the success steps would not run.
  m.host.hold("doRequest", false);
  m.host.replyValue("doRequest", dataReply("{}"));
  inApp([] { sendUtil::redeemGadget(NMBBaseGadget{}, {}); });
  // Two in all, the held purchase and this last redeem; the two dropped transactions did not reach
  // the host. The single close belongs to the redeem, as the failed purchase closed nothing.
  EXPECT_EQ(m.host.callsTo("doRequest").size(), 2u);
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), 1u);
}

// A success reply that does not read (a count that is a text, a toast that is not a text, a
// "data" that is no object, a user id that cannot be read for the exchange log) stops the run at
// that step: the steps after it are skipped, the error is reported once, the sender is free and
// the next transaction runs in full.
TEST_F(BeansSender, AMalformedSuccessStopsTheRunAtItsStepAndTheNextIsAccepted) {
  struct Case {
    const char* name;
    bool redeem;
    const char* data;
    const char* userReply;
    std::vector<std::string> steps;
    // A fragment looked for inside the report, so the check does not depend on the text around it.
    std::string report;
  };
  // The expected steps show where each value is read. The count is read before the notification,
  // so "5" stops the run with nothing but the report. The toast is read after it, so 3 still lets
  // the notification out. The user id is read last, after the purchase's toast.
  const std::vector<Case> cases = {
      {"count of the wrong kind",
       false,
       R"({"converted_beans_count": "5", "toast_msg": "好"})",
       R"({"id": "1"})",
       {"postException"},
       "\"converted_beans_count\" must be an integer, not a text"},
      {"toast of the wrong kind",
       false,
       R"({"toast_msg": 3})",
       R"({"id": "1"})",
       {"QuillaNotification", "postException"},
       "\"toast_msg\" must be a text, not an integer"},
      {"user id unreadable",
       false,
       R"({"toast_msg": "好"})",
       "not json",
       {"QuillaNotification", "toast.success", "user.getCurrentUser", "postException"},
       "FormatException"},
      {"data not an object",
       false,
       R"([1])",
       R"({"id": "1"})",
       {"postException"},
       "must be an object, not a list"},
      {"a redeem's toast of the wrong kind, after its exchange log",
       true,
       R"({"converted_beans_count": 2, "toast_msg": ["好"]})",
       R"({"id": "1"})",
       {"beans.updateUserConvertedBeansCount", "QuillaNotification", "user.getCurrentUser",
        "brakkenLogger", "postException"},
       "\"toast_msg\" must be a text, not a list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script(dataReply(c.data), c.userReply);
    inApp([&c] {
      if (c.redeem) {
        // The feature_name is needed for the run to reach the exchange log. Without it the user
        // would not be asked for, and the unreadable user reply would go unnoticed.
        sendUtil::redeemGadget(NMBBaseGadget{}, {{"feature_name", "f"}});
      } else {
        sendUtil::buyBeansShopItem(testShopItem("i"), {{"feature_name", "f"}}, "s", "",
                                   std::nullopt);
      }
    });
    // The report travels to the host as a call too, so "postException" closes each list, in the
    // place of the steps that were skipped.
    EXPECT_EQ(stepsAfterRequest(), c.steps);
    const auto reports = crashReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    EXPECT_FALSE(sendUtil::isBusy());

    // Clears the calls as well, so the empty crash reports below speak for the second transaction
    // only. It has no feature_name and no count, which leaves three steps.
    script(dataReply(R"({"toast_msg": "好"})"));
    inApp([] { sendUtil::buyBeansShopItem(testShopItem("i"), {}, "s", "", std::nullopt); });
    EXPECT_EQ(stepsAfterRequest(), (std::vector<std::string>{"QuillaNotification", "toast.success",
                                                             "URLRouter.closePage"}));
    EXPECT_TRUE(crashReports().empty());
  }
}

// An empty NMBGadget has no baseInfo to take an id from. The failure comes before the request, and
// it must still end in one report and a free sender.
TEST_F(BeansSender, ASendWithoutADefinitionIsReportedAndSendsNothing) {
  inApp([] { sendUtil::sendGadget(NMBGadget{}, {}, "", std::nullopt); });
  EXPECT_TRUE(m.host.callsTo("doRequest").empty());
  EXPECT_EQ(crashReports().size(), 1u);
  EXPECT_FALSE(sendUtil::isBusy());
}

// The close rule needs the module's navigator: the shop sheet opened as the host opens it.
class BeansSenderOnASheet : public ::testing::Test {
 protected:
  // Opens shop 12 as a sheet and lets its own loading finish, so that the purchase is the only
  // request each test has left to deal with.
  BeansSenderOnASheet() {
    sendUtil::resetForTesting();
    // The sheet's own shop request: a server error leaves the sheet empty.
    m.host.replyValue("doRequest", Value::map({{"error", R"({"msg": "offline"})"}}));
    m.start("tavlin.internal://" + kBeansHost + "/beanshop/12");
    m.pump(runtime::milliseconds(10));
    m.tester.pumpAndSettle();
    // Set only after the sheet's own request was answered. Held earlier, that request would be
    // number 0, and answer() would release it instead of the purchase.
    m.host.hold("doRequest");
  }
  ~BeansSenderOnASheet() override { sendUtil::resetForTesting(); }

  void buy() { sendUtil::buyBeansShopItem(testShopItem("i"), {}, "12", "", std::nullopt); }
  // Release 0 is the purchase, the only request held. Settling afterwards lets a sheet that closes
  // finish, so its route is gone when the tests count routes.
  void answer() {
    m.host.release(0, HostReply::success(dataReply(R"({"toast_msg": "购买成功"})")));
    m.tester.pumpAndSettle();
  }

  testing::ModuleTester m;
};

TEST_F(BeansSenderOnASheet, ClosesTheSheetThatStartedIt) {
  // The page underneath and the sheet. Closing the sheet leaves one.
  ASSERT_EQ(m.routes().size(), 2u);
  buy();
  // The request has to be at the host before answer() can release it.
  m.pump();
  answer();
  EXPECT_EQ(m.routes().size(), 1u);
  EXPECT_EQ(m.host.callsTo("toast.success").size(), 1u);
}

TEST_F(BeansSenderOnASheet, LeavesNavigationAloneWhenTheSheetIsNoLongerCurrent) {
  buy();
  m.pump();
  // The user opened the backpack over the sheet while the purchase ran. The backpack asks the
  // host about beans and draws the module's own pictures.
  m.host.replyValue("beans.getUserBeansEnable", Value(true));
  m.host.replyValue("beans.getUserConvertedBeansCount", Value(std::int64_t{0}));
  // Points the assets at the module's folder for this test only. The old root is stored by the
  // member initializer, which runs before the constructor body changes it, and the destructor puts
  // it back even when a failed ASSERT leaves the test early.
  struct AssetRoot {
    std::string previous = ui::assetRoot();
    AssetRoot() {
      const char* source = std::getenv("NIMBO_SOURCE_DIR");
      ui::setAssetRoot(std::string(source ? source : ".") + "/module");
    }
    ~AssetRoot() { ui::setAssetRoot(previous); }
  } assets;
  URLRouter::routeURL("tavlin.internal://" + kBeansHost + "/mine/beans/gadget_mine", true);
  m.tester.pumpAndSettle();
  const auto routes = m.routes();
  // The page underneath, the shop sheet and the backpack. The purchase belongs to the sheet, now
  // second from the top, so closing the top route would take away the wrong page.
  ASSERT_EQ(routes.size(), 3u);
  answer();
  EXPECT_EQ(m.routes(), routes);
  EXPECT_TRUE(m.host.callsTo("URLRouter.closePage").empty());
  // The rest of the success still happened.
  EXPECT_EQ(m.host.callsTo("toast.success").size(), 1u);
  EXPECT_EQ(m.host.callsTo("QuillaNotification").size(), 1u);
}

// The sheet is closed while the purchase is still waiting. Its answer must not close whatever lies
// underneath, but the success is still announced to the host.
TEST_F(BeansSenderOnASheet, LeavesNavigationAloneWhenTheSheetWasClosed) {
  buy();
  m.pump();
  URLRouter::closePage();
  m.tester.pumpAndSettle();
  m.pump(runtime::milliseconds(200));
  // Counted after the user's close and before the answer, so the check below sees only what the
  // answer adds, whatever the close itself sent.
  const auto closes = m.host.callsTo("URLRouter.closePage").size();
  answer();
  EXPECT_EQ(m.host.callsTo("URLRouter.closePage").size(), closes);
  EXPECT_EQ(m.host.callsTo("QuillaNotification").size(), 1u);
}

// An exception_ptr does not show its type, so the error is thrown again and sorted by the catch
// clauses. Types derived from TypeError match too. The pointer must not be null, which
// rethrow_exception requires.
bool isTypeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const runtime::TypeError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The replies are checked for their type and not converted: a null count and the text "true" for a
// flag both fail with a TypeError that the caller can catch.
TEST(BeansManager, HostCallsAndTheirReplyTypes) {
  testing::ModuleFixture m;
  m.host.replyValue("beans.getUserBeansEnable", Value(true));
  m.host.replyValue("beans.getUserConvertedBeansCount", Value());
  bool enabled = false;
  bool countTypeError = false;
  BeansManager::getUserBeansEnable().then([&](bool v) { enabled = v; });
  BeansManager::getUserConvertedBeansCount()
      .then([](std::int64_t) {})
      .catchError([&](std::exception_ptr e) { countTypeError = isTypeError(e); });
  BeansManager::updateUserConvertedBeansCount(0);
  m.flush();
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(countTypeError);
  EXPECT_EQ(m.host.callsTo("beans.updateUserConvertedBeansCount")[0].arguments.toString(),
            "{convertedBeansCount: 0}");

  m.host.clearScripts();
  // This is 2^53 + 1, the smallest positive whole number a double cannot hold. A count that passed
  // through a double on its way would arrive as 9007199254740992.
  m.host.replyValue("beans.getUserConvertedBeansCount", Value(9007199254740993));
  std::int64_t count = 0;
  BeansManager::getUserConvertedBeansCount().then([&](std::int64_t v) { count = v; });
  m.host.replyValue("beans.getUserBeansEnable", Value("true"));
  bool enableTypeError = false;
  BeansManager::getUserBeansEnable().then([](bool) {}).catchError([&](std::exception_ptr e) {
    enableTypeError = isTypeError(e);
  });
  m.flush();
  EXPECT_EQ(count, 9007199254740993);
  EXPECT_TRUE(enableTypeError);
}

}  // namespace
}  // namespace app
