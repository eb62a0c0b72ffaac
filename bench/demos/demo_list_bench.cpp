// Frames (build, layout, paint) of TestPage2, the demo list page, scrolled to the middle of its
// check list, with 100 and with 10,000 rows, on the test text engine and recording canvas. The
// check list builds its rows lazily, so both sizes should cost the same: "ratio" is the
// 10,000-row frame time over the 100-row one (run both), "worst_ms" the slowest frame (the
// budget is 2.1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "host/demo_host/demo_host.hpp"
#include "module/pages/demos/test_page2.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/testing/finders.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::int64_t, double>& meanSeconds() {
  static std::map<std::int64_t, double> means;
  return means;
}

void BM_DemoCheckListScrollFrame(benchmark::State& state) {
  runtime::setDebugPrintSink([](std::string_view) {});
  const std::int64_t rows = state.range(0);
  app::testing::ModuleTester m;
  host::DemoHost demo(m.host);
  m.tester.pumpWidget(ui::make<app::TestPage2>(rows));
  m.tester.pumpAndSettle();
  auto& list =
      m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
  const double middle = list.position().maxScrollExtent() / 2;
  list.position().jumpTo(middle);
  m.pump();
  m.pump();
  double worst = 0;
  double total = 0;
  std::int64_t frames = 0;
  bool down = true;
  for (auto _ : state) {
    // 200 pixels each frame, back and forth: rows come and go at the edges.
    list.position().jumpTo(middle + (down ? 200 : 0));
    down = !down;
    const auto start = Clock::now();
    m.pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, seconds);
    total += seconds;
    ++frames;
  }
  const double mean = frames ? total / static_cast<double>(frames) : 0;
  meanSeconds()[rows] = mean;
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["mean_ms"] = mean * 1e3;
  if (rows == 10000 && meanSeconds().count(100) && meanSeconds()[100] > 0) {
    state.counters["ratio"] = mean / meanSeconds()[100];
  }
  m.tester.takeErrors();
  m.takeCrashReports();
}
BENCHMARK(BM_DemoCheckListScrollFrame)->ArgNames({"rows"})->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
