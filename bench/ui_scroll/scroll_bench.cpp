// Frames (build, layout, paint) of a builder list scrolled to its middle, for lists of 100 and
// 10,000 rows, on the fixed-metrics test text engine with the recording canvas (engine 0) and on
// the Pango engine with each frame also drawn by the cairo canvas (engine 1), as a device does.
// A lazy list builds and lays out only the rows in and near the view, so both sizes should cost
// the same: compare the 10,000-row figure with the 100-row one. "worst_ms" is the slowest frame
// seen (the budget is 2.1 ms, an eighth of a 60 Hz frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/debug_print.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_multi_box_adaptor.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace {

using namespace ui;
using Clock = std::chrono::steady_clock;

constexpr double kRowExtent = 56;  // 8 + 40 + 8

WidgetPtr row(int i, int generation) {
  return make<Padding>(
      {.padding = EdgeInsets::symmetric(16, 8),
       .child = make<Row>(
           {.children = {
                make<Container>(
                    {.decoration = BoxDecoration{.color = Color(0xFFEEEEEE),
                                                 .borderRadius = BorderRadius::circular(6)},
                     .width = 40.0,
                     .height = 40.0}),
                make<SizedBox>({.width = 12.0}),
                make<Expanded>(make<Column>(
                    {.crossAxisAlignment = CrossAxisAlignment::start,
                     .children = {
                         make<Text>("Row " + std::to_string(i), {.maxLines = 1}),
                         make<Text>("generation " + std::to_string(generation),
                                    {.style = TextStyle{.fontSize = 12}, .maxLines = 1})}}))}})});
}

// Installs the Pango engine for the fixture's life when asked.
struct EngineScope {
  explicit EngineScope(bool real) {
    if (real) previous = TextEngine::setCurrent(std::make_shared<PangoTextEngine>());
  }
  ~EngineScope() {
    if (previous) TextEngine::setCurrent(previous);
  }
  std::shared_ptr<TextEngine> previous;
};

struct ListFixture {
  ListFixture(int rows, bool real) : engine(real) {
    runtime::setDebugPrintSink([](std::string_view) {});
    tester.pumpWidget(make<StatefulBuilder>(
        {.builder = [this, rows](BuildContext&, const StateSetter& setState) -> WidgetPtr {
          rebuild = setState;
          int g = generation;
          return ListView::builder(
              {.controller = controller,
               .itemBuilder = [g](BuildContext&, int i) -> WidgetPtr { return row(i, g); },
               .itemCount = rows});
        }}));
    if (real) {
      const ViewConfiguration& config = tester.binding().renderView().configuration();
      surface = std::make_unique<RasterSurface>(config.size.width, config.size.height,
                                                config.devicePixelRatio);
    }
    middle = controller->position().maxScrollExtent() / 2;
    controller->jumpTo(middle);
    frame();
    // The first frames build the page: they are not what is measured.
    worst = 0;
  }
  // One frame; with the real engine the frame is also drawn into pixels. Returns its seconds.
  double frame(std::optional<runtime::Duration> step = std::nullopt) {
    auto start = Clock::now();
    tester.pump(step);
    if (surface) {
      auto& canvas = static_cast<CairoCanvas&>(surface->canvas());
      canvas.drawColor(Color(0xFFFFFFFF), BlendMode::src);
      tester.binding().renderView().lastFrame().replay(canvas);
      canvas.restoreToCount(0);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, seconds);
    return seconds;
  }
  std::size_t builtRows() {
    auto* e = dynamic_cast<SliverMultiBoxAdaptorElement*>(
        testing::find::byType<SliverList>().evaluate().at(0));
    return e ? e->builtIndexes().size() : 0;
  }
  void report(benchmark::State& state) {
    state.counters["built_rows"] = static_cast<double>(builtRows());
    state.counters["worst_ms"] = worst * 1e3;
  }

  EngineScope engine;
  testing::WidgetTester tester;
  std::shared_ptr<ScrollController> controller = std::make_shared<ScrollController>();
  std::unique_ptr<RasterSurface> surface;
  StateSetter rebuild;
  int generation = 0;
  double middle = 0;
  double worst = 0;
};

// A scroll of 200 pixels each frame, back and forth: new rows are built at one edge, rows left
// behind are dropped, everything in view is laid out and painted.
void BM_ScrollFrame(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)), state.range(1) != 0);
  bool down = true;
  for (auto _ : state) {
    f.controller->jumpTo(f.middle + (down ? 200 : 0));
    down = !down;
    f.frame();
  }
  f.report(state);
}
BENCHMARK(BM_ScrollFrame)->ArgNames({"rows", "engine"})->ArgsProduct({{100, 10000}, {0, 1}});

// One row's extent each frame, back and forth.
void BM_OneRowScrollFrame(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)), state.range(1) != 0);
  bool down = true;
  for (auto _ : state) {
    f.controller->jumpTo(f.middle + (down ? kRowExtent : 0));
    down = !down;
    f.frame();
  }
  f.report(state);
}
BENCHMARK(BM_OneRowScrollFrame)->ArgNames({"rows", "engine"})->ArgsProduct({{100, 10000}, {0, 1}});

// The list's owner rebuilds with nothing changed: every built row is built again, laid out and
// painted (a still frame of a page whose state was set).
void BM_StillFrame(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    f.rebuild([] {});
    f.frame();
  }
  f.report(state);
}
BENCHMARK(BM_StillFrame)->ArgNames({"rows", "engine"})->ArgsProduct({{100, 10000}, {0, 1}});

// The list's owner rebuilds with new texts: every built row is built again, then laid out and
// painted.
void BM_RebuildFrame(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    f.rebuild([&] { ++f.generation; });
    f.frame();
  }
  f.report(state);
}
BENCHMARK(BM_RebuildFrame)->ArgNames({"rows", "engine"})->ArgsProduct({{100, 10000}, {0, 1}});

// A fling across 1,000 rows of the 10,000: two seconds of frames at 60 Hz, fast at first and
// slowing down, then back. One iteration is the whole fling; "worst_ms" its slowest frame.
void BM_FlingFrames(benchmark::State& state) {
  ListFixture f(10000, state.range(0) != 0);
  bool down = true;
  std::int64_t frames = 0;
  for (auto _ : state) {
    double target = down ? f.middle + 1000 * kRowExtent : f.middle;
    down = !down;
    auto fling = f.controller->animateTo(target, runtime::milliseconds(2000), Curves::decelerate);
    for (int i = 0; i < 2000 / 16 + 2; ++i) {
      f.frame(runtime::milliseconds(16));
      ++frames;
    }
  }
  f.report(state);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FlingFrames)->ArgNames({"engine"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
