// One frame (build, layout, paint to the recording canvas) of a builder list scrolled to its
// middle, for lists of 100 and 10,000 rows. A lazy list builds and lays out only the rows in and
// near the view, so both sizes should cost the same.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/runtime/debug_print.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/scrolling/sliver_list.hpp"
#include "platform/ui/scrolling/sliver_multi_box_adaptor.hpp"
#include "platform/ui/testing/widget_tester.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/text.hpp"

namespace {

using namespace ui;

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

struct ListFixture {
  explicit ListFixture(int rows) {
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
    middle = controller->position().maxScrollExtent() / 2;
    controller->jumpTo(middle);
    tester.pump();
  }
  std::size_t builtRows() {
    auto* e = dynamic_cast<SliverMultiBoxAdaptorElement*>(
        testing::find::byType<SliverList>().evaluate().at(0));
    return e ? e->builtIndexes().size() : 0;
  }

  testing::WidgetTester tester;
  std::shared_ptr<ScrollController> controller = std::make_shared<ScrollController>();
  StateSetter rebuild;
  int generation = 0;
  double middle = 0;
};

// A scroll of 200 pixels each frame, back and forth: new rows are built at one edge, rows left
// behind are dropped, everything in view is laid out and painted.
void BM_ScrollFrame(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)));
  bool down = true;
  for (auto _ : state) {
    f.controller->jumpTo(f.middle + (down ? 200 : 0));
    down = !down;
    f.tester.pump();
  }
  state.counters["built_rows"] = static_cast<double>(f.builtRows());
}
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(10000);

// The list's owner rebuilds: every built row is built again, then laid out and painted.
void BM_RebuildFrame(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.rebuild([&] { ++f.generation; });
    f.tester.pump();
  }
  state.counters["built_rows"] = static_cast<double>(f.builtRows());
}
BENCHMARK(BM_RebuildFrame)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
