// Frames of the browsing-history page with 10,000 entries of every kind the rows draw, scrolled
// to the middle of its list, on the Pango text engine with each new frame also drawn by the cairo
// canvas, as a device does. The list builds its rows lazily, each in a repaint boundary.
// "frame": 200 pixels each frame, back and forth (rows come and go at the edges); "scroll step":
// 16 pixels each frame, a finger's move between two frames. Each prints its median and slowest
// frame and "budget_ratio", the median over the 2.1 ms budget (at most 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/history/browsing_history_page.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using channels::Value;

constexpr double kBudgetSeconds = 2.1e-3;
constexpr std::size_t kEntries = 10000;

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The demo history's entries again and again, each with an id of its own, over the fake
// clock's last days.
std::string historyPage() {
  const auto replies = runtime::json::decode(
      readFile(std::string(NIMBO_FIXTURES_DIR) + "/host_replies/history.json"));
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

struct HistoryFixture {
  HistoryFixture() {
    runtime::setDebugPrintSink([](std::string_view) {});
    previousZone = runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
    previousEngine = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
    ui::setAssetRoot(std::string(NIMBO_FIXTURES_DIR) + "/../../module");
    m.tester.setLogicalSize(ui::Size(390, 844));
    auto picture = [](const std::string& name) {
      const std::string bytes = readFile(std::string(NIMBO_FIXTURES_DIR) + "/images/" + name);
      if (bytes.empty()) return host::HostReply::success();
      return host::HostReply::success(Value(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    };
    m.host.respond("image.loadUrl", [picture](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      return picture(url.substr(url.find_last_of('/') + 1));
    });
    m.host.respond("image.loadLocalImage", [picture](const channels::MethodCall& call) {
      return picture(call.arguments["imageName"].asString() + ".png");
    });
    m.host.respond("history.getItems", [page = historyPage()](const channels::MethodCall&) {
      return host::HostReply::success(Value(page));
    });
    m.start("tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history");
    m.tester.pumpAndSettle();
    const ui::ViewConfiguration& config = m.tester.binding().renderView().configuration();
    surface = std::make_unique<ui::RasterSurface>(config.size.width, config.size.height,
                                                  config.devicePixelRatio);
    list =
        &m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    middle = list->position().maxScrollExtent() / 2;
    list->position().jumpTo(middle);
    // The first frames build the rows and load their images: they are not what is measured.
    for (int i = 0; i < 5; ++i) m.tester.pumpAndSettle();
    for (int i = 0; i < 8; ++i) {
      list->position().jumpTo(middle + (i % 2 ? 200 : 0));
      m.tester.pumpAndSettle();
    }
  }
  ~HistoryFixture() {
    m.tester.takeErrors();
    m.takeCrashReports();
    ui::TextEngine::setCurrent(previousEngine);
    runtime::TimeZone::setLocal(previousZone);
  }

  double frame() {
    const auto start = Clock::now();
    ui::RenderView& view = m.tester.binding().renderView();
    const std::size_t before = view.frameCount();
    m.tester.pump();
    if (view.frameCount() != before) {
      auto& canvas = static_cast<ui::CairoCanvas&>(surface->canvas());
      canvas.drawColor(ui::Color(0xFFFFFFFF), ui::BlendMode::src);
      view.compose(canvas);
      canvas.restoreToCount(0);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    frames.push_back(seconds);
    return seconds;
  }
  void report(benchmark::State& state) {
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["rows"] =
        static_cast<double>(m.tester
                                .state<app::BrowsingHistoryPageState>(
                                    ui::testing::find::byType<app::BrowsingHistoryPage>())
                                .rows()
                                .size());
    state.counters["median_ms"] = median * 1e3;
    state.counters["worst_ms"] = (sorted.empty() ? 0 : sorted.back()) * 1e3;
    state.counters["budget_ratio"] = median / kBudgetSeconds;
  }

  std::shared_ptr<const runtime::TimeZone> previousZone;
  std::shared_ptr<ui::TextEngine> previousEngine;
  app::testing::ModuleTester m;
  std::unique_ptr<ui::RasterSurface> surface;
  ui::ScrollableState* list = nullptr;
  double middle = 0;
  std::vector<double> frames;
};

void scrollBackAndForth(benchmark::State& state, double step) {
  HistoryFixture f;
  bool down = true;
  for (auto _ : state) {
    f.list->position().jumpTo(f.middle + (down ? step : 0));
    down = !down;
    state.SetIterationTime(f.frame());
  }
  f.report(state);
}

void BM_HistoryFrame(benchmark::State& state) { scrollBackAndForth(state, 200); }
BENCHMARK(BM_HistoryFrame)->UseManualTime();

void BM_HistoryScrollStep(benchmark::State& state) { scrollBackAndForth(state, 16); }
BENCHMARK(BM_HistoryScrollStep)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
