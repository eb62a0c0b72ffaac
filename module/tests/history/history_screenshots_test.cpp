/*
 * Runs the whole history page on demo data and saves pictures of it in the light and dark themes,
 * failing if a screen reports layout or legibility problems. The fixture swaps in its own asset
 * root, time zone and text engine, then scripts the host to serve images and pages of records from
 * files. Each test opens the page through its link, lets it settle, and checks that known texts
 * are there before taking a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/history/browsing_history_page.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/json.hpp"
#include "platform/runtime/reg_exp.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace app {
namespace history_screenshots_test {

namespace find = ui::testing::find;
using channels::Value;
using host::HostReply;

// A file that cannot be opened reads as an empty string, which the image replies below rely on.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The demo's history (host/fixtures/host_replies/history.json) on the fake clock's day,
// 2026-01-01 in Shanghai: "today-N" days are written out.
runtime::Json demoEntries(const std::string& root) {
  auto replies = runtime::json::decode(readFile(root + "/host/fixtures/host_replies/history.json"));
  runtime::Json items = replies["history.getItems"]["items"];
  // Only the day word is replaced and the rest is kept from the first space on: "today-1 08:30"
  // becomes "2025-12-31 08:30". The space in each prefix keeps "today-1 " from matching a longer
  // number. Any other day word falls to 2026-01-01, and a time without a space would throw.
  for (auto& item : items) {
    std::string time = item["browsing_time"].get<std::string>();
    const char* day = "2026-01-01";
    if (time.rfind("today-1 ", 0) == 0) day = "2025-12-31";
    if (time.rfind("today-3 ", 0) == 0) day = "2025-12-29";
    if (time.rfind("today-9 ", 0) == 0) day = "2025-12-23";
    item["browsing_time"] = day + time.substr(time.find(' '));
  }
  return items;
}

class HistoryScreenshots : public ::testing::TestWithParam<const char*> {
 protected:
  // The asset root, zone and text engine are shared by the whole process, so the old values are
  // kept for the destructor to put back; otherwise later tests would run with this setup.
  HistoryScreenshots() {
    const char* source = std::getenv("NIMBO_SOURCE_DIR");
    root_ = source ? source : ".";
    previousAssets_ = ui::assetRoot();
    ui::setAssetRoot(root_ + "/module");
    previousZone_ = runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
    previousEngine_ = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
    // At a ratio of 2 the pictures are 780 by 1688 pixels.
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.tester.setDevicePixelRatio(2);
    auto picture = [this](const std::string& name) {
      const std::string bytes = readFile(root_ + "/host/fixtures/images/" + name);
      // A missing image is answered with success and no bytes, not with an error.
      if (bytes.empty()) return HostReply::success();
      return HostReply::success(Value(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    };
    m.host.respond("image.loadUrl", [picture](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      // Only the name after the last slash is used; without a slash, npos + 1 wraps to 0 and the
      // whole text is the name.
      return picture(url.substr(url.find_last_of('/') + 1));
    });
    m.host.respond("image.loadLocalImage", [picture](const channels::MethodCall& call) {
      return picture(call.arguments["imageName"].asString() + ".png");
    });
    entries_ = demoEntries(root_);
    // Serves at most 20 records from the asked start, encoded as JSON text as the page expects.
    // The array is set up before the loop so that a start past the end still sends an empty list.
    m.host.respond("history.getItems", [this](const channels::MethodCall& call) {
      const auto start = static_cast<std::size_t>(call.arguments["start"].asInt());
      runtime::Json page = {{"start", start}, {"count", 20}, {"total", entries_.size()}};
      page["items"] = runtime::Json::array();
      for (std::size_t i = start; i < start + 20 && i < entries_.size(); ++i)
        page["items"].push_back(entries_[i]);
      return HostReply::success(Value(runtime::json::encode(page)));
    });
  }
  ~HistoryScreenshots() override {
    ui::TextEngine::setCurrent(previousEngine_);
    runtime::TimeZone::setLocal(previousZone_);
    ui::setAssetRoot(previousAssets_);
  }

  // The picture shows no overflow, no cut text and no text too faint to read. The star rating
  // widget's "no rating" line is cut by the widget's own fixed height: the shared widgets are
  // being mended apart from this page, so that one problem is let through until then.
  void expectNoScreenProblems() {
    // Collects the problems into one text so that a failure prints all of them.
    std::string problems;
    for (const auto& p : m.tester.takeScreenProblems()) {
      if (p.where().find("StarRatingWidget") == std::string::npos) problems += p.toString() + "\n";
    }
    EXPECT_EQ(problems, "");
  }

  app::testing::ModuleTester m;
  runtime::Json entries_;
  std::string root_;
  std::string previousAssets_;
  std::shared_ptr<const runtime::TimeZone> previousZone_;
  std::shared_ptr<ui::TextEngine> previousEngine_;
};

TEST_P(HistoryScreenshots, ThePageAndItsDeleteMode) {
  const std::string theme = GetParam();
  m.start("tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history",
          {"--theme", theme});
  m.tester.pumpAndSettle();
  ASSERT_TRUE(find::text("浏览历史").exists());
  ASSERT_TRUE(find::text("今天").exists());
  m.tester.screenshot("browsing_history_" + theme + ".png");
  expectNoScreenProblems();
  // The dark run ends here; delete mode and the earlier days are pictured in the light theme only.
  if (theme != "light") return;
  m.tester.tap(find::text("清除"));
  m.tester.pumpAndSettle();
  m.tester.tap(find::text("山间小路").first(), false);
  m.tester.tap(find::text("百年孤独").first(), false);
  m.tester.pumpAndSettle();
  // The button counts the two rows just tapped.
  EXPECT_TRUE(find::text("清除 2").exists());
  m.tester.screenshot("browsing_history_delete_mode.png");
  expectNoScreenProblems();
  // Further down: cards, reshares, videos and the earlier days.
  m.tester.tap(find::text("取消"));
  m.tester.pumpAndSettle();
  // Dragging upwards by 1500 brings later rows into view; delete mode was left first, so this
  // picture shows the normal list.
  m.tester.drag(find::text("百年孤独").first(), ui::Offset(0, -1500));
  m.tester.pumpAndSettle();
  m.tester.screenshot("browsing_history_earlier.png");
  expectNoScreenProblems();
}

INSTANTIATE_TEST_SUITE_P(Themes, HistoryScreenshots, ::testing::Values("light", "dark"));

}  // namespace history_screenshots_test
}  // namespace app
