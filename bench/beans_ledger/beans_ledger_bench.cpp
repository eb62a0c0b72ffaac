// Frames of the beans ledger with 10,000 entries (the demo ledger's entries again and again)
// scrolled to the middle of its list, on the Pango text engine with each new frame also drawn by
// the cairo canvas, as a device does. The list builds its rows lazily, each in a repaint
// boundary. "frame": 200 pixels each frame, back and forth (rows come and go at the edges);
// "scroll step": 16 pixels each frame. Each prints its median and slowest frame and
// "budget_ratio", the median over the 2.1 ms budget (at most 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/pages/beans/beans_transactions.hpp"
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

// The "data" of one reply with every entry: the demo ledger's first page ("全部") repeated.
std::string ledgerPage() {
  const auto fixtures =
      runtime::json::decode(readFile(std::string(NIMBO_FIXTURES_DIR) + "/api/beans_ledger.json"));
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

struct LedgerFixture {
  LedgerFixture() {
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
    m.host.respond("image.loadLocalImage", [picture](const channels::MethodCall& call) {
      return picture(call.arguments["imageName"].asString() + ".png");
    });
    m.host.replyValue("beans.getUserBeansEnable", Value(true));
    m.host.replyValue("beans.getUserConvertedBeansCount", Value(std::int64_t{128}));
    m.host.respond("doRequest", [data = ledgerPage()](const channels::MethodCall&) {
      return host::HostReply::success(Value::map({{"data", data}}));
    });
    m.start("tavlin://" + std::string(settings::kAppUrlHost) + "/mine/beans/transactions");
    m.tester.pumpAndSettle();
    const ui::ViewConfiguration& config = m.tester.binding().renderView().configuration();
    surface = std::make_unique<ui::RasterSurface>(config.size.width, config.size.height,
                                                  config.devicePixelRatio);
    list =
        &m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    middle = list->position().maxScrollExtent() / 2;
    list->position().jumpTo(middle);
    // The first frames build the rows and load the icons: they are not what is measured.
    for (int i = 0; i < 5; ++i) m.tester.pumpAndSettle();
    for (int i = 0; i < 8; ++i) {
      list->position().jumpTo(middle + (i % 2 ? 200 : 0));
      m.tester.pumpAndSettle();
    }
  }
  ~LedgerFixture() {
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
    state.counters["rows"] = static_cast<double>(
        m.tester.state<app::BeansTransPageState>(ui::testing::find::byType<app::BeansTransPage>())
            .entries()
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
  LedgerFixture f;
  bool down = true;
  for (auto _ : state) {
    f.list->position().jumpTo(f.middle + (down ? step : 0));
    down = !down;
    state.SetIterationTime(f.frame());
  }
  f.report(state);
}

void BM_LedgerFrame(benchmark::State& state) { scrollBackAndForth(state, 200); }
BENCHMARK(BM_LedgerFrame)->UseManualTime();

void BM_LedgerScrollStep(benchmark::State& state) { scrollBackAndForth(state, 16); }
BENCHMARK(BM_LedgerScrollStep)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
