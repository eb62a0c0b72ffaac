// Frames of the browsing-history page with 10,000 entries of every kind the rows draw, scrolled
// to the middle of its list, on the Pango text engine with each new frame also drawn by the cairo
// canvas, as a device does. The list builds its rows lazily, each in a repaint boundary.
// "frame": 200 pixels each frame, back and forth (rows come and go at the edges); "scroll step":
// 16 pixels each frame, a finger's move between two frames. Each prints its median and slowest
// frame and "budget_ratio", the median over the 2.1 ms budget (at most 1).
#include <cstddef>
#include <string>

#include "bench/support/page_frame_fixture.hpp"
#include "module/pages/history/browsing_history_page.hpp"
#include "platform/runtime/json.hpp"

namespace {

using channels::Value;

constexpr std::size_t kEntries = 10000;

// The demo history's entries again and again, each with an id of its own, over the fake
// clock's last days.
std::string historyPage() {
  const auto replies = runtime::json::decode(
      bench::readFile(std::string(NIMBO_FIXTURES_DIR) + "/host_replies/history.json"));
  const runtime::Json& demo = replies["history.getItems"]["items"];
  runtime::Json items = runtime::Json::array();
  for (std::size_t i = 0; i < kEntries; ++i) {
    runtime::Json item = demo[i % demo.size()];
    item["id"] = std::to_string(i);
    const std::string time = item["browsing_time"].get<std::string>();
    item["browsing_time"] = (i < 20 ? "2026-01-01" : "2025-12-20") + time.substr(time.find(' '));
    items.push_back(std::move(item));
  }
  runtime::Json page = {{"start", 0}, {"count", kEntries}, {"total", kEntries}};
  page["items"] = std::move(items);
  return runtime::json::encode(page);
}

void scrollBackAndForth(benchmark::State& state, double step) {
  bench::PageFrameFixture f(
      [](app::testing::ModuleTester& m) {
        m.host.respond("image.loadUrl", [](const channels::MethodCall& call) {
          const std::string url = call.arguments["url"].asString();
          return bench::fixtureImage(url.substr(url.find_last_of('/') + 1));
        });
        m.host.respond("history.getItems", [page = historyPage()](const channels::MethodCall&) {
          return host::HostReply::success(Value(page));
        });
      },
      "/mine/browser_history");
  f.scrollBackAndForth(state, step, [](app::testing::ModuleTester& m) {
    return m.tester
        .state<app::BrowsingHistoryPageState>(ui::testing::find::byType<app::BrowsingHistoryPage>())
        .rows()
        .size();
  });
}

void BM_HistoryFrame(benchmark::State& state) { scrollBackAndForth(state, 200); }
BENCHMARK(BM_HistoryFrame)->UseManualTime();

void BM_HistoryScrollStep(benchmark::State& state) { scrollBackAndForth(state, 16); }
BENCHMARK(BM_HistoryScrollStep)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
