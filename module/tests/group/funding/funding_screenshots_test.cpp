// Both co-funding pages on the demo fixtures, with real text, in the light and the dark theme,
// written as PNGs to look at; each picture must show no screen problem.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "module/tests/group/funding/funding_test_support.hpp"
#include "platform/runtime/uri.hpp"
#include "platform/ui/scrolling/scrollable.hpp"

namespace app::funding_testing {
namespace {

// The base constructor has already registered a doRequest responder; this constructor registers
// its own after it, so replies come from entries_ and the base's replies_ table plays no part. The
// tests choose a link, a picture name and a theme, and shoot() does the rest.
class FundingScreenshots : public FundingPageTest {
 protected:
  FundingScreenshots() {
    usePango();
    // Replaces the base fixture's 375 by 812; the insets leave 844 - 47 - 34 = 763 logical pixels
    // of height between them.
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.tester.setPadding(ui::EdgeInsets::only({.top = 47, .bottom = 34}));
    std::ifstream file(root_ + "/host/fixtures/api/group_funding.json");
    std::stringstream text;
    text << file.rdbuf();
    entries_ = runtime::json::decode(text.str());
    // Answers as the demo host does: path, method and the query pairs an entry lists.
    m.host.respond("doRequest", [this](const channels::MethodCall& call) {
      const auto uri = runtime::Uri::parse(call.arguments["url"].asString());
      const auto query = uri.queryParameters();
      // The first matching entry wins, so an entry with a query must stand before a broader one
      // for the same path and method.
      for (const auto& entry : entries_) {
        if (entry["path"] != uri.path()) continue;
        if (entry.contains("method") && entry["method"] != call.arguments["method"].asString()) {
          continue;
        }
        bool matches = true;
        if (entry.contains("query")) {
          // Pairs are looked up in the URL's query, not in the call's params, and extra pairs in
          // the URL do not prevent a match.
          for (const auto& [key, value] : entry["query"].items()) {
            matches = matches && query.value(key) == value.get<std::string>();
          }
        }
        if (!matches) continue;
        // An entry needs one of the two keys; with both, data is sent. The part is encoded to text
        // again because the reply carries its JSON as a string.
        const char* part = entry.contains("data") ? "data" : "error";
        return HostReply::success(Value::map({{part, runtime::json::encode(entry[part])}}));
      }
      return HostReply::success(Value::map({}));
    });
    signedIn();
  }

  void shoot(const std::string& url, const std::string& name, bool dark) {
    m.start(url, {"--theme", dark ? "dark" : "light"});
    // Six rounds of 50 ms move the clock on by 300 ms before the picture is taken.
    for (int i = 0; i < 6; ++i) {
      m.tester.flush();
      m.tester.pump(runtime::milliseconds(50));
    }
    for (const auto& report : m.takeCrashReports()) ADD_FAILURE() << report.arguments.toString();
    // Crash reports are added as non-fatal failures, so the picture is still written and can be
    // looked at when the test fails.
    m.tester.screenshot(name + (dark ? "_dark.png" : "_light.png"));
    expectNoScreenProblems();
  }

  // The picture shows no overflow, no cut text and no text too faint to read.
  void expectNoScreenProblems() {
    std::string problems;
    for (const auto& p : m.tester.takeScreenProblems()) problems += p.toString() + "\n";
    EXPECT_EQ(problems, "");
  }

  runtime::Json entries_;
};

TEST_F(FundingScreenshots, DetailPageLight) {
  shoot(detailUrl("custom_bg_image"), "funding_detail", false);
  EXPECT_TRUE(find::text("个性化小组背景图").exists());
}
TEST_F(FundingScreenshots, DetailPageDark) {
  shoot(detailUrl("custom_bg_image"), "funding_detail", true);
}
TEST_F(FundingScreenshots, DetailPageScrolledLight) {
  shoot(detailUrl("custom_bg_image"), "funding_detail", false);
  auto& list = m.tester.state<ui::ScrollableState>(find::byType<ui::Scrollable>().first());
  // The extent is known once shoot() has laid the page out; the two pumps below draw the new
  // offset before the second picture.
  list.position().jumpTo(list.position().maxScrollExtent());
  m.pump();
  m.pump(runtime::milliseconds(50));
  m.tester.screenshot("funding_detail_scrolled_light.png");
  expectNoScreenProblems();
}
TEST_F(FundingScreenshots, LikeTextOwnerLight) {
  shoot(detailUrl("custom_like_text"), "funding_like_text", false);
  EXPECT_TRUE(find::text("开启第 2 期共建通道").exists());
}
TEST_F(FundingScreenshots, BirthdayDark) {
  shoot(detailUrl("group_birthday"), "funding_birthday", true);
}
TEST_F(FundingScreenshots, CenterLight) {
  shoot(centerUrl(), "funding_center", false);
  EXPECT_TRUE(find::text("个性化小组点赞").exists());
}
TEST_F(FundingScreenshots, CenterDark) { shoot(centerUrl(), "funding_center", true); }

}  // namespace
}  // namespace app::funding_testing
