// Frames (build, layout, paint) of a builder list scrolled from its middle, for lists of 100 and
// 10,000 rows, on the fixed-metrics test text engine with the recording canvas (engine 0) and on
// the Pango engine with each frame also drawn by the cairo canvas (engine 1), as a device does,
// on a phone's screen (390 x 844 at 3 device pixels a point). Each row has texts, a box colour and
// a picture of its own, as a real list's: a title and a second line of mixed Chinese and ASCII
// words, the second longer than the row and ellipsised. A lazy list builds and lays out only the
// rows in and near the view, so both sizes should cost the same: each benchmark runs both lists
// frame by frame, a fixed number of frames, and prints the median frame of each ("ms_100",
// "ms_10000") and their ratio ("ratio", goal <= 1.2). For the 10,000-row list "median_ms",
// "p99_ms" (its 99th percentile) and "worst_ms" (its slowest frame; the budget is 2.1 ms, an
// eighth of a 60 Hz frame), "pump_worst_ms" the slowest build, layout and recording alone,
// without the drawing into pixels, and the page faults of its frames ("faults_per_frame",
// "worst_faults": pages asked of the system, what freed and again allocated large blocks cost).
// With real text, the floor beside the frames' CPU time: the same frames' new rows drawn by bare
// Pango and cairo ("floor_median_ms", "floor_p99_ms", see floor_rows.hpp). The "mmap128k"
// variants run with glibc's mmap threshold fixed at 128 KB (see allocator_setting.hpp). The
// "InStrips" variants draw bands of many pixels in strips side by side on the compositor's
// workers (FrameCompositor::setStrips); with them the process's CPU time per frame
// ("process_cpu_median_ms", "process_cpu_p99_ms") counts the workers' part too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/allocator_setting.hpp"
#include "bench/support/composed_frame.hpp"
#include "bench/support/floor_rows.hpp"
#include "bench/support/row_texts.hpp"
#include "bench/support/thread_clock.hpp"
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
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace {

using namespace ui;
using Clock = std::chrono::steady_clock;

constexpr double kRowExtent = 56;  // 8 + 40 + 8
constexpr double kScreenWidth = 390, kScreenHeight = 844;
// Frames each scroll benchmark measures (on each list), and flings the fling benchmark runs.
constexpr int kFrames = 300;
constexpr int kFlings = 6;
// Rows the measured frames reach below the middle row: a fixed run of 200-pixel frames, or a
// fling of 1,000 rows, and the screen under them.
constexpr int kReach = 1250;
static_assert(kReach * kRowExtent > (kFrames + 8) * 200.0 + 2 * kScreenHeight);
static_assert(kReach > 1000 + 2 * kScreenHeight / kRowExtent);

// A light colour of the row's own.
Color boxColour(int i) {
  const auto x = static_cast<std::uint32_t>(i) * 2654435761u;
  return Color(0xFFC0C0C0u | (x & 0x3F3F3Fu));
}

constexpr int kPicturePixels = 96;  // 32 points at 3 device pixels a point

// A picture of the row's own, decoded before the frames (a host fetches pictures away from the
// app's frames): the pictures of the rows the frames reach are made when the list is.
class RowPictures {
 public:
  BitmapPtr at(int i) {
    auto found = made_.find(i);
    if (found != made_.end()) return found->second;
    std::vector<std::uint8_t> rgba(std::size_t(kPicturePixels) * kPicturePixels * 4);
    for (int y = 0; y < kPicturePixels; ++y) {
      for (int x = 0; x < kPicturePixels; ++x) {
        std::uint8_t* p = &rgba[(std::size_t(y) * kPicturePixels + x) * 4];
        p[0] = static_cast<std::uint8_t>(x * 2 + i * 37);
        p[1] = static_cast<std::uint8_t>(y * 2 + i * 11);
        p[2] = static_cast<std::uint8_t>(x + y + i * 5);
        p[3] = 255;
      }
    }
    return made_[i] = Bitmap::premultiplied(kPicturePixels, kPicturePixels, std::move(rgba));
  }
  void prepare(int from, int to) {
    for (int i = std::max(0, from); i < to; ++i) at(i);
  }

 private:
  std::map<int, BitmapPtr> made_;
};

WidgetPtr row(int i, int generation, const BitmapPtr& picture) {
  return make<Padding>(
      {.padding = EdgeInsets::symmetric(16, 8),
       .child = make<Row>(
           {.children = {
                make<Container>(
                    {.padding = EdgeInsets::all(4),
                     .decoration = BoxDecoration{.color = boxColour(i),
                                                 .borderRadius = BorderRadius::circular(6)},
                     .width = 40.0,
                     .height = 40.0,
                     .child = make<RawImage>(
                         {.image = picture, .width = 32.0, .height = 32.0, .scale = 3.0})}),
                make<SizedBox>({.width = 12.0}),
                make<Expanded>(make<Column>(
                    {.crossAxisAlignment = CrossAxisAlignment::start,
                     .children = {
                         make<Text>(bench::rowTitle(static_cast<std::uint64_t>(i)),
                                    {.overflow = TextOverflow::ellipsis, .maxLines = 1}),
                         make<Text>(bench::rowSecondLine(static_cast<std::uint64_t>(i),
                                                         static_cast<std::uint64_t>(generation)),
                                    {.style = TextStyle{.fontSize = 12},
                                     .overflow = TextOverflow::ellipsis,
                                     .maxLines = 1})}}))}})});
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
  ListFixture(int rows, bool real, bool strips = false) : engine(real) {
    runtime::setDebugPrintSink([](std::string_view) {});
    const int middleRow =
        static_cast<int>(std::max(0.0, rows * kRowExtent - kScreenHeight) / 2 / kRowExtent);
    pictures.prepare(0, std::min(rows, 40));
    pictures.prepare(middleRow - 40, std::min(rows, middleRow + kReach));
    tester.setLogicalSize(Size(kScreenWidth, kScreenHeight));
    tester.pumpWidget(make<StatefulBuilder>(
        {.builder = [this, rows](BuildContext&, const StateSetter& setState) -> WidgetPtr {
          rebuild = setState;
          int g = generation;
          return ListView::builder({.controller = controller,
                                    .itemBuilder = [this, g](BuildContext&, int i) -> WidgetPtr {
                                      return row(i, g, pictures.at(i));
                                    },
                                    .itemCount = rows});
        }}));
    if (real) {
      screen = std::make_unique<bench::ComposedScreen>(tester.binding().renderView());
      if (strips) screen->setStrips(std::nullopt);
      floor = std::make_unique<bench::FloorRows>(tester.binding().renderView());
    }
    middle = controller->position().maxScrollExtent() / 2;
    controller->jumpTo(middle);
    // The first frames build and draw the page: they are not what is measured.
    for (int i = 0; i < 4; ++i) scrollForward(kRowExtent);
    worst = 0;
    pumpWorst = 0;
    frames.clear();
    cpuFrames.clear();
    processFrames.clear();
    totalFaults = 0;
    worstFaults = 0;
    if (screen) screen->resetCounts();
    if (floor) floor->reset();
  }
  // A frame `step` pixels further down, into rows not built or drawn before; at the end of the
  // list it starts again from the top (rows there are long gone).
  double scrollForward(double step) {
    double next = controller->position().pixels() + step;
    if (next > controller->position().maxScrollExtent()) next = 0;
    controller->jumpTo(next);
    return frame();
  }
  // One frame; with the real engine a new frame is also drawn into pixels (the retained
  // layers composed, as a device does; a frame with nothing new keeps the pixels on screen).
  // Returns its seconds.
  double frame(std::optional<runtime::Duration> step = std::nullopt) {
    const std::int64_t faultsBefore = bench::pageFaults();
    const double cpuStart = bench::threadSeconds();
    const double processStart = bench::processSeconds();
    auto start = Clock::now();
    const std::size_t before = tester.binding().renderView().frameCount();
    tester.pump(step);
    pumpWorst = std::max(pumpWorst, std::chrono::duration<double>(Clock::now() - start).count());
    if (screen) screen->composeIfNew(before);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, seconds);
    frames.push_back(seconds);
    cpuFrames.push_back(bench::threadSeconds() - cpuStart);
    processFrames.push_back(bench::processSeconds() - processStart);
    const std::int64_t faults = bench::pageFaults() - faultsBefore;
    totalFaults += faults;
    worstFaults = std::max(worstFaults, faults);
    if (floor) floor->afterFrame();
    return seconds;
  }
  // The frame below which a share q of the frames fall.
  enum class Time { wall, thread, process };
  double frameAt(double q, Time time = Time::wall) const {
    if (frames.empty()) return 0;
    std::vector<double> sorted = time == Time::wall     ? frames
                                 : time == Time::thread ? cpuFrames
                                                        : processFrames;
    auto at =
        sorted.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(sorted.size() - 1));
    std::nth_element(sorted.begin(), at, sorted.end());
    return *at;
  }
  double medianFrame() const { return frameAt(0.5); }
  std::size_t builtRows() {
    auto* e = dynamic_cast<SliverMultiBoxAdaptorElement*>(
        testing::find::byType<SliverList>().evaluate().at(0));
    return e ? e->builtIndexes().size() : 0;
  }
  void report(benchmark::State& state) {
    state.counters["built_rows"] = static_cast<double>(builtRows());
    state.counters["median_ms"] = medianFrame() * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    // A shared machine pauses a process now and then: the 99th percentile shows the slow frames
    // the work itself makes.
    state.counters["p99_ms"] = frameAt(0.99) * 1e3;
    state.counters["pump_worst_ms"] = pumpWorst * 1e3;
    // The same in the thread's CPU time: the frames' work without the machine's other load.
    state.counters["cpu_median_ms"] = frameAt(0.5, Time::thread) * 1e3;
    state.counters["cpu_p99_ms"] = frameAt(0.99, Time::thread) * 1e3;
    state.counters["cpu_worst_ms"] = frameAt(1.0, Time::thread) * 1e3;
    // And in the process's: what the workers that drew parts of a frame did for it too.
    state.counters["process_cpu_median_ms"] = frameAt(0.5, Time::process) * 1e3;
    state.counters["process_cpu_p99_ms"] = frameAt(0.99, Time::process) * 1e3;
    state.counters["faults_per_frame"] =
        frames.empty() ? 0.0
                       : static_cast<double>(totalFaults) / static_cast<double>(frames.size());
    state.counters["worst_faults"] = static_cast<double>(worstFaults);
    if (screen) {
      state.counters["composed_share"] = screen->composedShare();
      state.counters["moved_frames"] = static_cast<double>(screen->movedFrames());
    }
    if (floor) floor->report(state);
  }

  EngineScope engine;
  RowPictures pictures;
  testing::WidgetTester tester;
  std::shared_ptr<ScrollController> controller = std::make_shared<ScrollController>();
  std::unique_ptr<bench::ComposedScreen> screen;
  std::unique_ptr<bench::FloorRows> floor;
  StateSetter rebuild;
  int generation = 0;
  double middle = 0;
  double worst = 0;
  double pumpWorst = 0;
  std::vector<double> frames;
  std::vector<double> cpuFrames;
  std::vector<double> processFrames;
  std::int64_t totalFaults = 0, worstFaults = 0;
};

// The same frames on a 100-row and a 10,000-row list, one of each per iteration.
struct ListPair {
  ListPair(bool real, bool fixedMmapThreshold, bool strips = false)
      : allocator((bench::useAllocator(fixedMmapThreshold), 0)),
        small(100, real, strips),
        large(10000, real, strips) {}
  template <class Step>
  void frame(Step step) {
    step(small);
    step(large);
  }
  void report(benchmark::State& state) {
    large.report(state);
    double a = small.medianFrame(), b = large.medianFrame();
    state.counters["ms_100"] = a * 1e3;
    state.counters["ms_10000"] = b * 1e3;
    state.counters["ratio"] = a > 0 ? b / a : 0;
    state.counters["worst_ms_100"] = small.worst * 1e3;
  }
  int allocator;  // set before the lists are made
  ListFixture small;
  ListFixture large;
};

// A scroll of 200 pixels further down each frame: new rows are built, recorded and drawn at
// the bottom edge, rows left behind are dropped, everything in view is laid out and composed.
void scrollFrames(benchmark::State& state, bool strips) {
  ListPair p(state.range(0) != 0, state.range(1) != 0, strips);
  for (auto _ : state) p.frame([&](ListFixture& f) { f.scrollForward(200); });
  p.report(state);
}
void BM_ScrollFrame(benchmark::State& state) { scrollFrames(state, false); }
void BM_ScrollFrameInStrips(benchmark::State& state) { scrollFrames(state, true); }
BENCHMARK(BM_ScrollFrame)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(kFrames);

// One row's extent further down each frame.
void oneRowFrames(benchmark::State& state, bool strips) {
  ListPair p(state.range(0) != 0, state.range(1) != 0, strips);
  for (auto _ : state) p.frame([&](ListFixture& f) { f.scrollForward(kRowExtent); });
  p.report(state);
}
void BM_OneRowScrollFrame(benchmark::State& state) { oneRowFrames(state, false); }
void BM_OneRowScrollFrameInStrips(benchmark::State& state) { oneRowFrames(state, true); }
BENCHMARK(BM_OneRowScrollFrame)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(kFrames);

// The list's owner rebuilds with nothing changed: every built row is built again and laid out;
// nothing changed, so nothing is recorded or drawn again (a still frame of a page whose state
// was set).
void BM_StillFrame(benchmark::State& state) {
  ListPair p(state.range(0) != 0, state.range(1) != 0);
  for (auto _ : state) {
    p.frame([&](ListFixture& f) {
      f.rebuild([] {});
      f.frame();
    });
  }
  p.report(state);
}
BENCHMARK(BM_StillFrame)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(kFrames);

// The list's owner rebuilds with new texts: every built row is built again, then laid out and
// painted.
void BM_RebuildFrame(benchmark::State& state) {
  ListPair p(state.range(0) != 0, state.range(1) != 0);
  for (auto _ : state) {
    p.frame([&](ListFixture& f) {
      f.rebuild([&] { ++f.generation; });
      f.frame();
    });
  }
  p.report(state);
}
BENCHMARK(BM_RebuildFrame)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(kFrames);

// Flings across 1,000 rows of the 10,000: two seconds of frames at 60 Hz, fast at first and
// slowing down, then back, kFlings of them. One iteration is a whole fling; the figures are over
// the frames of all of them ("cpu_median_ms", "cpu_p99_ms", "cpu_worst_ms").
void flingFrames(benchmark::State& state, bool strips) {
  bench::useAllocator(state.range(1) != 0);
  ListFixture f(10000, state.range(0) != 0, strips);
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
void BM_FlingFrames(benchmark::State& state) { flingFrames(state, false); }
void BM_FlingFramesInStrips(benchmark::State& state) { flingFrames(state, true); }
BENCHMARK(BM_FlingFrames)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(kFlings)
    ->Unit(benchmark::kMillisecond);

// The real-text scrolls and flings again, their bands drawn in strips side by side.
BENCHMARK(BM_ScrollFrameInStrips)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({1, 0})
    ->Iterations(kFrames);
BENCHMARK(BM_OneRowScrollFrameInStrips)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({1, 0})
    ->Iterations(kFrames);
BENCHMARK(BM_FlingFramesInStrips)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({1, 0})
    ->Iterations(kFlings)
    ->Unit(benchmark::kMillisecond);

// The real-text frames again with glibc's mmap threshold fixed at 128 KB; last, as the setting
// stays for the rest of the process.
BENCHMARK(BM_ScrollFrame)->ArgNames({"engine", "mmap128k"})->Args({1, 1})->Iterations(kFrames);
BENCHMARK(BM_OneRowScrollFrame)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({1, 1})
    ->Iterations(kFrames);
BENCHMARK(BM_StillFrame)->ArgNames({"engine", "mmap128k"})->Args({1, 1})->Iterations(kFrames);
BENCHMARK(BM_RebuildFrame)->ArgNames({"engine", "mmap128k"})->Args({1, 1})->Iterations(kFrames);
BENCHMARK(BM_FlingFrames)
    ->ArgNames({"engine", "mmap128k"})
    ->Args({1, 1})
    ->Iterations(kFlings)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
