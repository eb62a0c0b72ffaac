// A page of about 2,000 widgets: a column of list rows, each with a decorated icon box, two
// lines of text, a tappable label and padding around it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/composed_frame.hpp"
#include "bench/support/floor_rows.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/rendering/render_flex.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/repaint_boundary.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace {

using namespace ui;

constexpr int kRows = 100;
constexpr double kFixedMetricsPageWidth = 420;

// The one leaf that changes in the rebuild benchmark.
class Counter : public WidgetWith<StatefulWidget, KeyedSubtreeArgs> {
 public:
  using WidgetWith::WidgetWith;
  class CounterState : public State<Counter> {
   public:
    int value = 0;
    WidgetPtr build(BuildContext&) override { return make<Text>(std::to_string(value)); }
  };
  std::unique_ptr<StateBase> createState() const override {
    return std::make_unique<CounterState>();
  }
};

WidgetPtr row(int i, const KeyPtr& counterKey) {
  WidgetPtr trailing = i == kRows / 2
                           ? WidgetPtr(make<Counter>(KeyedSubtreeArgs{.key = counterKey}))
                           : make<Text>("more");
  return make<Padding>(
      {.key = valueKey(i),
       .padding = EdgeInsets::symmetric(16, 8),
       .child = make<Row>(
           {.children = {
                make<Container>(
                    {.decoration = BoxDecoration{.color = Color(0xFFEEEEEE),
                                                 .borderRadius = BorderRadius::circular(6)},
                     .width = 40.0,
                     .height = 40.0,
                     .child = make<Center>({.child = make<Text>("#")})}),
                make<SizedBox>({.width = 12.0}),
                make<Expanded>(make<Column>(
                    {.crossAxisAlignment = CrossAxisAlignment::start,
                     .children = {make<Text>("Title of row " + std::to_string(i),
                                             {.style = TextStyle{.fontSize = 15}, .maxLines = 1}),
                                  make<SizedBox>({.height = 4.0}),
                                  make<Text>("A secondary line that wraps when it is long enough",
                                             {.style = TextStyle{.fontSize = 13},
                                              .overflow = TextOverflow::ellipsis,
                                              .maxLines = 2})}})),
                make<GestureDetector>(
                    {.onTap = [] {},
                     .child = make<Padding>({.padding = EdgeInsets::all(8), .child = trailing})}),
            }})});
}

// rowBoundaries: each row in a RepaintBoundary, as a list view puts them.
WidgetPtr page(const KeyPtr& rootKey, const KeyPtr& counterKey, bool rowBoundaries = false) {
  WidgetList rows;
  for (int i = 0; i < kRows; ++i) {
    WidgetPtr r = row(i, counterKey);
    rows.push_back(rowBoundaries ? make<RepaintBoundary>({.child = std::move(r)}) : std::move(r));
  }
  return make<KeyedSubtree>(
      {.key = rootKey,
       .child = make<Align>(
           {.alignment = Alignment::topLeft(),
            .child = make<Column>({.mainAxisSize = MainAxisSize::min, .children = rows})})});
}

std::size_t countElements(Element& e) {
  std::size_t n = 1;
  e.visitChildren([&](Element& c) { n += countElements(c); });
  return n;
}

void BM_BuildAndLayoutPage(benchmark::State& state) {
  auto quiet = runtime::setDebugPrintSink([](std::string_view) {});
  testing::WidgetTester tester;
  // The fixed-metrics engine gives every grapheme a whole em: a row's title ("Title of row 99"
  // at 15 points) and the trailing label need 381 points, more than a phone's width.
  tester.setLogicalSize({kFixedMetricsPageWidth, 100000});
  auto counterKey = makeGlobalKey<Counter::CounterState>();
  int generation = 0;
  for (auto _ : state) {
    // A new root key: the whole tree is built and laid out from scratch (the old one unmounted).
    tester.pumpWidget(page(valueKey(++generation), counterKey));
  }
  state.counters["elements"] = static_cast<double>(countElements(*tester.binding().rootElement()));
  runtime::setDebugPrintSink(quiet);
}
BENCHMARK(BM_BuildAndLayoutPage)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

constexpr double kScreenHeight = 812;

// The page's rows: the children of its column.
void collectPageRows(const RenderObject& node, std::vector<const RenderBox*>& rows) {
  if (const auto* column = dynamic_cast<const RenderFlex*>(&node);
      column && column->children().size() >= static_cast<std::size_t>(kRows)) {
    rows.assign(column->children().begin(), column->children().end());
    return;
  }
  node.visitChildren([&](RenderObject& child) {
    if (rows.empty()) collectPageRows(child, rows);
  });
}
std::vector<const RenderBox*> pageRows(const RenderObject& root) {
  std::vector<const RenderBox*> rows;
  collectPageRows(root, rows);
  return rows;
}

// One frame after a setState on the counter, drawn into pixels; its seconds.
double counterFrame(testing::WidgetTester& tester, bench::ComposedScreen& screen,
                    const std::shared_ptr<GlobalKey<Counter::CounterState>>& key) {
  auto start = std::chrono::steady_clock::now();
  auto* s = key->currentState();
  s->setState([s] { ++s->value; });
  const std::size_t before = screen.frameCount();
  tester.pump();
  screen.composeIfNew(before);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The logical line to show at the screen's top so that the counter is in the middle of it.
double screenTopFor(const std::shared_ptr<GlobalKey<Counter::CounterState>>& key) {
  const auto* box = dynamic_cast<const RenderBox*>(key->currentContext()->findRenderObject());
  return box ? std::max(0.0, box->localToGlobal(Offset(0, 0)).dy - kScreenHeight / 2) : 0.0;
}

// The counter's frame on the page, against the same frame with the counter alone on a page (the
// work of the elements the setState rebuilds), both with real text (the Pango engine) and each
// frame composed by the cairo canvas into a phone-sized screen around the counter: "ratio" is
// page / alone (goal <= 2 with the rows in repaint boundaries, argument 1; without them the
// whole page is recorded again). Beside the page's frames in CPU time ("cpu_median_ms",
// "cpu_p99_ms"), their floor: the row that changed drawn by bare Pango and cairo
// ("floor_median_ms", "floor_p99_ms", see floor_rows.hpp).
void BM_SetStateOnOneLeaf(benchmark::State& state) {
  auto quiet = runtime::setDebugPrintSink([](std::string_view) {});
  auto previousEngine = TextEngine::setCurrent(std::make_shared<PangoTextEngine>());
  testing::WidgetTester tester;
  tester.setLogicalSize({375, 100000});
  auto counterKey = makeGlobalKey<Counter::CounterState>();
  tester.pumpWidget(page(valueKey(0), counterKey, state.range(0) != 0));
  bench::ComposedScreen screen(tester.binding().renderView(), kScreenHeight,
                               screenTopFor(counterKey));
  testing::WidgetTester alone;
  alone.setLogicalSize({375, 100000});
  auto aloneKey = makeGlobalKey<Counter::CounterState>();
  alone.pumpWidget(make<Align>({.alignment = Alignment::topLeft(),
                                .child = make<Counter>(KeyedSubtreeArgs{.key = aloneKey})}));
  bench::ComposedScreen aloneScreen(alone.binding().renderView(), kScreenHeight);
  bench::FloorRows floor(tester.binding().renderView(), kScreenHeight, screenTopFor(counterKey),
                         pageRows);
  // Warm-up: the first frames record and draw everything.
  for (int i = 0; i < 3; ++i) {
    counterFrame(tester, screen, counterKey);
    floor.afterFrame();
    counterFrame(alone, aloneScreen, aloneKey);
  }
  floor.reset();
  std::size_t before = tester.binding().buildOwner().rebuildCount();
  std::int64_t frames = 0;
  std::vector<double> onPage, byItself, cpu;
  for (auto _ : state) {
    const double cpuStart = bench::threadSeconds();
    onPage.push_back(counterFrame(tester, screen, counterKey));
    cpu.push_back(bench::threadSeconds() - cpuStart);
    state.PauseTiming();
    floor.afterFrame();
    byItself.push_back(counterFrame(alone, aloneScreen, aloneKey));
    state.ResumeTiming();
    ++frames;
  }
  state.counters["rebuilds_per_frame"] =
      frames ? static_cast<double>(tester.binding().buildOwner().rebuildCount() - before) /
                   static_cast<double>(frames)
             : 0.0;
  double a = median(onPage), b = median(byItself);
  state.counters["us_page"] = a * 1e6;
  state.counters["us_alone"] = b * 1e6;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["cpu_median_ms"] = bench::quantileMs(cpu, 0.5);
  state.counters["cpu_p99_ms"] = bench::quantileMs(cpu, 0.99);
  floor.report(state);
  TextEngine::setCurrent(previousEngine);
  runtime::setDebugPrintSink(quiet);
}
BENCHMARK(BM_SetStateOnOneLeaf)
    ->ArgNames({"row_boundaries"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
