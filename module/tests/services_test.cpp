/*
 * Tests the module's services against a scripted host: channel dispatch, requests, toasts, crash
 * reports, events, page lifecycle, insets, user, images and the navigation bar. Most tests create
 * a ModuleFixture, script replies or invoke a method as the host would, and then flush the loop,
 * because results arrive through it. Calls from the host reach the module's handlers after
 * NMBMethodChannelManager has had setMethodHandler called. Registrations are held by handles, so a
 * test keeps a handle for as long as it wants its listener, observer or handler in place.
 */
#include <gtest/gtest.h>

#include <limits>

#include "module/services/crash_logger.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_info_utils.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/module_fixture.hpp"

namespace app {
namespace {

using channels::MethodCall;
using channels::Value;
using host::HostReply;
using testing::ModuleFixture;

// Turns a future into one comparable text: "value ..." on success, the error's text on failure, or
// "pending" if it has not completed by the end of the flush. The callbacks write to a local, so
// the flush has to come before the return.
std::string outcome(runtime::Future<Value> f, ModuleFixture& m) {
  std::string text = "pending";
  f.then([&](const Value& v) {
     text = "value " + v.toString();
   }).catchError([&](std::exception_ptr e) { text = runtime::errorText(e); });
  m.flush();
  return text;
}

// Notes each question before answering it, and replies with its own name, so a test sees both who
// was asked and who handled the call. The log is held by reference and must outlive the handler.
struct RecordingHandler : NMBMethodChannelHandler {
  RecordingHandler(std::string name, bool accepts, std::vector<std::string>& log)
      : name(std::move(name)), accepts(accepts), log(log) {}
  bool canHandleMethodCall(const MethodCall& call) override {
    log.push_back(name + " asked " + call.method);
    return accepts;
  }
  runtime::Future<Value> handleMethodCall(const MethodCall&) override {
    return runtime::Future<Value>::value(Value(name));
  }
  std::string name;
  bool accepts;
  std::vector<std::string>& log;
};

// The handler added last is asked first: "declining" says no and the call moves on to "first".
// Once "first" is removed, only the declining one is left, and the host gets null rather than an
// error.
TEST(NMBMethodChannelManager, AsksTheNewestHandlerFirstAndAnswersNullWhenNoneAccepts) {
  ModuleFixture m;
  std::vector<std::string> log;
  auto& manager = NMBMethodChannelManager::instance();
  auto first = std::make_shared<RecordingHandler>("first", true, log);
  auto declining = std::make_shared<RecordingHandler>("declining", false, log);
  auto firstHandle = manager.addHandler(first);
  auto decliningHandle = manager.addHandler(declining);
  // Already present: neither size nor order changes, and the first handle keeps owning it.
  EXPECT_FALSE(manager.addHandler(first));
  EXPECT_EQ(manager.handlerCount(), 2u);
  manager.setMethodHandler();

  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "onPageShow"), m), "value first");
  EXPECT_EQ(log,
            (std::vector<std::string>{"declining asked onPageShow", "first asked onPageShow"}));

  // Removal by pointer works while firstHandle is still held.
  manager.removeHandler(first.get());
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "QuillaNotification"), m), "value null");
}

// An exception thrown while a host call is handled does not escape into the loop. The host
// receives it as an error reply with the code "error" and the exception's text as the message.
TEST(NMBMethodChannelManager, AHandlerFailureBecomesTheErrorReply) {
  ModuleFixture m;
  auto& manager = NMBMethodChannelManager::instance();
  manager.setMethodHandler();
  (void)bus();  // the bus joins the handlers on first use
  // "name" must be a text.
  EXPECT_EQ(
      outcome(m.host.invoke("nimbo.container", "QuillaNotification", Value::map({{"name", 3}})), m),
      "PlatformException(error, \"name\" of a notification must be a String, got int, null, null)");
}

// The host sends "data" and "error" as JSON texts inside the reply, and the client decodes each
// into the result. A null entry is left out, so the second row has no "data" key, and an empty map
// gives an empty object.
TEST(NMBHttpClient, DecodesErrorAndDataTexts) {
  struct Case {
    Value reply;
    std::string result;
  };
  const std::vector<Case> cases = {
      {Value::map({{"data", "{\"count\":3}"}}), R"({"data":{"count":3}})"},
      {Value::map({{"error", "{\"msg\":\"no\"}"}, {"data", nullptr}}), R"({"error":{"msg":"no"}})"},
      {Value::map({{"data", "[1]"}, {"error", "{\"msg\":\"x\"}"}}),
       R"({"error":{"msg":"x"},"data":[1]})"},
      {Value(channels::ValueMap()), "{}"},
  };
  for (const auto& c : cases) {
    // A new fixture for each row starts with no recorded calls, so the count of one below speaks
    // for this row alone.
    ModuleFixture m;
    m.host.replyValue("doRequest", c.reply);
    std::string got = "pending";
    NMBHttpClient::getRequest("https://api.test/x", Value::map({{"a", "1"}}))
        .then([&](const runtime::Json& j) { got = runtime::json::encode(j); });
    m.flush();
    EXPECT_EQ(got, c.result) << c.reply.toString();
    ASSERT_EQ(m.host.callsTo("doRequest").size(), 1u);
    EXPECT_EQ(m.host.callsTo("doRequest")[0].arguments.toString(),
              "{method: GET, url: https://api.test/x, params: {a: 1}}");
  }
}

// A reply of the wrong shape must fail the returned future and not pass as an empty result. The
// three rows fail at different depths: the reply itself, the type of "data", and the JSON inside
// it.
TEST(NMBHttpClient, MistypedRepliesFailTheCaller) {
  const std::vector<std::pair<Value, std::string>> cases = {
      {Value("text"), "expected Map but got String"},
      {Value::map({{"data", 3}}), "\"data\" of a request reply must be a String, got int"},
      {Value::map({{"data", "{oops"}}), "FormatException"},
  };
  for (const auto& [reply, expected] : cases) {
    ModuleFixture m;
    m.host.replyValue("doRequest", reply);
    std::string error;
    NMBHttpClient::postRequest("https://api.test/x")
        .then([](const runtime::Json&) {})
        .catchError([&](std::exception_ptr e) { error = runtime::errorText(e); });
    m.flush();
    // Looks for a part of the message, because the parser adds its own details after
    // "FormatException".
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

// "localized_message" wins whenever it is present, even when empty: the third row shows no toast
// at all and does not fall back to "msg". A JSON null is ignored.
TEST(NMBErrorHandler, ToastsTheUserFacingMessage) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"({"localized_message":"shown","msg":"hidden"})", {"{message: shown, imageName: }"}},
      {R"({"msg":"fallback"})", {"{message: fallback, imageName: }"}},
      {R"({"localized_message":"","msg":"hidden"})", {}},
      {"null", {}},
  };
  for (const auto& [json, toasts] : cases) {
    ModuleFixture m;
    NMBErrorHandler::handleError(runtime::json::decode(json));
    m.flush();
    std::vector<std::string> got;
    for (const auto& c : m.host.callsTo("toast.info")) got.push_back(c.arguments.toString());
    EXPECT_EQ(got, toasts) << json;
  }
  ModuleFixture m;
  // An object with neither message is an error of type, thrown straight at the caller and not
  // through a future.
  EXPECT_THROW(NMBErrorHandler::handleError(runtime::json::decode("{}")), runtime::TypeError);
}

// An empty or absent message is dropped before it reaches the host, but loading is sent without a
// text too, since the indicator has a use of its own. Five calls therefore leave three on the
// host.
TEST(NMBToastManager, EmptyMessagesSendNothingExceptLoading) {
  ModuleFixture m;
  NMBToastManager::showInfo("");
  NMBToastManager::showError(std::nullopt);
  NMBToastManager::showSuccess("done");
  NMBToastManager::showLoading("");
  NMBToastManager::dismiss();
  m.flush();
  ASSERT_EQ(m.hostMethods(),
            (std::vector<std::string>{"toast.success", "toast.loading", "toast.dismiss"}));
  EXPECT_EQ(m.host.calls()[0].call.arguments.toString(), "{message: done, imageName: }");
  EXPECT_EQ(m.host.calls()[1].call.arguments.toString(),
            "{message: , maskType: 0, backgroundColor: , titleColor: }");
  EXPECT_TRUE(m.host.calls()[2].call.arguments.isNull());
}

// Three failures go in and two reports come out. The log event and the toast fail with nobody
// waiting, so the zone reports each once; the "no image bytes" error is left out by the crash
// logger even when posted directly.
TEST(CrashLogger, UnawaitedFailuresGiveExactlyOneReport) {
  ModuleFixture m;
  m.host.reply("brakkenLogger", HostReply::notImplemented());
  m.host.reply("toast.info", HostReply::error("E", "toast failed"));
  // The report itself fails as well. If such a failure were reported in turn, each report would
  // cause another.
  m.host.reply("postException", HostReply::error("E", "crash reporting down"));
  m.runInAppZone([] {
    NMBBrakkenLogger::logger("page_flow");
    NMBToastManager::showInfo("hi");
    CrashLogger::postException(std::make_exception_ptr(runtime::StateError("no image bytes")));
  });
  m.flush();
  const auto reports = m.host.callsTo("postException");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].arguments.toString(),
            "{error: MissingPluginException(No implementation found for method brakkenLogger on "
            "channel nimbo.container), type: MissingPluginException, stack: null}");
  EXPECT_EQ(reports[1].arguments["error"].asString(),
            "PlatformException(E, toast failed, null, null)");
  EXPECT_EQ(m.host.callsTo("brakkenLogger")[0].arguments.toString(),
            "{event: page_flow, attributes: {}}");
  // The failed reports themselves were dropped.
  EXPECT_TRUE(m.fake.uncaughtErrors().empty());
}

// The address of a local serves as the owner, so a and b are never read. The event reaches a, then
// b, then the listener that b adds on the way, which gives three entries in that order.
TEST(EventBus, DeliversToOwnersInOrderAndForwardsToTheHost) {
  ModuleFixture m;
  std::vector<std::string> got;
  int a = 0, b = 0;
  std::vector<ui::ListenerHandle> handles;
  handles.push_back(
      bus().addListener("x", &a, [&](const runtime::Json& j) { got.push_back("a " + j.dump()); }));
  handles.push_back(bus().addListener("x", &b, [&](const runtime::Json& j) {
    got.push_back("b " + j.dump());
    // Added to the list being walked: called in this delivery.
    if (got.size() < 3) {
      // The size check above keeps b from adding another listener each time it is called; at this
      // point got holds two entries.
      handles.push_back(
          bus().addListener("x", &b, [&](const runtime::Json&) { got.push_back("b2"); }));
    }
  }));
  handles.push_back(
      bus().addListener("y", &a, [&](const runtime::Json&) { got.push_back("a y"); }));
  // The last argument asks for forwarding to the host as well; the sends further down leave it
  // out.
  bus().sendEvent("x", nullptr, true);
  EXPECT_EQ(got, (std::vector<std::string>{"a null", "b null", "b2"}));
  m.flush();
  ASSERT_EQ(m.host.callsTo("QuillaNotification").size(), 1u);
  EXPECT_EQ(m.host.callsTo("QuillaNotification")[0].arguments.toString(), "{name: x, args: null}");

  got.clear();
  // Takes the owner off each event it listens to, so "y" falls silent too. The two listeners that
  // b has on "x" count as one owner.
  bus().clearListeners(&a);
  bus().sendEvent("y");
  bus().sendEvent("none");
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(bus().ownerCount("x"), 1u);
}

// The reply is null both when no handler exists and when the bus has delivered the event, so the
// got list is what tells the two apart.
TEST(EventBus, HostNotificationsReachListenersOnly) {
  ModuleFixture m;
  NMBMethodChannelManager::instance().setMethodHandler();
  // Before the bus exists, the host's notification finds no handler.
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "QuillaNotification",
                                  Value::map({{"name", "testQuillaEvent"}, {"args", "{}"}})),
                    m),
            "value null");
  std::vector<std::string> got;
  int owner = 0;
  auto handle = bus().addListener("testQuillaEvent", &owner,
                                  [&](const runtime::Json& j) { got.push_back(j.dump()); });
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "QuillaNotification",
                                  Value::map({{"name", "testQuillaEvent"}, {"args", "{}"}})),
                    m),
            "value null");
  // Without "args" the notification fails and reaches nobody.
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "QuillaNotification",
                                  Value::map({{"name", "testQuillaEvent"}})),
                    m),
            "PlatformException(error, FormatException: Invalid JSON at line 1, column 1: syntax "
            "error while parsing value - unexpected end of input; expected '[', '{', or a "
            "literal, null, null)");
  EXPECT_EQ(got, (std::vector<std::string>{"{}"}));
  // An event that came from the host is not sent back to it, which would otherwise make the two
  // sides echo each other.
  EXPECT_TRUE(m.host.callsTo("QuillaNotification").empty());
}

// Listeners run in the order in which they were added, and the first exception ends the delivery,
// so the second owner hears nothing. The host learns of it through the error reply.
TEST(EventBus, AFailingListenerStopsTheDeliveryAndTheHostGetsAnError) {
  ModuleFixture m;
  NMBMethodChannelManager::instance().setMethodHandler();
  std::vector<std::string> got;
  int first = 0;
  int second = 0;
  auto a = bus().addListener("e", &first, [&](const runtime::Json&) {
    got.push_back("first");
    throw runtime::StateError("listener failed");
  });
  auto b = bus().addListener("e", &second, [&](const runtime::Json&) { got.push_back("second"); });
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "QuillaNotification",
                                  Value::map({{"name", "e"}, {"args", "1"}})),
                    m),
            "PlatformException(error, Bad state: listener failed, null, null)");
  EXPECT_EQ(got, std::vector<std::string>{"first"});
}

// Counts calls, so a test can tell a missed notification from a doubled one.
struct CountingObserver : PageLifecycleObserver {
  int shows = 0, hides = 0;
  void onPageShow() override { ++shows; }
  void onPageHide() override { ++hides; }
};

// Throws from both callbacks, so that show and hide can be put through the same check.
struct FailingObserver : PageLifecycleObserver {
  void onPageShow() override { throw runtime::StateError("observer failed"); }
  void onPageHide() override { throw runtime::StateError("observer failed"); }
};

// The failing observer is registered first on purpose: the walk follows the order of registration,
// so the counting one behind it stays at zero for both methods.
TEST(PageLifecycleBinding, AFailingObserverStopsTheWalkAndTheHostGetsAnError) {
  ModuleFixture m;
  // Puts the lifecycle handler among the manager's handlers; without it the host's show and hide
  // calls would find nobody to accept them.
  LifecycleMethodHandler::prepare();
  NMBMethodChannelManager::instance().setMethodHandler();
  FailingObserver failing;
  CountingObserver later;
  auto first = PageLifecycleBinding::addObserver(failing);
  auto second = PageLifecycleBinding::addObserver(later);
  for (const char* method : {"onPageShow", "onPageHide"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(outcome(m.host.invoke("nimbo.container", method), m),
              "PlatformException(error, Bad state: observer failed, null, null)");
  }
  EXPECT_EQ(later.shows, 0);
  EXPECT_EQ(later.hides, 0);
}

TEST(PageLifecycleBinding, HostShowAndHideReachEachObserverOnce) {
  ModuleFixture m;
  LifecycleMethodHandler::prepare();
  NMBMethodChannelManager::instance().setMethodHandler();
  CountingObserver o;
  auto handle = PageLifecycleBinding::addObserver(o);
  // A second registration of the same observer yields an empty handle and adds nothing, so one
  // show from the host counts 1 and not 2.
  EXPECT_FALSE(PageLifecycleBinding::addObserver(o));
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "onPageShow"), m), "value null");
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "onPageHide"), m), "value null");
  EXPECT_EQ(o.shows, 1);
  EXPECT_EQ(o.hides, 1);
  PageLifecycleBinding::removeObserver(o);
}

// The second getAppInfo is made inside the first one's callback, when the answer is already known,
// and "getAll" is still called once. The manufacturer does not come from the host: the scripted
// reply has no such entry.
TEST(NMBInfoUtils, AsksEachPluginOnceAndAlwaysSaysApple) {
  ModuleFixture m;
  m.host.replyValue(
      "getAll",
      Value::map(
          {{"appName", "A"}, {"packageName", "p"}, {"version", "1.0"}, {"buildNumber", "7"}}));
  m.host.replyValue("getDeviceInfo",
                    Value::map({{"machine", "iPhone15,2"}, {"systemVersion", "17.1"}}));
  std::string text;
  NMBInfoUtils::getAppInfo().then([&](const AppInfo&) {
    NMBInfoUtils::getAppInfo().then([&](const AppInfo& a) { text = a.appName + a.buildNumber; });
  });
  DeviceInfo device;
  NMBInfoUtils::getDeviceInfo().then([&](const DeviceInfo& d) { device = d; });
  m.flush();
  EXPECT_EQ(text, "A7");
  EXPECT_EQ(m.host.callsTo("getAll").size(), 1u);
  EXPECT_EQ(device.machine, "iPhone15,2");
  EXPECT_EQ(device.manufacturer, "Apple");
}

}  // namespace
}  // namespace app

#include "module/services/top_bar_insets.hpp"
#include "module/services/user_manager.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"

namespace app {
namespace {

// The first send sets the insets and notifies; the same values again do not, so the count stays at
// 1. A text in place of a number clears the insets, which is a change and brings the count to 2.
TEST(TopBarInsets, HostInsetsNotifyOnlyOnChange) {
  testing::ModuleFixture m;
  TopBarInsetsMethodHandler::prepare();
  NMBMethodChannelManager::instance().setMethodHandler();
  int notified = 0;
  // The handle is kept in a variable because the subscription is tied to it.
  auto handle = TopBarInsets::current().listen([&] { ++notified; });
  auto send = [&](channels::Value args) {
    m.host.invoke("nimbo.container", "container.topBarInsetsChanged", args);
    m.flush();
  };
  // Whole numbers and fractions are mixed on purpose: both are accepted and compare as doubles.
  const auto insets = channels::Value::map({{"top", 44}, {"leading", 0}, {"trailing", 0.0}});
  send(insets);
  ASSERT_TRUE(TopBarInsets::current().get().has_value());
  EXPECT_EQ(*TopBarInsets::current().get(), (TopBarInsets{44.0, 0.0, 0.0}));
  send(insets);
  EXPECT_EQ(notified, 1);
  send(channels::Value::map({{"top", "44"}, {"leading", 0}, {"trailing", 0}}));
  EXPECT_FALSE(TopBarInsets::current().get().has_value());
  EXPECT_EQ(notified, 2);
}

// The limits are inclusive: a top equal to the view's height counts, and one point more does not.
// One bad number among the three discards the whole set, as the rows with a usual top of 44 show.
TEST(TopBarInsets, OnlyFiniteInsetsWithinTheViewCount) {
  testing::ModuleFixture m;
  TopBarInsetsMethodHandler::prepare();
  NMBMethodChannelManager::instance().setMethodHandler();
  const ui::Size view = ui::PlatformDispatcher::instance().logicalSize();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double top;
    double leading;
    double trailing;
    bool counts;
  };
  const std::vector<Case> cases = {
      {"usual", 47, 0, 88, true},
      {"the whole view", view.height, view.width, view.width, true},
      {"NaN top", nan, 0, 0, false},
      {"infinite top", inf, 0, 0, false},
      {"minus infinite leading", 44, -inf, 0, false},
      {"absurd trailing", 44, 0, 1e9, false},
      {"negative top", -1, 0, 0, false},
      {"top below the view", view.height + 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good value first, so that each case must replace it.
    m.host.invoke("nimbo.container", "container.topBarInsetsChanged",
                  channels::Value::map({{"top", 20.0}, {"leading", 0.0}, {"trailing", 0.0}}));
    m.flush();
    m.host.invoke(
        "nimbo.container", "container.topBarInsetsChanged",
        channels::Value::map({{"top", c.top}, {"leading", c.leading}, {"trailing", c.trailing}}));
    m.flush();
    const auto insets = TopBarInsets::current().get();
    EXPECT_EQ(insets.has_value(), c.counts);
    // The second condition keeps a failed expectation above from turning into a read of an empty
    // optional.
    if (c.counts && insets) {
      EXPECT_EQ(*insets, (TopBarInsets{c.top, c.leading, c.trailing}));
    }
  }
}

// Nothing is remembered between calls: two requests for the ID make two calls to the host. A user
// without an "id" gives an empty text and not an error, while null, a JSON list and broken JSON
// each fail the future.
TEST(UserManager, ReadsTheHostsUserEveryTime) {
  testing::ModuleFixture m;
  m.host.replyValue("user.getCurrentUser", channels::Value("{\"name\":\"Ann\"}"));
  std::string id = "unset";
  UserManager::getUserID().then([&](const std::string& v) { id = v; });
  UserManager::getUserID().then([&](const std::string&) {});
  m.flush();
  EXPECT_EQ(id, "");
  EXPECT_EQ(m.host.callsTo("user.getCurrentUser").size(), 2u);

  for (const auto& [reply, expected] : std::vector<std::pair<channels::Value, std::string>>{
           {channels::Value(), "expected String but got Null"},
           {channels::Value("[1]"), "the current user must be a JSON object, got"},
           {channels::Value("{"), "FormatException"}}) {
    // Drops the earlier scripted reply before the next one is set, so each round is answered by
    // its own.
    m.host.clearScripts();
    m.host.replyValue("user.getCurrentUser", reply);
    std::string error;
    UserManager::getCurrentUser().then([](const User&) {}).catchError([&](std::exception_ptr e) {
      error = runtime::errorText(e);
    });
    m.flush();
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace app

#include "module/services/image_loader.hpp"

namespace app {
namespace {

// Scale is part of the identity: the same address at scale 1 and at 2 makes two different sources,
// and so does the same text for a network and a local image. Equal sources must also give equal
// hashes, or a hash table would not find them again.
TEST(ImageLoader, SourcesAreEqualByClassTextAndScale) {
  EXPECT_TRUE(ImageLoader::load("u")->equals(*ImageLoader::load("u")));
  EXPECT_FALSE(ImageLoader::load("u")->equals(*ImageLoader::load("u", 2)));
  EXPECT_FALSE(ImageLoader::load("u")->equals(*ImageLoader::loadLocalImage("u")));
  EXPECT_EQ(ImageLoader::load("u")->hash(), ImageLoader::load("u")->hash());
  EXPECT_EQ(ImageLoader::load("https://x/a.png", 2)->toString(),
            "NMBNetworkImage(\"https://x/a.png\", scale: 2.0)");
  EXPECT_EQ(ImageLoader::loadLocalImage("icon")->toString(), "NMBLocalImage(\"icon\", scale: 1.0)");
}

// Both loads fail in the same way, but one failure is caught here and the other is left to the
// zone. Neither becomes a crash report, because the crash logger passes over this error.
TEST(ImageLoader, ANullReplyIsNoImageBytesAndNoCrashReport) {
  testing::ModuleFixture m;
  m.host.replyValue("image.loadUrl", channels::Value());
  std::string error;
  m.runInAppZone([&] {
    ImageLoader::load("https://x/a.png")
        ->loadBytes()
        .then([](const ImageBytes&) {})
        .catchError([&](std::exception_ptr e) { error = runtime::errorText(e); });
    ImageLoader::loadLocalImage("icon")->loadBytes();  // nobody waits: reaches the zone
  });
  m.flush();
  EXPECT_EQ(error, "Bad state: no image bytes");
  EXPECT_EQ(m.host.callsTo("image.loadUrl")[0].arguments.toString(), "{url: https://x/a.png}");
  EXPECT_TRUE(m.host.callsTo("postException").empty());
}

}  // namespace
}  // namespace app

#include <stdexcept>

#include "module/services/nmb_navbar.hpp"

namespace app {
namespace {

// Registrations are handles: they go with their owner, never outlive it, and one removed during
// a delivery is not called afterwards in it.
TEST(EventBus, AListenerGoesWithItsHandleAndLeavesNothingAtTheOwnersAddress) {
  testing::ModuleFixture m;
  std::vector<std::string> got;
  // One place in memory for an owner that goes and a new one made there later.
  int storage = 0;
  const void* address = &storage;
  int other = 0;
  auto early =
      bus().addListener("x", address, [&](const runtime::Json&) { got.push_back("gone"); });
  auto kept = bus().addListener("x", &other, [&](const runtime::Json&) { got.push_back("other"); });
  early.reset();  // the first owner is destroyed, and its handle with it
  EXPECT_EQ(bus().ownerCount("x"), 1u);
  // A new object at the same address starts afresh: after the older owner, and alone.
  auto later = bus().addListener("x", address, [&](const runtime::Json&) { got.push_back("new"); });
  // "other" comes first although the address was used before it: the old place in the order went
  // with the old handle.
  bus().sendEvent("x");
  EXPECT_EQ(got, (std::vector<std::string>{"other", "new"}));
}

// Tries the three ways of removing a listener from inside a delivery. In each, the first callback
// takes out one listener of its own owner and one of a later owner, so "a" is the only entry that
// may appear.
TEST(EventBus, ListenersRemovedDuringADeliveryAreNotCalledInIt) {
  struct Case {
    const char* name;
    std::function<void(ui::ListenerHandle& second, const void* secondOwner)> remove;
  };
  const std::vector<Case> cases = {
      {"clearListeners", [](ui::ListenerHandle&, const void* o) { bus().clearListeners(o); }},
      {"removeListener", [](ui::ListenerHandle&, const void* o) { bus().removeListener("x", o); }},
      {"handle", [](ui::ListenerHandle& h, const void*) { h.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ModuleFixture m;
    std::vector<std::string> got;
    int a = 0, b = 0;
    // Declared before the callback that refers to them and filled in after it, which works because
    // the callback first runs at sendEvent.
    ui::ListenerHandle a2, second;
    // The first callback removes the next one of its own owner and the later owner's one.
    auto a1 = bus().addListener("x", &a, [&](const runtime::Json&) {
      got.push_back("a");
      a2.reset();
      c.remove(second, &b);
    });
    a2 = bus().addListener("x", &a, [&](const runtime::Json&) { got.push_back("a2"); });
    second = bus().addListener("x", &b, [&](const runtime::Json&) { got.push_back("b"); });
    bus().sendEvent("x");
    EXPECT_EQ(got, (std::vector<std::string>{"a"}));
  }
}

// Dropping a handle normally takes its listener off the bus, so a handle left over from a finished
// fixture must notice that the bus is gone. Reaching the end without a crash is the whole check.
TEST(EventBus, HandlesMayOutliveTheBus) {
  std::vector<ui::ListenerHandle> handles;
  {
    testing::ModuleFixture m;
    int owner = 0;
    handles.push_back(bus().addListener("x", &owner, [](const runtime::Json&) {}));
  }  // the bus is gone with the fixture
  handles.clear();
  SUCCEED();
}

// The byte 0xFF cannot occur in valid UTF-8, so the event cannot be encoded for the host.
// Listeners inside the module get the value directly and are not affected.
TEST(EventBus, AnEventThatCannotBeEncodedStillReachesTheModulesListeners) {
  testing::ModuleFixture m;
  int owner = 0, calls = 0;
  auto handle = bus().addListener("x", &owner, [&](const runtime::Json&) { ++calls; });
  m.runInAppZone([] { bus().sendEvent("x", runtime::Json(std::string("\xFF")), true); });
  m.flush();
  EXPECT_EQ(calls, 1);
  // The forwarding failed once, as a report, never into the sender.
  ASSERT_EQ(m.host.callsTo("postException").size(), 1u);
  EXPECT_EQ(m.host.callsTo("postException")[0].arguments["type"].asString(), "ArgumentError");
}

// Covers three endings of a registration: its handle dropped before the walk, dropped by another
// observer during the walk, and dropped after the whole set was reset.
TEST(PageLifecycleBinding, AnObserverGoesWithItsHandleAndRemovalsDuringAWalkHold) {
  testing::ModuleFixture m;
  struct Removing : PageLifecycleObserver {
    std::function<void()> onShow;
    void onPageShow() override { onShow(); }
  };
  auto destroyed = std::make_unique<CountingObserver>();
  auto destroyedHandle = PageLifecycleBinding::addObserver(*destroyed);
  Removing remover;
  auto removerHandle = PageLifecycleBinding::addObserver(remover);
  CountingObserver later;
  auto laterHandle = PageLifecycleBinding::addObserver(later);
  // Must be set before the first show, since calling an empty std::function throws.
  remover.onShow = [&] { laterHandle.reset(); };

  // The handle goes before the observer it stands for, so the binding has no moment in which it
  // refers to a destroyed object.
  destroyedHandle.reset();
  destroyed.reset();
  PageLifecycleBinding::onPageShow();  // reaches neither the destroyed nor the removed observer
  PageLifecycleBinding::onPageHide();
  EXPECT_EQ(later.shows, 0);
  EXPECT_EQ(later.hides, 0);
  // The remover is the one left of the three.
  EXPECT_EQ(PageLifecycleBinding::observerCount(), 1u);

  // A handle kept past the set's end does nothing.
  CountingObserver kept;
  auto keptHandle = PageLifecycleBinding::addObserver(kept);
  PageLifecycleBinding::resetForTesting();
  keptHandle.reset();
  EXPECT_EQ(PageLifecycleBinding::observerCount(), 0u);
}

TEST(NMBMethodChannelManager, AHandlerGoesWithItsHandleAndARemovedOneIsNotAsked) {
  ModuleFixture m;
  std::vector<std::string> log;
  auto& manager = NMBMethodChannelManager::instance();
  manager.setMethodHandler();
  auto older = std::make_shared<RecordingHandler>("older", true, log);
  auto olderHandle = manager.addHandler(older);
  struct Removing : NMBMethodChannelHandler {
    std::function<void()> onAsk;
    bool canHandleMethodCall(const MethodCall&) override {
      onAsk();
      return false;
    }
  };
  auto removing = std::make_shared<Removing>();
  auto removingHandle = manager.addHandler(removing);
  // The removing handler is the newer one and so is asked first; it drops the older handler's
  // handle and then declines. The older one would have accepted, so an empty log and a null reply
  // show that it was skipped.
  removing->onAsk = [&] { olderHandle.reset(); };
  // The newer handler removes the older one while the call is dispatched: it is not asked.
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "onPageShow"), m), "value null");
  EXPECT_TRUE(log.empty());
  // Replaces the callback before the handler itself is taken out, leaving no further reference to
  // olderHandle in use.
  removing->onAsk = [] {};
  removingHandle.reset();
  EXPECT_EQ(manager.handlerCount(), 0u);

  // Once the manager is gone (a test's reset), its channel handler answers null and touches
  // nothing of it; a handle kept past it does nothing.
  auto kept = manager.addHandler(std::make_shared<RecordingHandler>("kept", true, log));
  NMBMethodChannelManager::resetForTesting();
  EXPECT_EQ(outcome(m.host.invoke("nimbo.container", "onPageShow"), m), "value null");
  kept.reset();
  EXPECT_TRUE(log.empty());
}

// Crash reports: readable type names, and texts repaired rather than dropped.
TEST(CrashLogger, ReportsReadableTypeNamesAndRepairsTexts) {
  struct Case {
    std::exception_ptr error;
    std::string type;
    std::string text;
  };
  // An exception that is not a std::exception, like the thrown 42, has no message and is reported
  // as "unknown error". Each invalid byte is replaced by its own U+FFFD, which is EF BF BD in
  // UTF-8, so FF FE turns into two of them.
  const std::vector<Case> cases = {
      {std::make_exception_ptr(std::out_of_range("index 3")), "std::out_of_range", "index 3"},
      {std::make_exception_ptr(runtime::StateError("x")), "StateError", "Bad state: x"},
      {std::make_exception_ptr(42), "int", "unknown error"},
      {std::make_exception_ptr(std::runtime_error("bad \xFF\xFE text")), "std::runtime_error",
       "bad \xEF\xBF\xBD\xEF\xBF\xBD text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ModuleFixture m;
    // The stack text ends in a stray byte as well, to show that it goes through the same repair as
    // the message.
    CrashLogger::postException(c.error, "#0 main \xC0");
    m.flush();
    const auto reports = m.host.callsTo("postException");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].arguments["type"].asString(), c.type);
    EXPECT_EQ(reports[0].arguments["error"].asString(), c.text);
    EXPECT_EQ(reports[0].arguments["stack"].asString(), "#0 main \xEF\xBF\xBD");
  }
}

// Every call to the host answers a future, also when it cannot even be sent.
TEST(NMBMethodChannelManager, ACallThatCannotBeSentFailsItsFuture) {
  ModuleFixture m;
  // Without a messenger there is no way to send at all, so the failure arises while the call is
  // being made. It must still arrive through the future and not as an exception at the call, which
  // is why each of the four calls is wrapped in EXPECT_NO_THROW.
  channels::setDefaultBinaryMessenger(nullptr);
  std::vector<std::string> errors;
  auto take = [&](std::exception_ptr e) { errors.push_back(runtime::describeError(e).typeName); };
  EXPECT_NO_THROW(NMBInfoUtils::getDeviceInfo().then([](const DeviceInfo&) {}).catchError(take));
  EXPECT_NO_THROW(NMBInfoUtils::getAppInfo().then([](const AppInfo&) {}).catchError(take));
  EXPECT_NO_THROW(UserManager::getUserID().then([](const std::string&) {}).catchError(take));
  EXPECT_NO_THROW(NMBHttpClient::getRequest("https://api.test/x")
                      .then([](const runtime::Json&) {})
                      .catchError(take));
  m.flush();
  // One entry for each call: a future left hanging, or failing twice, would change the count.
  EXPECT_EQ(errors, (std::vector<std::string>(4, "StateError")));
}

// The three simple settings are sent without waiting for an answer. For the menu, the host's
// refusal has to reach the caller through the returned future, even though the call itself was
// recorded like the others.
TEST(NMBNavbar, SendsEachSettingAndHandsBackTheHostsFuture) {
  ModuleFixture m;
  m.host.reply("navbar.setMenu", HostReply::error("E", "no menu"));
  std::string menu;
  NMBNavbar::setTitle("标题");
  NMBNavbar::setHidden(true);
  NMBNavbar::setSeparatorHidden(false);
  NMBNavbar::setMenu(Value(channels::ValueList{Value::map({{"title", "a"}})}))
      .then([](const Value&) {})
      .catchError([&](std::exception_ptr e) { menu = runtime::errorText(e); });
  m.flush();
  std::vector<std::string> got;
  for (const auto& c : m.host.calls())
    got.push_back(c.call.method + " " + c.call.arguments.toString());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "navbar.setTitle {title: 标题}",
                     "navbar.setHidden {hidden: true}",
                     "navbar.setSeparatorHidden {separatorHidden: false}",
                     "navbar.setMenu {menuItems: [{title: a}]}",
                 }));
  EXPECT_EQ(menu, "PlatformException(E, no menu, null, null)");
}

// A null reply means that the user picked nobody and is a normal result, an empty optional. A
// reply of the wrong type and a method the host does not offer are both failures. The chosen user
// is handed on as the raw JSON text, without decoding.
TEST(UserManager, SelectedUserAndLogin) {
  struct Case {
    HostReply reply;
    std::string selected;
  };
  const std::vector<Case> cases = {
      {HostReply::success(Value("{\"id\":\"7\"}")), "text {\"id\":\"7\"}"},
      {HostReply::success(Value()), "cancelled"},
      {HostReply::success(Value(3)), "error"},
      {HostReply::notImplemented(), "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    ModuleFixture m;
    m.host.reply("user.getSelectedUser", c.reply);
    std::string got = "pending";
    UserManager::getSelectedUser()
        .then([&](const std::optional<std::string>& v) { got = v ? "text " + *v : "cancelled"; })
        .catchError([&](std::exception_ptr) { got = "error"; });
    m.flush();
    EXPECT_EQ(got, c.selected);
  }

  ModuleFixture m;
  // Holds back the host's answer, so the test can look at the future while the login is still
  // open.
  m.host.hold("user.gotoLogin");
  std::string login = "pending";
  UserManager::gotoLogin().then([&] { login = "done"; });
  m.flush();
  EXPECT_EQ(login, "pending");  // completes only when the host answers
  m.host.releaseAll();
  m.flush();
  EXPECT_EQ(login, "done");
  // Lifts the hold again; otherwise the error scripted next would wait as the first answer did.
  m.host.hold("user.gotoLogin", false);
  m.host.reply("user.gotoLogin", HostReply::error("E", "no login"));
  UserManager::gotoLogin().catchError([&](std::exception_ptr e) { login = runtime::errorText(e); });
  m.flush();
  EXPECT_EQ(login, "PlatformException(E, no login, null, null)");
}

}  // namespace
}  // namespace app
