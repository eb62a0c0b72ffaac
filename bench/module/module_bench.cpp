// Route resolution per URL, against std::regex on the same patterns as a baseline, and start-up
// to the first frame of an initial URL drawn into pixels: in a fresh process (the headline), and
// again and again in this one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bench/support/composed_frame.hpp"
#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "module/utils/router/routes.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

extern char** environ;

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

// One run of a program: seconds from its start to its end (it ends the moment it has drawn),
// the processor time it took (user and system: on a busy machine steadier than the wall time)
// and the pages it touched first (minor faults). With `phases`, the program (the first frame's,
// given --phases) gets a pipe at descriptor 3 to write when main began, its frame was built and
// drawn into pixels (CLOCK_MONOTONIC nanoseconds, the clock of steady_clock here); the seconds
// from its start to each, and to its end from the last, are its phases (none when it wrote no
// such line).
struct Run {
  double seconds = -1;
  double cpuSeconds = 0;
  double pageFaults = 0;
  std::optional<std::array<double, 4>> phases;  // to main, build, present, the rest
};

Run run(const std::vector<std::string>& args, bool phases = false) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int pipeEnds[2] = {-1, -1};
  if (phases && pipe2(pipeEnds, O_CLOEXEC) == 0)
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);  // dup2 clears close-on-exec
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  struct ClosePipe {
    int fd;
    ~ClosePipe() {
      if (fd >= 0) close(fd);
    }
  } closePipe{pipeEnds[0]};
  Run out;
  if (spawned != 0) return out;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return out;
  const auto end = std::chrono::steady_clock::now();
  out.seconds = std::chrono::duration<double>(end - start).count();
  if (pipeEnds[0] >= 0) {
    char line[96] = {};
    const ssize_t got = read(pipeEnds[0], line, sizeof line - 1);
    long long began = 0, built = 0, presented = 0;
    if (got > 0 && std::sscanf(line, "%lld %lld %lld", &began, &built, &presented) == 3) {
      auto at = [&](long long ns) {
        return std::chrono::duration<double>(
                   std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns)) - start)
            .count();
      };
      out.phases = std::array<double, 4>{at(began), at(built) - at(began),
                                         at(presented) - at(built), out.seconds - at(presented)};
    }
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  out.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  out.pageFaults = static_cast<double>(usage.ru_minflt);
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// The module started in a fresh process as the demo host starts it (launch argument, asset root,
// demo fixtures) until its first frame is drawn into pixels ("first_frame_ms"), side by side with
// a program that only draws one Pango line to a cairo surface ("bare_pango_ms"), each iteration
// one of each in turn; "ratio" is the module's median over the bare program's (goal <= 1.5).
// Beside them each program's median processor time ("_cpu_ms") and first-touched pages
// ("_faults"), which say where a change of the ratio comes from.
// Both pay what every fresh process pays: loading libraries, fontconfig's set-up (the module's
// of the platform's own configuration, from the cache the build made), the first fonts opened.
// A second baseline draws what the first frame shows: its boxes and texts, written by an
// untimed run of the module, laid out and drawn by Pango and cairo called directly into a screen
// of the frame's size, with the module's own font configuration ("bare_page_ms", "page_ratio").
void BM_FreshProcessFirstFrame(benchmark::State& state) {
  const std::string url = "tavlin://" + H + "/mine/browser_history";
  char rows[] = "/tmp/first-frame-rows-XXXXXX";
  const int file = mkstemp(rows);
  if (file < 0) {
    state.SkipWithError("no file for the frame's rows");
    return;
  }
  close(file);
  struct Remove {
    const char* path;
    ~Remove() { unlink(path); }
  } remove{rows};
  if (run({NIMBO_FIRST_FRAME_PROGRAM, "--rows", rows, url}).seconds < 0) {
    state.SkipWithError("the module did not write its frame's rows");
    return;
  }
  std::vector<Run> module, bare, page;
  for (auto _ : state) {
    const Run a = run({NIMBO_FIRST_FRAME_PROGRAM, "--phases", url}, true);
    const Run b = run({NIMBO_BARE_PANGO_PROGRAM});
    const Run c = run({NIMBO_BARE_PAGE_PROGRAM, rows, NIMBO_APP_FONTS_CONF});
    if (a.seconds < 0 || b.seconds < 0 || c.seconds < 0) {
      state.SkipWithError("a program did not draw its frame");
      return;
    }
    module.push_back(a);
    bare.push_back(b);
    page.push_back(c);
    state.SetIterationTime(a.seconds);
  }
  auto medianOf = [](const std::vector<Run>& runs, double Run::*field) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*field);
    return median(std::move(v));
  };
  const double a = medianOf(module, &Run::seconds), b = medianOf(bare, &Run::seconds);
  state.counters["first_frame_ms"] = a * 1e3;
  state.counters["bare_pango_ms"] = b * 1e3;
  double worst = 0;
  for (const Run& r : module) worst = std::max(worst, r.seconds);
  state.counters["worst_first_frame_ms"] = worst * 1e3;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["first_frame_cpu_ms"] = medianOf(module, &Run::cpuSeconds) * 1e3;
  state.counters["bare_pango_cpu_ms"] = medianOf(bare, &Run::cpuSeconds) * 1e3;
  state.counters["first_frame_faults"] = medianOf(module, &Run::pageFaults);
  state.counters["bare_pango_faults"] = medianOf(bare, &Run::pageFaults);
  const double c = medianOf(page, &Run::seconds);
  state.counters["bare_page_ms"] = c * 1e3;
  state.counters["page_ratio"] = c > 0 ? a / c : 0;
  state.counters["bare_page_cpu_ms"] = medianOf(page, &Run::cpuSeconds) * 1e3;
  state.counters["bare_page_faults"] = medianOf(page, &Run::pageFaults);
  // Where the first frame's time goes: to main (loading, relocating, constructing), main to the
  // frame built (module, host, build, layout, recording), drawing it into pixels, and the rest
  // (the check of its rows, exit and the process taken down).
  const char* const phaseNames[] = {"to_main_ms", "build_ms", "present_ms", "end_ms"};
  for (std::size_t i = 0; i < 4; ++i) {
    std::vector<double> v;
    for (const Run& r : module)
      if (r.phases) v.push_back((*r.phases)[i]);
    if (v.size() == module.size()) state.counters[phaseNames[i]] = median(std::move(v)) * 1e3;
  }
}
BENCHMARK(BM_FreshProcessFirstFrame)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// The first start with the Pango engine in this process, in microseconds: it also pays what a
// process pays once (fontconfig's configuration and caches, the first fonts opened).
double coldPangoStartMicros = 0;

// Starts again and again in this process, each to its first frame (with the Pango engine also
// drawn into pixels), the module's assets read from its folder. Engine 0: the fixed-metrics test
// text engine; engine 1: the Pango engine, made at start as the app makes it (its font set-up is
// part of the start). Engine 1 prints "cold_first_us", the process's first start, apart from the
// starts after it.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const std::string url = "tavlin://" + H + "/mine/browser_history";
  const bool pango = state.range(0) != 0;
  std::shared_ptr<ui::TextEngine> previous;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (pango) previous = ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
    {
      app::testing::ModuleTester m;
      // The tester reads the assets from where it runs; the benchmark runs anywhere.
      ui::setAssetRoot(NIMBO_MODULE_ASSETS_DIR);
      std::optional<bench::ComposedScreen> screen;
      if (pango) screen.emplace(m.tester.binding().renderView());
      const std::size_t before = m.tester.binding().renderView().frameCount();
      m.start(url);
      if (screen) screen->composeIfNew(before);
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
