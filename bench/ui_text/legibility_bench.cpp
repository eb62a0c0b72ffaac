// The legibility and overlap checks on one frame, as screenshots and nimbo-host run them after
// every screen: a phone-sized page (390 x 844) of 40 rows, each a card with a title and a grey
// subtitle. They must stay a small part of taking the screenshot (a few milliseconds each).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/painting/recording_canvas.hpp"
#include "platform/ui/text/fixed_text_engine.hpp"
#include "platform/ui_raster/legibility.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"
#include "platform/ui_raster/text_overlap.hpp"

namespace {

using namespace ui;

RecordingCanvas page(int rows, TextEngine& engine) {
  RecordingCanvas frame;
  Paint paper;
  paper.color = Color(0xFFF5F5F5);
  frame.drawRect(Rect::fromLTWH(0, 0, 390, 844), paper);
  Paint card;
  card.color = Color(0xFFFFFFFF);
  for (int i = 0; i < rows; ++i) {
    const double top = i * 21.0;
    frame.drawRect(Rect::fromLTWH(8, top, 374, 20), card);
    for (int line = 0; line < 2; ++line) {
      TextStyle style{.color = Color(line == 0 ? 0xFF191919 : 0xFF9E9E9E), .fontSize = 8};
      auto p = engine.createParagraph(
          {}, {ParagraphRun{line == 0 ? "Row title " + std::to_string(i) : "subtitle", style}});
      p->layout(360);
      frame.drawParagraph(p, Offset(16, top + 1 + line * 9));
    }
  }
  return frame;
}

void BM_LegibilityOfAPhonePage(benchmark::State& state) {
  FixedTextEngine engine;
  const RecordingCanvas frame = page(40, engine);
  for (auto _ : state) benchmark::DoNotOptimize(findIllegibleTexts(frame, Size{390, 844}).size());
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_LegibilityOfAPhonePage)->Unit(benchmark::kMillisecond);

// With real text, as nimbo-host paints it: the check draws every text's glyphs.
void BM_TextOverlapOfAPhonePage(benchmark::State& state) {
  PangoTextEngine engine;
  const RecordingCanvas frame = page(40, engine);
  for (auto _ : state) benchmark::DoNotOptimize(findOverlappingTexts(frame, Size{390, 844}).size());
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_TextOverlapOfAPhonePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
