// Route resolution per URL, against std::regex on the same patterns as a baseline, and start-up
// from main to the first frame of an initial URL.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/routes.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace {

const std::string H(settings::kAppUrlHost);

const std::vector<std::string>& urls() {
  static const std::vector<std::string> list = {
      "tavlin://" + H + "/quilla_demo",                           // first row
      "tavlin://" + H + "/mine/browser_history?from=me",          // row 5
      "tavlin.internal://" + H + "/beanshop/12?source=x",         // row 8
      "tavlin://" + H + "/mine/beans/recycle_gadget?callback=f",  // last row
      "https://elsewhere.test/no/route",                          // no row
  };
  return list;
}

// The same table resolved with std::regex (ECMAScript, multi-line, as the table's patterns are
// read): the baseline the route table is measured against.
class StdRegexRoutes {
 public:
  StdRegexRoutes() {
    for (const auto& row : app::routes()) {
      rows_.push_back(
          {std::regex("^" + row.url, std::regex::ECMAScript | std::regex::multiline), row.name});
    }
  }
  std::optional<std::string> resolve(const std::string& uri) const {
    for (const auto& [pattern, name] : rows_) {
      if (std::regex_search(uri, pattern)) return name;
    }
    return std::nullopt;
  }

 private:
  std::vector<std::pair<std::regex, std::string>> rows_;
};

double routeSeconds = 0;
double stdRegexSeconds = 0;

// Resolves the URLs in turn; returns the seconds per URL of this run (the last run is the one
// reported).
template <typename Resolve>
double resolveUrls(benchmark::State& state, Resolve resolve) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(resolve(urls()[i++ % urls().size()]));
  state.SetItemsProcessed(state.iterations());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_RouteResolution(benchmark::State& state) {
  routeSeconds = resolveUrls(state, app::getPageFromUri);
}
BENCHMARK(BM_RouteResolution);

// Prints "ratio": route table time over std::regex time per URL (below 1: the table is faster).
// Both must name the same page for every URL, or the baseline measures something else.
void BM_RouteResolutionStdRegex(benchmark::State& state) {
  const StdRegexRoutes baseline;
  for (const std::string& url : urls()) {
    if (baseline.resolve(url) != app::getPageFromUri(url)) {
      state.SkipWithError(("std::regex and the route table disagree on " + url).c_str());
      return;
    }
  }
  stdRegexSeconds =
      resolveUrls(state, [&](const std::string& url) { return baseline.resolve(url); });
  if (routeSeconds > 0 && stdRegexSeconds > 0) {
    state.counters["ratio"] = routeSeconds / stdRegexSeconds;
  }
}
BENCHMARK(BM_RouteResolutionStdRegex);

// The first start with the Pango engine in this process, in microseconds: it also pays what a
// process pays once (fontconfig's configuration and caches, the first fonts opened).
double coldPangoStartMicros = 0;

// Engine 0: the fixed-metrics test text engine; engine 1: the Pango engine, made at start as the
// app makes it (its font set-up is part of the start). Engine 1 prints "cold_first_us", the
// process's first start, apart from the starts after it.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string url = "tavlin://" + H + "/mine/browser_history";
  const bool pango = state.range(0) != 0;
  std::shared_ptr<ui::TextEngine> previous;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (pango) previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
    {
      app::testing::ModuleTester m;
      m.start(url);
      benchmark::DoNotOptimize(m.routes());
    }
    if (pango) ui::TextEngine::setCurrent(previous);
    if (pango && coldPangoStartMicros == 0) {
      coldPangoStartMicros =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count();
    }
  }
  if (pango) state.counters["cold_first_us"] = coldPangoStartMicros;
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgNames({"engine"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
