/*
 * Checks the scripted host against real method channels, with both ends joined in memory by one
 * link and a fake event loop in place of a running one. A test scripts the host or sets a handler
 * on the module's side, starts a call, and flushes the loop so that messages and replies get
 * through. Results are compared as text, which lets values and exceptions share one check.
 */
#include "host/test_host/test_host.hpp"

#include <gtest/gtest.h>

#include "platform/channels/method_channel.hpp"
#include "platform/channels/missing_plugin_exception.hpp"
#include "platform/channels/platform_exception.hpp"
#include "platform/runtime/testing/fake_loop.hpp"

namespace host {
namespace {

using channels::MethodChannel;
using channels::Value;

// Member order matters: the host is built on the link and is destroyed before it, so it can still
// take its handlers off.
struct Fixture {
  runtime::testing::FakeLoop fake;
  channels::MessengerLink link;
  TestHost host{link.hostSide()};
  MethodChannel channel{"main", &link.moduleSide()};
  Fixture() { host.listen("main"); }
};

// What a module-side call ended with, as text.
std::string outcome(runtime::Future<Value> f, runtime::testing::FakeLoop& fake) {
  // This text remains when flushing the loop did not finish the call, so a reply that never comes
  // shows up as a failed comparison, not as a hang.
  std::string text = "pending";
  f.then([&](const Value& v) {
     text = "value " + v.toString();
   }).catchError([&](std::exception_ptr e) { text = runtime::errorText(e); });
  fake.flush();
  return text;
}

TEST(TestHost, AnswersWithScriptedValuesErrorsAndNotImplemented) {
  Fixture f;
  f.host.replyValue("user.getCurrentUser", Value("{\"id\":\"1\"}"));
  f.host.reply("doRequest", HostReply::error("500", "server down"));
  f.host.reply("toast.info", HostReply::notImplemented());

  EXPECT_EQ(outcome(f.channel.invokeMethod("user.getCurrentUser"), f.fake), "value {\"id\":\"1\"}");
  EXPECT_EQ(
      outcome(f.channel.invokeMethod("doRequest", Value::map({{Value("method"), Value("GET")}})),
              f.fake),
      "PlatformException(500, server down, null, null)");
  EXPECT_EQ(
      outcome(f.channel.invokeMethod("toast.info"), f.fake),
      "MissingPluginException(No implementation found for method toast.info on channel main)");
  // A method without a script gets the default reply, a success holding null.
  EXPECT_EQ(outcome(f.channel.invokeMethod("unscripted"), f.fake), "value null");

  // Every call is recorded, even the ones answered with an error or as not implemented.
  EXPECT_EQ(f.host.methods(), (std::vector<std::string>{"user.getCurrentUser", "doRequest",
                                                        "toast.info", "unscripted"}));
  EXPECT_EQ(f.host.callsTo("doRequest").at(0).arguments.toString(), "{method: GET}");
}

// A list nested `depth` deep around one integer.
Value nested(std::size_t depth) {
  // Each round wraps the value once more, so nested(2) is [[1]].
  Value v(std::int64_t{1});
  for (std::size_t i = 0; i < depth; ++i) v = Value::list({v});
  return v;
}

TEST(TestHost, AReplyTheCodecCannotCarryIsAnErrorReplyNotAnEmptyOne) {
  Fixture f;
  f.host.replyValue("getAll", nested(300));
  // The byte FF never occurs in valid UTF-8.
  f.host.replyValue("text", Value(std::string("\xFF")));
  // A held call is encoded only on release, so this covers the second way to the encoder.
  f.host.hold("held").replyValue("held", nested(300));
  const std::string expected =
      "PlatformException(bad-reply, the reply cannot be encoded: Invalid argument(s): ";
  // Searching backwards from position 0 can match only at the start, so 0 means "begins with". The
  // codec's own reason after the prefix is left open.
  EXPECT_EQ(outcome(f.channel.invokeMethod("getAll"), f.fake).rfind(expected, 0), 0u);
  EXPECT_EQ(outcome(f.channel.invokeMethod("text"), f.fake).rfind(expected, 0), 0u);
  auto held = f.channel.invokeMethod("held");
  // The call reaches the host during this flush; without it nothing would be held and release(0)
  // would throw.
  f.fake.flush();
  f.host.release(0);
  EXPECT_EQ(outcome(held, f.fake).rfind(expected, 0), 0u);
  // A deep reply the codec carries still arrives.
  f.host.replyValue("deep", nested(200));
  EXPECT_EQ(outcome(f.channel.invokeMethod("deep"), f.fake).rfind("value [[[", 0), 0u);
}

TEST(TestHost, ReleasesHeldRepliesInAnyOrder) {
  Fixture f;
  f.host.hold("doRequest");
  // The answer repeats the call's argument, which shows that each reply went to the call it
  // belongs to.
  f.host.respond("doRequest", [](const channels::MethodCall& call) {
    return HostReply::success(Value("reply to " + call.arguments.toString()));
  });
  std::vector<std::string> order;
  f.channel.invokeMethod("doRequest", Value("first")).then([&](const Value& v) {
    order.push_back(v.toString());
  });
  f.channel.invokeMethod("doRequest", Value("second")).then([&](const Value& v) {
    order.push_back(v.toString());
  });
  f.fake.flush();
  ASSERT_EQ(f.host.heldCount(), 2u);
  EXPECT_TRUE(order.empty());

  // Releasing the second call first leaves the other at index 0, so the next release also names a
  // valid index.
  f.host.release(1);
  f.fake.flush();
  f.host.release(0);
  f.fake.flush();
  EXPECT_EQ(order, (std::vector<std::string>{"reply to second", "reply to first"}));
  // Both calls are gone by now, so even index 0 is out of range.
  EXPECT_THROW(f.host.release(0), runtime::RangeError);
}

TEST(TestHost, CallsTheModuleAndSeesHandlerFailuresAsErrorReplies) {
  Fixture f;
  // The three branches cover the ways a handler can end: a value, an ordinary exception, which
  // becomes an error reply with the code "error", and the exception that reads as no
  // implementation.
  f.channel.setMethodCallHandler([](const channels::MethodCall& call) -> runtime::Future<Value> {
    if (call.method == "echo") return runtime::Future<Value>::value(call.arguments);
    if (call.method == "fail") throw runtime::StateError("handler broke");
    throw channels::MissingPluginException();
  });
  EXPECT_EQ(outcome(f.host.invoke("main", "echo", Value(7)), f.fake), "value 7");
  EXPECT_EQ(outcome(f.host.invoke("main", "fail"), f.fake),
            "PlatformException(error, Bad state: handler broke, null, null)");
  EXPECT_EQ(outcome(f.host.invoke("main", "other"), f.fake),
            "MissingPluginException(No implementation found for method other on channel main)");
  // A channel without a handler looks to the caller just like a handler that does not know the
  // method.
  EXPECT_EQ(outcome(f.host.invoke("unheard", "x"), f.fake),
            "MissingPluginException(No implementation found for method x on channel unheard)");
}

TEST(TestHost, ChannelsOfTheSameNameAreOneChannel) {
  Fixture f;
  MethodChannel other("main", &f.link.moduleSide());
  other.setMethodCallHandler(
      [](const channels::MethodCall&) { return runtime::Future<Value>::value(Value("second")); });
  EXPECT_EQ(outcome(f.host.invoke("main", "who"), f.fake), "value second");
  // The handler belongs to the channel's name, not to the object that set it, so clearing it
  // through the first object removes the one set through the second.
  f.channel.setMethodCallHandler({});
  EXPECT_EQ(outcome(f.host.invoke("main", "who"), f.fake),
            "MissingPluginException(No implementation found for method who on channel main)");
}

}  // namespace
}  // namespace host
