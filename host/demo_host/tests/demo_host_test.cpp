#include "host/demo_host/demo_host.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/channels/method_channel.hpp"
#include "platform/runtime/testing/fake_loop.hpp"
#include "platform/runtime/testing/temp_dir.hpp"

namespace host {
namespace {

TEST(DemoHost, AnswersRequestsFromFixtureFilesOnly) {
  // A folder of its own: the same test may run in other checkouts at the same time.
  const runtime::testing::TempDir folder("nimbo-demo-host-test");
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directories(dir / "api");
  std::ofstream(dir / "api" / "_api_v2_x.json") << R"({"n": 1})";
  std::ofstream(dir / "secret.json") << R"({"leak": true})";
  std::ofstream(dir / "host_replies.json") << R"({"user.getCurrentUser": "{\"id\":\"7\"}"})";

  runtime::testing::FakeLoop fake;
  channels::MessengerLink link;
  TestHost test(link.hostSide());
  test.listen("main");
  DemoHost demo(test, dir);
  channels::MethodChannel channel("main", &link.moduleSide());

  std::vector<std::string> replies;
  for (const char* url : {"https://api.test/api/v2/x", "https://api.test/../secret", "nonsense"}) {
    channel.invokeMethod("doRequest", channels::Value::map({{"method", "GET"}, {"url", url}}))
        .then([&](const channels::Value& v) { replies.push_back(v.toString()); });
  }
  channel.invokeMethod("user.getCurrentUser").then([&](const channels::Value& v) {
    replies.push_back(v.toString());
  });
  fake.flush();
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0], "{data: {\"n\":1}}");
  EXPECT_NE(replies[1].find("error"), std::string::npos);
  EXPECT_NE(replies[2].find("error"), std::string::npos);
  EXPECT_EQ(replies[3], "{\"id\":\"7\"}");
  EXPECT_EQ(demo.journal()[0], "request GET https://api.test/api/v2/x");
}

}  // namespace
}  // namespace host
