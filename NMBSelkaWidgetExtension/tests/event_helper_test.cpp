/*
 * Checks the event list that EventHelper::log keeps in the app-group suite: its order, its
 * handling of foreign values, and that concurrent writers lose nothing. Tests log through
 * EventHelper or handleCalendarReply and read the raw value back with stored(). The last test
 * starts this same program twice as a writer, passing the container root, event name and count
 * through environment variables.
 */
#include "NMBSelkaWidgetExtension/event/event_helper.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "NMBSelkaWidgetExtension/session/api_session.hpp"
#include "NMBSelkaWidgetExtension/tests/test_support.hpp"

// POSIX leaves this declaration to the program. It stands outside the namespace because inside it
// would name a different variable.
extern char** environ;

namespace selka {
namespace {

using foundation::PropertyValue;

class EventHelperTest : public testing::ExtensionWorld {
 protected:
  // Dereferences the suite, so it cannot be used after removeContainer(), when appGroup() is null.
  std::optional<PropertyValue> stored() { return appGroup()->objectForKey(kWidgetEventListKey); }
};

TEST_F(EventHelperTest, TheNewestEventGoesFirstAndAnythingButAListOfTextsIsReplaced) {
  using Array = PropertyValue::Array;
  struct Case {
    const char* name;
    std::optional<PropertyValue> before;
    Array after;
  };
  // One element that is not a text discards the whole list: {"a", 1} becomes {"e"}, and "a" is not
  // kept.
  const Case cases[] = {
      {"nothing stored", std::nullopt, {"e"}},
      {"one event",
       PropertyValue(Array{"widget_calendar_fetched"}),
       {"e", "widget_calendar_fetched"}},
      {"a number", PropertyValue(7), {"e"}},
      {"a list with a number", PropertyValue(Array{"a", 1}), {"e"}},
      {"an empty list", PropertyValue(Array{}), {"e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    if (c.before) {
      ASSERT_TRUE(appGroup()->setObject(*c.before, kWidgetEventListKey));
    }
    EventHelper::log("e");
    EXPECT_EQ(stored(), PropertyValue(c.after));
  }
}

TEST_F(EventHelperTest, WithoutTheSuiteTheEventIsDroppedQuietly) {
  removeContainer();
  EventHelper::log("e");
  EXPECT_EQ(appGroup(), nullptr);
}

TEST_F(EventHelperTest, TheCalendarReplyRecordsItsEventOnlyAfterASuccessHasBeenHandedOn) {
  std::vector<std::optional<int>> delivered;
  std::optional<PropertyValue> seenByCompletion;
  const std::function<void(std::optional<int>)> completion = [&](std::optional<int> payload) {
    delivered.push_back(payload);
    // Reads the list while the completion is still running. After the successful reply it must
    // still be empty, which shows that the event is logged only after the completion returns.
    seenByCompletion = stored();
  };
  handleCalendarReply<int>(
      foundation::Result<int>(foundation::SessionTaskError::unacceptableStatusCode(500)),
      completion);
  handleCalendarReply<int>(
      foundation::Result<int>(foundation::SessionTaskError::connection(
          foundation::URLError(foundation::URLError::Code::cancelled, "cancelled"))),
      completion);
  EXPECT_EQ(stored(), std::nullopt);
  handleCalendarReply<int>(foundation::Result<int>(42), completion);
  EXPECT_EQ(delivered, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, 42}));
  EXPECT_EQ(seenByCompletion, std::nullopt);
  EXPECT_EQ(stored(), PropertyValue(PropertyValue::Array{"widget_calendar_fetched"}));
  EXPECT_EQ(&APISession::shared(), &APISession::shared());
}

// The writer of the two-process test, which starts this program again to run it.
TEST(EventLogWriterProcess, DISABLED_Writes) {
  const char* root = std::getenv("SELKA_EVENT_WRITER_ROOT");
  const char* name = std::getenv("SELKA_EVENT_WRITER_NAME");
  const char* count = std::getenv("SELKA_EVENT_WRITER_COUNT");
  ASSERT_TRUE(root != nullptr && name != nullptr && count != nullptr);
  // Must come before the first log, so that the events land in the parent's container, where they
  // are counted.
  foundation::FileManager::defaultManager().setAppGroupContainersRoot(std::filesystem::path(root));
  for (int i = 0, n = std::atoi(count); i < n; ++i) EventHelper::log(name);
}

// A log call reads the list, adds to it and writes it back. If both processes read the same list,
// the later write would drop the other's event and a count would fall below 150.
TEST_F(EventHelperTest, TwoProcessesLoggingAtOnceLoseNoEvent) {
  constexpr int kEach = 150;
  const std::string root = groupsRoot().string();
  std::vector<pid_t> children;
  for (const char* name : {"first", "second"}) {
    std::vector<std::string> env{"SELKA_EVENT_WRITER_ROOT=" + root,
                                 std::string("SELKA_EVENT_WRITER_NAME=") + name,
                                 "SELKA_EVENT_WRITER_COUNT=" + std::to_string(kEach)};
    // Pointers into env's strings: env must not grow or go away before posix_spawn has returned.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    // The writer runs exactly one test: a shard setting of the parent would filter it away.
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string_view(*e).starts_with("GTEST_")) continue;
      envp.push_back(*e);
    }
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=EventLogWriterProcess.DISABLED_Writes";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 is the only success. Both children start
    // before either is waited for, which lets their writes overlap.
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A failed assertion in the writer shows only as a non-zero exit status here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto events = appGroup()->stringArrayForKey(kWidgetEventListKey);
  ASSERT_TRUE(events);
  EXPECT_EQ(std::count(events->begin(), events->end(), "first"), kEach);
  EXPECT_EQ(std::count(events->begin(), events->end(), "second"), kEach);
}

}  // namespace
}  // namespace selka
