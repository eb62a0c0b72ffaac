/*
 * Runs the demo's history through a real channel: a fixture file is read by a DemoHost, and the
 * tests call it from the module's side and look at the pages that come back. The clock and the
 * local zone are fixed, so the "today" texts resolve to known dates.
 */
#include "host/demo_host/demo_history.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "host/demo_host/demo_host.hpp"
#include "platform/channels/method_channel.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace host {
namespace {

using channels::Value;

// 2026-03-10 01:00 in Shanghai (2026-03-09 17:00 UTC).
const runtime::Instant kNow = runtime::Instant(runtime::Duration(1773075600LL * 1000000LL));

class DemoHistoryTest : public ::testing::Test {
 protected:
  DemoHistoryTest() : test(link.hostSide()) {
    test.listen("main");
    // The local zone is shared by the whole process, so the old one is kept and put back by the
    // destructor.
    previousZone = runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
    const auto file = folder.path() / "fixtures" / "host_replies" / "history.json";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // host reads it.
    std::ofstream(file) << R"({
      "history.getItems": {"items": [
        {"type": "movie", "id": "1", "browsing_time": "today 09:30:00"},
        {"type": "user", "id": "2", "browsing_time": "today-1 23:00:00"},
        {"type": "movie", "id": "2", "browsing_time": "2026-01-02 08:00:00"}
      ]},
      "history.deleteItems": true,
      "history.deleteAll": false
    })";
    // Made last, because the constructor reads the fixture files at once.
    demo.emplace(test, folder.path() / "fixtures");
  }
  ~DemoHistoryTest() override { runtime::TimeZone::setLocal(previousZone); }

  Value call(const std::string& method, Value arguments = Value()) {
    Value answer;
    channel.invokeMethod(method, std::move(arguments)).then([&](const Value& v) { answer = v; });
    // The answer arrives through the loop; without the flush, the null value would be returned.
    fake.flush();
    return answer;
  }
  runtime::Json page(std::int64_t start, std::int64_t count) {
    return runtime::json::decode(
        call("history.getItems", Value::map({{"start", start}, {"count", count}})).asString());
  }

  // Members are destroyed in reverse order: the demo goes before the TestHost it refers to, and
  // that before its link.
  const runtime::testing::TempDir folder{"nimbo-demo-history-test"};
  runtime::testing::FakeLoop fake{kNow};
  channels::MessengerLink link;
  TestHost test;
  channels::MethodChannel channel{"main", &link.moduleSide()};
  std::shared_ptr<const runtime::TimeZone> previousZone;
  std::optional<DemoHost> demo;
};

TEST_F(DemoHistoryTest, ServesPagesWithDaysOfTheDemosClock) {
  const auto first = page(0, 2);
  EXPECT_EQ(first["start"], 0);
  EXPECT_EQ(first["count"], 2);
  EXPECT_EQ(first["total"], 3);
  ASSERT_EQ(first["items"].size(), 2u);
  // In UTC it is still March 9 at this instant, so March 10 shows that the local day counts.
  EXPECT_EQ(first["items"][0]["browsing_time"], "2026-03-10 09:30:00");
  EXPECT_EQ(first["items"][1]["browsing_time"], "2026-03-09 23:00:00");
  const auto last = page(2, 20);
  ASSERT_EQ(last["items"].size(), 1u);
  EXPECT_EQ(last["items"][0]["browsing_time"], "2026-01-02 08:00:00");
  // A start past the end and a negative start with no count both give an empty page, not an error.
  EXPECT_TRUE(page(40, 20)["items"].empty());
  EXPECT_TRUE(page(-5, 0)["items"].empty());
}

TEST_F(DemoHistoryTest, DeletesRemoveEntriesByIdAndTypeOnlyWhenTheAnswerIsTrue) {
  // Two entries have the id "2", and only the movie may go; the user must stay.
  EXPECT_EQ(call("history.deleteItems",
                 Value::map({{"ids", Value::list({"2"})}, {"types", Value::list({"movie"})}})),
            Value(true));
  const auto after = page(0, 20);
  ASSERT_EQ(after["items"].size(), 2u);
  EXPECT_EQ(after["items"][1]["type"], "user");
  // The fixture answers false: nothing goes.
  EXPECT_EQ(call("history.deleteAll"), Value(false));
  EXPECT_EQ(page(0, 20)["total"], 2);
}

}  // namespace
}  // namespace host
