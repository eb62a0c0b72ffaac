// Frames of a module page's long list, on the Pango text engine with each new frame also drawn
// by the cairo canvas, as a device does: the page is started, its first list scrolled to the
// middle and warmed up, then each measured frame jumps back and forth by a step. Each benchmark
// prints its median and slowest frame and "budget_ratio", the median over the 2.1 ms budget.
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
#include <vector>

#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"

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

class PageFrameFixture {
 public:
  static constexpr double kBudgetSeconds = 2.1e-3;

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
    m.start("tavlin://" + std::string(settings::kAppUrlHost) + path);
    m.tester.pumpAndSettle();
    const ui::ViewConfiguration& config = m.tester.binding().renderView().configuration();
    surface_ = std::make_unique<ui::RasterSurface>(config.size.width, config.size.height,
                                                   config.devicePixelRatio);
    list_ =
        &m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    middle_ = list_->position().maxScrollExtent() / 2;
    list_->position().jumpTo(middle_);
    // The first frames build the rows and load their images: they are not what is measured.
    for (int i = 0; i < 5; ++i) m.tester.pumpAndSettle();
    for (int i = 0; i < 8; ++i) {
      list_->position().jumpTo(middle_ + (i % 2 ? 200 : 0));
      m.tester.pumpAndSettle();
    }
  }
  ~PageFrameFixture() {
    m.tester.takeErrors();
    m.takeCrashReports();
    ui::TextEngine::setCurrent(previousEngine_);
    runtime::TimeZone::setLocal(previousZone_);
  }
  PageFrameFixture(const PageFrameFixture&) = delete;
  PageFrameFixture& operator=(const PageFrameFixture&) = delete;

  // Measures frames that scroll `step` pixels down and back again; `rows` reads the page's row
  // count for the report.
  void scrollBackAndForth(benchmark::State& state, double step,
                          const std::function<std::size_t(app::testing::ModuleTester&)>& rows) {
    bool down = true;
    for (auto _ : state) {
      list_->position().jumpTo(middle_ + (down ? step : 0));
      down = !down;
      state.SetIterationTime(frame());
    }
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["rows"] = static_cast<double>(rows(m));
    state.counters["median_ms"] = median * 1e3;
    state.counters["worst_ms"] = (sorted.empty() ? 0 : sorted.back()) * 1e3;
    state.counters["budget_ratio"] = median / kBudgetSeconds;
  }

  app::testing::ModuleTester m;

 private:
  double frame() {
    const auto start = std::chrono::steady_clock::now();
    ui::RenderView& view = m.tester.binding().renderView();
    const std::size_t before = view.frameCount();
    m.tester.pump();
    if (view.frameCount() != before) {
      auto& canvas = static_cast<ui::CairoCanvas&>(surface_->canvas());
      canvas.drawColor(ui::Color(0xFFFFFFFF), ui::BlendMode::src);
      view.compose(canvas);
      canvas.restoreToCount(0);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames_.push_back(seconds);
    return seconds;
  }

  std::shared_ptr<const runtime::TimeZone> previousZone_;
  std::shared_ptr<ui::TextEngine> previousEngine_;
  std::unique_ptr<ui::RasterSurface> surface_;
  ui::ScrollableState* list_ = nullptr;
  double middle_ = 0;
  std::vector<double> frames_;
};

}  // namespace bench
