// Frames of the browsing-history page over 10,000 entries of every kind the rows draw, served a
// page at a time with the counts the page asks for, on the Pango text engine with each new frame
// also drawn by the cairo canvas, as a device does. The list builds its rows lazily, each in a
// repaint boundary. Each measured frame scrolls further down into rows not drawn before: 16
// pixels (a finger's move between two frames), 48 (a quick swipe) and 200 (a fling). Each prints
// its median, 90th percentile and slowest frame, the cold first frame, and "budget_ratio", the
// 90th percentile over the 2.1 ms budget (at most 1).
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
runtime::Json historyItems() {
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
  return items;
}

// The page of entries a "history.getItems" call asks for.
std::string historyPage(const runtime::Json& all, const channels::MethodCall& call) {
  const auto [first, end] =
      bench::pageRange(call.arguments["start"], call.arguments["count"], kEntries);
  runtime::Json items = runtime::Json::array();
  for (std::size_t i = first; i < end; ++i) items.push_back(all[i]);
  runtime::Json page = {{"start", first}, {"count", end - first}, {"total", kEntries}};
  page["items"] = std::move(items);
  return runtime::json::encode(page);
}

void scrollForward(benchmark::State& state, double step) {
  bench::PageFrameFixture f(
      [](app::testing::ModuleTester& m) {
        m.host.respond("image.loadUrl", [](const channels::MethodCall& call) {
          const std::string url = call.arguments["url"].asString();
          return bench::fixtureImage(url.substr(url.find_last_of('/') + 1));
        });
        m.host.respond("history.getItems",
                       [all = historyItems()](const channels::MethodCall& call) {
                         return host::HostReply::success(Value(historyPage(all, call)));
                       });
      },
      "/mine/browser_history");
  f.scrollForward(state, step, [](app::testing::ModuleTester& m) {
    return m.tester
        .state<app::BrowsingHistoryPageState>(ui::testing::find::byType<app::BrowsingHistoryPage>())
        .rows()
        .size();
  });
}

void BM_HistoryScrollForward(benchmark::State& state) {
  scrollForward(state, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_HistoryScrollForward)
    ->ArgNames({"px"})
    ->Arg(16)
    ->Arg(48)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(bench::PageFrameFixture::kFrames);

}  // namespace

BENCHMARK_MAIN();
