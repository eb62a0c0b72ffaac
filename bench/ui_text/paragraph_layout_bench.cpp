// Laying out one paragraph of a long URL (no spaces, no break opportunities) at a phone's width, on
// the test engine (engine 0) and the Pango engine (engine 1), for 10,000 and 100,000 characters.
// Layout must be near-linear in the length: BM_LongParagraphRatio prints "ratio", the time of the
// 100,000-character paragraph over the 10,000-character one (near 10, never near 100).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/ui/text/fixed_text_engine.hpp"
#include "platform/ui/text/text_engine.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace {

using namespace ui;

// A URL whose query is one long token: after the scheme and host there is nowhere a line may
// break, so every line is cut inside the token.
std::string longUrl(std::size_t length) {
  std::string text = "https://example.com/?token=";
  const std::string piece = "AbCdEfGhIjKlMnOpQrStUvWxYz";
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

std::shared_ptr<TextEngine> engineFor(std::int64_t kind) {
  if (kind == 0) return std::make_shared<FixedTextEngine>();
  return std::make_shared<PangoTextEngine>();
}

// A new paragraph each time, as a text shown for the first time: shaping and line breaking.
double layOutOnce(TextEngine& engine, const std::string& text) {
  auto start = std::chrono::steady_clock::now();
  auto p = engine.createParagraph({}, {ParagraphRun{text, TextStyle{.fontSize = 14}}});
  p->layout(343);
  benchmark::DoNotOptimize(p->height());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LongParagraph(benchmark::State& state) {
  auto engine = engineFor(state.range(1));
  const std::string text = longUrl(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) layOutOnce(*engine, text);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LongParagraph)
    ->ArgNames({"chars", "engine"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Both lengths in alternation, so the ratio is measured under the same conditions.
void BM_LongParagraphRatio(benchmark::State& state) {
  auto engine = engineFor(state.range(0));
  const std::string shortText = longUrl(10000);
  const std::string longText = longUrl(100000);
  double shortSeconds = 0, longSeconds = 0;
  for (auto _ : state) {
    shortSeconds += layOutOnce(*engine, shortText);
    longSeconds += layOutOnce(*engine, longText);
  }
  if (shortSeconds > 0) state.counters["ratio"] = longSeconds / shortSeconds;
}
BENCHMARK(BM_LongParagraphRatio)
    ->ArgNames({"engine"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
