// Peak memory of the widget process for one timeline and one render, as selka-widget reports it
// (the widget process alone; the API stand-in runs in a process of its own): the resident peak
// (VmHWM) and the part of it the process wrote itself (the peak less the file-backed pages of
// libraries and fonts, which the system does not count), against the system's 30 MB ceiling for
// widget extensions.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr double kCeilingMB = 30.0;

struct Figures {
  double peakMB = -1;
  double writtenMB = -1;
  double privateMB = -1;
  bool ok = false;
};

Figures runOnce(const std::string& arguments) {
  const auto png = std::filesystem::temp_directory_path() / "selka-widget-bench.png";
  const std::string command =
      std::string(SELKA_WIDGET_PROGRAM) + " " + arguments + " --png " + png.string() + " 2>&1";
  Figures figures;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return figures;
  std::array<char, 512> line{};
  while (fgets(line.data(), line.size(), pipe) != nullptr) {
    double value = 0;
    double written = 0;
    if (std::sscanf(line.data(), "peak memory: %lf MB resident (VmHWM), about %lf MB", &value,
                    &written) == 2) {
      figures.peakMB = value;
      figures.writtenMB = written;
    }
    if (std::sscanf(line.data(), "private memory: %lf MB", &value) == 1) figures.privateMB = value;
  }
  figures.ok = pclose(pipe) == 0 && figures.peakMB > 0;
  std::error_code ec;
  std::filesystem::remove(png, ec);
  return figures;
}

void report(benchmark::State& state, const char* name, const std::string& arguments) {
  Figures figures;
  for (auto _ : state) {
    figures = runOnce(arguments);
    if (!figures.ok) {
      state.SkipWithError("selka-widget failed");
      return;
    }
  }
  state.counters["resident_peak_MB"] = figures.peakMB;
  state.counters["written_peak_MB"] = figures.writtenMB;
  state.counters["private_end_MB"] = figures.privateMB;
  state.counters["ceiling_MB"] = kCeilingMB;
  state.counters["written_to_ceiling"] = figures.writtenMB / kCeilingMB;
  std::printf(
      "%s: peak %.1f MB resident, %.1f MB written by the process (%.0f%% of the %.0f MB "
      "ceiling), %.1f MB private at the end\n",
      name, figures.peakMB, figures.writtenMB, 100.0 * figures.writtenMB / kCeilingMB, kCeilingMB,
      figures.privateMB);
}

void BM_HotRankLargeWithGrantDialog(benchmark::State& state) {
  report(state, "hot-rank large, grant dialog",
         std::string("SubjectCollectionWidget --family large --api ") + SELKA_WIDGET_FIXTURES +
             "/grant");
}
BENCHMARK(BM_HotRankLargeWithGrantDialog)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LockScreenHitmapWithGrantDialog(benchmark::State& state) {
  report(state, "lock-screen hitmap, grant dialog",
         std::string("SubjectHitmapWidget --family accessoryRectangular --api ") +
             SELKA_WIDGET_FIXTURES + "/grant");
}
BENCHMARK(BM_LockScreenHitmapWithGrantDialog)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
