// Frames (build, layout, paint) of TestPage2, the demo list page, scrolled to the middle of its
// check list, with 100 and with 10,000 rows, on the test text engine and recording canvas. The
// check list builds its rows lazily, so both sizes should cost the same: "ratio" is the
// 10,000-row frame time over the 100-row one, both measured in the same run, "worst_ms_10000"
// the slowest frame (the budget is 2.1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "host/demo_host/demo_host.hpp"
#include "module/pages/demos/test_page2.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/testing/finders.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The page with `rows` rows, scrolled to the middle of its check list and warmed up.
struct DemoListFixture {
  explicit DemoListFixture(std::int64_t rows) : demo(m.host) {
    m.tester.pumpWidget(ui::make<app::TestPage2>(rows));
    m.tester.pumpAndSettle();
    list =
        &m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    middle = list->position().maxScrollExtent() / 2;
    list->position().jumpTo(middle);
    m.pump();
    m.pump();
  }
  ~DemoListFixture() {
    m.tester.takeErrors();
    m.takeCrashReports();
  }
  // 200 pixels down or back: rows come and go at the edges. Returns the frame's seconds.
  double frame(bool down) {
    list->position().jumpTo(middle + (down ? 200 : 0));
    const auto start = Clock::now();
    m.pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, seconds);
    total += seconds;
    ++frames;
    return seconds;
  }
  double mean() const { return frames ? total / static_cast<double>(frames) : 0; }

  app::testing::ModuleTester m;
  host::DemoHost demo;
  ui::ScrollableState* list = nullptr;
  double middle = 0;
  double worst = 0;
  double total = 0;
  std::int64_t frames = 0;
};

// Both sizes side by side, one frame of each per iteration, so the ratio compares frames taken
// under the same load.
void BM_DemoCheckListScrollFrame(benchmark::State& state) {
  runtime::setDebugPrintSink([](std::string_view) {});
  DemoListFixture small(100);
  DemoListFixture large(10000);
  bool down = true;
  for (auto _ : state) {
    small.frame(down);
    large.frame(down);
    down = !down;
  }
  state.counters["mean_ms_100"] = small.mean() * 1e3;
  state.counters["mean_ms_10000"] = large.mean() * 1e3;
  state.counters["worst_ms_10000"] = large.worst * 1e3;
  state.counters["ratio"] = small.mean() > 0 ? large.mean() / small.mean() : 0;
}
BENCHMARK(BM_DemoCheckListScrollFrame);

}  // namespace

BENCHMARK_MAIN();
