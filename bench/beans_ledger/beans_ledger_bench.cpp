// Frames of the beans ledger over 10,000 entries (the demo ledger's entries again and again),
// served a page at a time with the counts the page asks for, on the Pango text engine with each
// new frame also drawn by the cairo canvas, as a device does. The list builds its rows lazily,
// each in a repaint boundary. Each measured frame scrolls further down into rows not drawn
// before, by 16 pixels (a finger's move) or 200 (a fling). Each prints its median, 90th
// percentile and slowest frame, the cold first frame, and "budget_ratio", the 90th percentile
// over the 2.1 ms budget (at most 1).
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/support/page_frame_fixture.hpp"
#include "module/pages/beans/beans_transactions.hpp"
#include "platform/runtime/json.hpp"

namespace {

using channels::Value;

constexpr std::size_t kEntries = 10000;

// Every entry: the demo ledger's first page ("全部") repeated.
runtime::Json ledgerEntries() {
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
  return transactions;
}

// The "data" of the reply to a page's request: the entries its "start" and "count" ask for.
std::string ledgerPage(const runtime::Json& all, const channels::MethodCall& call) {
  const Value& params = call.arguments["params"];
  const auto [first, end] = bench::pageRange(params["start"], params["count"], kEntries);
  runtime::Json transactions = runtime::Json::array();
  for (std::size_t i = first; i < end; ++i) transactions.push_back(all[i]);
  runtime::Json page = {{"beans_count", 256},   {"converted_beans_count", 128},
                        {"count", end - first}, {"start", first},
                        {"total", kEntries},    {"type", 0}};
  page["transactions"] = std::move(transactions);
  return runtime::json::encode(page);
}

void scrollForward(benchmark::State& state, double step) {
  bench::PageFrameFixture f(
      [](app::testing::ModuleTester& m) {
        m.host.replyValue("beans.getUserBeansEnable", Value(true));
        m.host.replyValue("beans.getUserConvertedBeansCount", Value(std::int64_t{128}));
        m.host.respond("doRequest", [all = ledgerEntries()](const channels::MethodCall& call) {
          return host::HostReply::success(Value::map({{"data", ledgerPage(all, call)}}));
        });
      },
      "/mine/beans/transactions");
  f.scrollForward(state, step, [](app::testing::ModuleTester& m) {
    return m.tester
        .state<app::BeansTransPageState>(ui::testing::find::byType<app::BeansTransPage>())
        .entries()
        .size();
  });
}

void BM_LedgerScrollForward(benchmark::State& state) {
  scrollForward(state, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_LedgerScrollForward)
    ->ArgNames({"px"})
    ->Arg(16)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(bench::PageFrameFixture::kFrames);

}  // namespace

BENCHMARK_MAIN();
