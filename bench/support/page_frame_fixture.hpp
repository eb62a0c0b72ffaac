// Frames of a module page's long list, on the Pango text engine with each new frame also drawn
// by the cairo canvas, as a device does. The page is started and its first frame drawn (printed
// apart as "cold_first_ms", from the start on); a few frames scroll and draw to warm up; then each
// measured frame scrolls forward by a step into rows not drawn before, the page loading more as a
// user's would. Each benchmark prints the median, 90th and 99th percentile and slowest frame,
// "budget_ratio", the 90th percentile over the 2.1 ms budget, and the page faults the measured
// frames took (pages asked of the system: "faults_per_frame", and "worst_faults" in one frame),
// and beside the frames' CPU time their floor, the rows they brought in drawn by bare Pango and
// cairo ("floor_median_ms", "floor_p90_ms", "floor_p99_ms", see floor_rows.hpp).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/allocator_setting.hpp"
#include "bench/support/composed_frame.hpp"
#include "bench/support/floor_rows.hpp"
#include "bench/support/thread_clock.hpp"
#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace bench {

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The reply of an image call: the bytes of the demo fixture image of that name, or nothing.
inline host::HostReply fixtureImage(const std::string& name) {
  const std::string bytes = readFile(std::string(NIMBO_FIXTURES_DIR) + "/images/" + name);
  if (bytes.empty()) return host::HostReply::success();
  return host::HostReply::success(
      channels::Value(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

// The rows [start, start + count) of a list of `total`, as a host pages them out.
inline std::pair<std::size_t, std::size_t> pageRange(const channels::Value& start,
                                                     const channels::Value& count,
                                                     std::size_t total) {
  const auto number = [](const channels::Value& v) -> std::int64_t {
    return v.isString() ? std::stoll(v.asString()) : v.asInt();
  };
  const auto first = static_cast<std::size_t>(
      std::clamp<std::int64_t>(number(start), 0, static_cast<std::int64_t>(total)));
  const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(number(count), 0));
  return {first, std::min(total, first + wanted)};
}

class PageFrameFixture {
 public:
  static constexpr double kBudgetSeconds = 2.1e-3;
  // Measured frames of one benchmark: enough for steady figures, few enough that a step of 200
  // pixels stays inside a list of 10,000 rows.
  static constexpr int kFrames = 400;

  // `answerHost` gives the page its data before it starts at `path` under the app's host.
  PageFrameFixture(const std::function<void(app::testing::ModuleTester&)>& answerHost,
                   const std::string& path) {
    runtime::setDebugPrintSink([](std::string_view) {});
    previousZone_ = runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
    previousEngine_ = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
    ui::setAssetRoot(std::string(NIMBO_FIXTURES_DIR) + "/../../module");
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.host.respond("image.loadLocalImage", [](const channels::MethodCall& call) {
      return fixtureImage(call.arguments["imageName"].asString() + ".png");
    });
    answerHost(m);
    screen_ = std::make_unique<ComposedScreen>(m.tester.binding().renderView());
    floor_ = std::make_unique<FloorRows>(m.tester.binding().renderView());
    // From the start to the page's first frame with its data, drawn from nothing: reported, not
    // measured.
    const auto start = std::chrono::steady_clock::now();
    std::size_t before = screen_->frameCount();
    m.start("tavlin://" + std::string(settings::kAppUrlHost) + path);
    m.tester.pumpAndSettle();
    screen_->composeIfNew(before);
    floor_->afterFrame();
    coldFirstFrame_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    list_ =
        &m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    // Warm-up: a few frames forward, each drawn, so caches and loaded images are as on a device
    // that has been scrolling for a moment.
    for (int i = 0; i < 8; ++i) {
      list_->position().jumpTo(list_->position().pixels() + 100);
      before = screen_->frameCount();
      m.tester.pumpAndSettle();
      screen_->composeIfNew(before);
      floor_->afterFrame();
    }
    floor_->reset();
  }
  ~PageFrameFixture() {
    m.tester.takeErrors();
    m.takeCrashReports();
    ui::TextEngine::setCurrent(previousEngine_);
    runtime::TimeZone::setLocal(previousZone_);
  }
  PageFrameFixture(const PageFrameFixture&) = delete;
  PageFrameFixture& operator=(const PageFrameFixture&) = delete;

  // Measures frames that each scroll `step` pixels further down; `rows` reads the page's row
  // count for the report. At the end of the rows loaded so far a frame scrolls only to it, as a
  // finger meets the loading footer; "short_frames" counts those.
  void scrollForward(benchmark::State& state, double step,
                     const std::function<std::size_t(app::testing::ModuleTester&)>& rows) {
    int shortFrames = 0;
    screen_->resetCounts();
    for (auto _ : state) {
      const double next = list_->position().pixels() + step;
      const double end = list_->position().maxScrollExtent();
      if (next > end) ++shortFrames;
      list_->position().jumpTo(std::min(next, end));
      state.SetIterationTime(frame());
    }
    state.counters["short_frames"] = shortFrames;
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
      return sorted.empty() ? 0 : sorted[static_cast<std::size_t>(q * double(sorted.size() - 1))];
    };
    state.counters["rows"] = static_cast<double>(rows(m));
    state.counters["cold_first_ms"] = coldFirstFrame_ * 1e3;
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p90_ms"] = at(0.9) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
    state.counters["worst_ms"] = (sorted.empty() ? 0 : sorted.back()) * 1e3;
    state.counters["budget_ratio"] = at(0.9) / kBudgetSeconds;
    // The same in the thread's CPU time: the frames' work without the machine's other load.
    std::vector<double> cpu = cpuFrames_;
    std::sort(cpu.begin(), cpu.end());
    const auto cpuAt = [&](double q) {
      return cpu.empty() ? 0 : cpu[static_cast<std::size_t>(q * double(cpu.size() - 1))];
    };
    state.counters["cpu_median_ms"] = cpuAt(0.5) * 1e3;
    state.counters["cpu_p90_ms"] = cpuAt(0.9) * 1e3;
    state.counters["cpu_p99_ms"] = cpuAt(0.99) * 1e3;
    state.counters["faults_per_frame"] =
        frames_.empty() ? 0.0 : static_cast<double>(faults_) / static_cast<double>(frames_.size());
    state.counters["worst_faults"] = static_cast<double>(worstFaults_);
    state.counters["composed_share"] = screen_->composedShare();
    state.counters["moved_frames"] = static_cast<double>(screen_->movedFrames());
    floor_->report(state);
  }

  app::testing::ModuleTester m;

 private:
  double frame() {
    const std::int64_t faultsBefore = pageFaults();
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::size_t before = screen_->frameCount();
    m.tester.pump();
    screen_->composeIfNew(before);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t faults = pageFaults() - faultsBefore;
    faults_ += faults;
    worstFaults_ = std::max(worstFaults_, faults);
    frames_.push_back(seconds);
    cpuFrames_.push_back(threadSeconds() - cpuStart);
    floor_->afterFrame();
    return seconds;
  }

  std::shared_ptr<const runtime::TimeZone> previousZone_;
  std::shared_ptr<ui::TextEngine> previousEngine_;
  std::unique_ptr<ComposedScreen> screen_;
  std::unique_ptr<FloorRows> floor_;
  ui::ScrollableState* list_ = nullptr;
  double coldFirstFrame_ = 0;
  std::vector<double> frames_;
  std::vector<double> cpuFrames_;
  std::int64_t faults_ = 0, worstFaults_ = 0;
};

}  // namespace bench
