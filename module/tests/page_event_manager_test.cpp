#include "module/services/page_event_manager.hpp"

#include <gtest/gtest.h>

#include "module/services/page_lifecycle_binding.hpp"
#include "module/testing/module_fixture.hpp"
#include "platform/ui/dispatcher/platform_dispatcher.hpp"

namespace app {
namespace {

using channels::Value;

// The log events and page calls the host received, as compact texts.
std::vector<std::string> events(const host::TestHost& host) {
  std::vector<std::string> out;
  for (const auto& c : host.calls()) {
    const auto& call = c.call;
    if (call.method == "brakkenLogger") {
      out.push_back(call.arguments["event"].asString() + " " +
                    call.arguments["attributes"].toString());
    } else if (call.method == "page.updateCurrentURI") {
      out.push_back("current " + call.arguments["uri"].asString());
    } else if (call.method == "page.getQuillaControllerReferURI") {
      out.push_back("referrer?");
    }
  }
  return out;
}

struct Fixture : testing::ModuleFixture {
  Fixture() { host.replyValue("page.getQuillaControllerReferURI", Value("host://list")); }
};

TEST(PageEventManager, PushPushPopLogsFlowAndDurations) {
  Fixture m;
  PageEventManager::pushPage("a://1");
  m.flush();
  m.advance(runtime::milliseconds(1500));
  PageEventManager::pushPage("a://2");
  m.flush();
  m.advance(runtime::milliseconds(250));
  PageEventManager::popPage();
  m.flush();
  EXPECT_EQ(events(m.host), (std::vector<std::string>{
                                "referrer?",
                                "page_flow {uri: a://1, referer: host://list}",
                                "current a://1",
                                "stay_duration {uri: a://1, duration: 1.5, referer: host://list}",
                                "page_flow {uri: a://2, referer: a://1}",
                                "current a://2",
                                "stay_duration {uri: a://2, duration: 0.25, referer: a://1}",
                                "page_flow {uri: a://1, referer: a://2}",
                                "current a://1",
                            }));
  EXPECT_EQ(PageEventManager::stack().size(), 1u);
}

TEST(PageEventManager, FirstShowIsSkippedThenHideAndShowRestartTheClock) {
  Fixture m;
  PageLifecycleBinding::onPageHide();  // empty stack: nothing at all
  m.flush();
  EXPECT_TRUE(m.host.calls().empty());

  PageEventManager::pushPage("a://1");
  m.flush();
  m.host.clearCalls();
  PageLifecycleBinding::onPageShow();  // the host's first show: skipped
  m.flush();
  EXPECT_TRUE(events(m.host).empty());
  m.advance(runtime::seconds(2));
  PageLifecycleBinding::onPageHide();
  m.advance(runtime::seconds(60));
  PageLifecycleBinding::onPageShow();
  m.flush();
  EXPECT_EQ(events(m.host), (std::vector<std::string>{
                                "stay_duration {uri: a://1, duration: 2.0, referer: host://list}",
                                "current a://1",
                                "referrer?",
                                "page_flow {uri: a://1, referer: host://list}",
                            }));
}

TEST(PageEventManager, PausedTimeIsNotCounted) {
  Fixture m;
  PageEventManager::pushPage("a://1");
  m.flush();
  m.advance(runtime::seconds(1));
  ui::PlatformDispatcher::instance().setLifecycleState(ui::AppLifecycleState::paused);
  m.advance(runtime::seconds(5));
  ui::PlatformDispatcher::instance().setLifecycleState(ui::AppLifecycleState::resumed);
  m.advance(runtime::seconds(2));
  m.host.clearCalls();
  PageEventManager::popPage();
  m.flush();
  EXPECT_EQ(events(m.host),
            (std::vector<std::string>{
                "stay_duration {uri: a://1, duration: 3.0, referer: host://list}"}));
}

TEST(PageEventManager, HeldReferrerRepliesReleasedOutOfOrder) {
  Fixture m;
  m.host.hold("page.getQuillaControllerReferURI");
  PageEventManager::pushPage("a://1");
  PageEventManager::pushPage("a://2");  // the stack is still empty: asks again
  m.flush();
  ASSERT_EQ(m.host.heldCount(), 2u);
  m.host.release(1, host::HostReply::success(Value("second")));
  m.flush();
  m.host.release(0, host::HostReply::success(Value()));
  m.flush();
  // Each push continues with the stack as it is when its reply arrives.
  EXPECT_EQ(PageEventManager::stack().size(), 2u);
  EXPECT_EQ(PageEventManager::stack()[0].uri, "a://2");
  EXPECT_EQ(PageEventManager::stack()[0].referer, "second");
  EXPECT_EQ(PageEventManager::stack()[1].uri, "a://1");
  // It had found the stack empty, so the host's (null) referrer became its referer.
  EXPECT_EQ(PageEventManager::stack()[1].referer, "");
}

TEST(PageEventManager, AMistypedReferrerFailsThePush) {
  Fixture m;
  m.host.clearScripts();
  m.host.replyValue("page.getQuillaControllerReferURI", Value(3));
  m.runInAppZone([] { PageEventManager::pushPage("a://1"); });
  m.flush();
  EXPECT_TRUE(PageEventManager::stack().empty());
  ASSERT_EQ(m.host.callsTo("postException").size(), 1u);
  EXPECT_EQ(m.host.callsTo("postException")[0].arguments["type"].asString(), "TypeError");
}

// A page URL that the channel cannot carry: every send about it fails, once each, as a crash
// report, and none of it reaches the caller or bends the stack.
TEST(PageEventManager, SendsThatCannotBeEncodedLeaveTheStackRight) {
  Fixture m;
  const std::string bad = "a://\xFF";
  PageEventManager::pushPage("a://1");
  m.flush();
  m.runInAppZone([&] {
    EXPECT_NO_THROW(PageEventManager::pushPage(bad));
    EXPECT_EQ(PageEventManager::stack().size(), 2u);
    EXPECT_NO_THROW(PageLifecycleBinding::onPageHide());
    EXPECT_NO_THROW(PageEventManager::popPage());
    EXPECT_EQ(PageEventManager::stack().size(), 1u);
    EXPECT_EQ(PageEventManager::currentURI(), "a://1");
  });
  m.flush();
  // Push: its flow and the current URI; hide: its duration and the current URI; pop: the flow
  // back to a://1, whose referer is the bad URL (the duration was taken by the hide).
  const auto reports = m.host.callsTo("postException");
  EXPECT_EQ(reports.size(), 5u);
  for (const auto& r : reports) EXPECT_EQ(r.arguments["type"].asString(), "ArgumentError");
  m.host.clearCalls();
  m.runInAppZone([] { PageEventManager::popPage(); });
  m.flush();
  EXPECT_TRUE(PageEventManager::stack().empty());
  // Its duration names the bad URL as its referer: one more report, nothing thrown.
  EXPECT_EQ(m.hostMethods(), (std::vector<std::string>{"postException"}));
}

}  // namespace
}  // namespace app
