// Frames of the beans ledger with 10,000 entries (the demo ledger's entries again and again)
// scrolled to the middle of its list, on the Pango text engine with each new frame also drawn by
// the cairo canvas, as a device does. The list builds its rows lazily, each in a repaint
// boundary. "frame": 200 pixels each frame, back and forth (rows come and go at the edges);
// "scroll step": 16 pixels each frame. Each prints its median and slowest frame and
// "budget_ratio", the median over the 2.1 ms budget (at most 1).
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/support/page_frame_fixture.hpp"
#include "module/pages/beans/beans_transactions.hpp"
#include "platform/runtime/json.hpp"

namespace {

using channels::Value;

constexpr std::size_t kEntries = 10000;

// The "data" of one reply with every entry: the demo ledger's first page ("全部") repeated.
std::string ledgerPage() {
  const auto fixtures = runtime::json::decode(
      bench::readFile(std::string(NIMBO_FIXTURES_DIR) + "/api/beans_ledger.json"));
  runtime::Json demo = runtime::Json::array();
  for (const auto& entry : fixtures) {
    if (entry["path"] == "/api/v2/beanpod/transactions/" && entry["query"]["type"] == "0") {
      for (const auto& t : entry["data"]["transactions"]) demo.push_back(t);
    }
  }
  runtime::Json transactions = runtime::Json::array();
  for (std::size_t i = 0; i < kEntries; ++i) {
    runtime::Json t = demo[i % demo.size()];
    t["id"] = std::to_string(i);
    transactions.push_back(std::move(t));
  }
  runtime::Json page = {{"beans_count", 256}, {"converted_beans_count", 128},
                        {"count", kEntries},  {"start", 0},
                        {"total", kEntries},  {"type", 0}};
  page["transactions"] = std::move(transactions);
  return runtime::json::encode(page);
}

void scrollBackAndForth(benchmark::State& state, double step) {
  bench::PageFrameFixture f(
      [](app::testing::ModuleTester& m) {
        m.host.replyValue("beans.getUserBeansEnable", Value(true));
        m.host.replyValue("beans.getUserConvertedBeansCount", Value(std::int64_t{128}));
        m.host.respond("doRequest", [data = ledgerPage()](const channels::MethodCall&) {
          return host::HostReply::success(Value::map({{"data", data}}));
        });
      },
      "/mine/beans/transactions");
  f.scrollBackAndForth(state, step, [](app::testing::ModuleTester& m) {
    return m.tester
        .state<app::BeansTransPageState>(ui::testing::find::byType<app::BeansTransPage>())
        .entries()
        .size();
  });
}

void BM_LedgerFrame(benchmark::State& state) { scrollBackAndForth(state, 200); }
BENCHMARK(BM_LedgerFrame)->UseManualTime();

void BM_LedgerScrollStep(benchmark::State& state) { scrollBackAndForth(state, 16); }
BENCHMARK(BM_LedgerScrollStep)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
