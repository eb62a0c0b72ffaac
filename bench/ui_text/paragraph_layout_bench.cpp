// Laying out one paragraph of a long URL (no spaces, no break opportunities) at a phone's width, on
// the test engine (engine 0) and the Pango engine (engine 1), for 10,000 and 100,000 characters.
// Layout must be near-linear in the length: BM_LongParagraphRatio prints "ratio", the time of the
// 100,000-character paragraph over the 10,000-character one (near 10, never near 100).
// BM_NewRowLines lays out the two ellipsised lines of a list's new rows, one row an iteration, on
// the Pango engine with word widths shared across rows (share 1) and without (share 0): time per
// row, "shapings_per_row" and "words_per_row" (words measured alone, once each while in use).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/row_texts.hpp"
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

// The rows of a phone's list: a title and a longer second line, each cut to one line with an
// ellipsis, in the room beside a row's picture. The last rows' paragraphs are kept, as the
// paragraph cache keeps the rows on screen.
void BM_NewRowLines(benchmark::State& state) {
  constexpr double kTextWidth = 390 - 32 - 52;
  constexpr std::size_t kKept = 40;
  PangoTextEngine engine({.shareWordWidths = state.range(0) != 0});
  ParagraphStyle style;
  style.maxLines = 1;
  style.ellipsis = "…";
  std::vector<std::shared_ptr<Paragraph>> kept;
  std::uint64_t row = 0;
  const std::size_t shapingsBefore = engine.shapingCount();
  for (auto _ : state) {
    auto title = engine.createParagraph(
        style, {ParagraphRun{bench::rowTitle(row), TextStyle{.fontSize = 14}}});
    auto second = engine.createParagraph(
        style, {ParagraphRun{bench::rowSecondLine(row), TextStyle{.fontSize = 12}}});
    title->layout(kTextWidth);
    second->layout(kTextWidth);
    benchmark::DoNotOptimize(second->height());
    kept.push_back(std::move(title));
    kept.push_back(std::move(second));
    if (kept.size() > 2 * kKept) kept.erase(kept.begin(), kept.begin() + 2);
    ++row;
  }
  const double rows = static_cast<double>(std::max<std::uint64_t>(row, 1));
  state.counters["shapings_per_row"] =
      static_cast<double>(engine.shapingCount() - shapingsBefore) / rows;
  state.counters["words_per_row"] = static_cast<double>(engine.measuredWordCount()) / rows;
}
BENCHMARK(BM_NewRowLines)->ArgNames({"share"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
