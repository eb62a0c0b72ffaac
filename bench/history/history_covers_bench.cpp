// Memory and first frame of the browsing-history page whose 20 rows carry camera-sized covers
// (4000 x 6000 JPEG files of about 8 MB, a different picture on each row, made when the benchmark
// starts), against the same page with small covers (150 x 210, the size the rows draw them at on
// a 3x screen). Each page runs in a process of its own (this program started again), so that its
// resident peak is its own: it starts the page, draws its first frame with the covers, then
// scrolls to the end and back a screen at a time, drawing each frame with the cairo canvas as a
// device does. Figures: "peak_mb" (the process's resident peak), "first_frame_ms" (from the start
// to the first frame with every cover of the screen drawn), "scroll_ms" (the whole scroll),
// "covers_drawn" (rows whose cover was drawn, of 20), and for the big covers "first_frame_ratio"
// (over the small covers' first frame). The goals: at most 120 MB and a ratio of at most 2.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/support/composed_frame.hpp"
#include "config/build_settings.hpp"
#include "module/testing/module_tester.hpp"
#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/json.hpp"
#include "platform/ui/rendering/render_image.hpp"
#include "platform/ui/scrolling/scrollable.hpp"
#include "platform/ui/services/asset_bundle.hpp"
#include "platform/ui/testing/finders.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui_raster/pango_text_engine.hpp"

namespace {

constexpr int kRows = 20;

std::filesystem::path coverFolder(const std::string& kind) {
  return std::filesystem::temp_directory_path() / "history-covers-bench" / kind;
}

// A photo-like picture: soft light and colour that change across it, a few shapes with edges,
// and a fine grain, different for each seed.
imagekit::Bitmap photo(int width, int height, unsigned seed) {
  imagekit::Bitmap bitmap(width, height);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double hue = unit(random) * 6.283;
  const double cx = unit(random) * width;
  const double cy = unit(random) * height;
  const double radius = (0.15 + 0.2 * unit(random)) * std::min(width, height);
  auto pixels = bitmap.pixels();
  for (int y = 0; y < height; ++y) {
    const double v = double(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width;
      const double light = 0.55 + 0.35 * std::sin(u * 3.1 + v * 2.3 + hue);
      const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
      const double grain = static_cast<double>(random() % 17) - 8;
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      const auto channel = [&](double base) {
        return static_cast<std::uint8_t>(std::clamp(base * 255 * light + grain, 0.0, 255.0));
      };
      pixels[at] = channel(inside ? 0.9 : 0.5 + 0.4 * std::sin(hue + v * 4));
      pixels[at + 1] = channel(inside ? 0.3 : 0.5 + 0.4 * std::sin(hue + 2 + u * 3));
      pixels[at + 2] = channel(inside ? 0.2 : 0.5 + 0.4 * std::sin(hue + 4 + (u + v) * 2));
      pixels[at + 3] = 255;
    }
  }
  return bitmap;
}

// kRows JPEG covers of the size in the kind's folder, once per run of the benchmark.
void writeCovers(const std::string& kind, int width, int height) {
  const auto folder = coverFolder(kind);
  std::filesystem::create_directories(folder);
  std::size_t bytes = 0;
  for (int i = 0; i < kRows; ++i) {
    imagekit::EncodeOptions options;
    options.compressionQuality = 0.9;
    const auto jpeg = imagekit::ImageCodersManager::shared().encode(
        photo(width, height, 100 + i), imagekit::ImageFormat::jpeg, options);
    std::ofstream(folder / ("cover_" + std::to_string(i) + ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    bytes += jpeg.size();
  }
  std::printf("%d %s covers: %d x %d px, %.1f MB of JPEG in all\n", kRows, kind.c_str(), width,
              height, bytes / 1048576.0);
}

// The history: kRows films, each with its own cover.
std::string historyPage() {
  runtime::Json items = runtime::Json::array();
  for (int i = 0; i < kRows; ++i) {
    items.push_back({
        {"browsing_time", "2026-01-01 " + std::to_string(10 + i / 4) + ":00:00"},
        {"type", "movie"},
        {"id", std::to_string(1000 + i)},
        {"title", "电影 " + std::to_string(i + 1)},
        {"year", "2023"},
        {"uri",
         "tavlin://" + std::string(settings::kAppUrlHost) + "/movie/" + std::to_string(1000 + i)},
        {"cover_url", "https://img.nimbo.test/history/cover_" + std::to_string(i) + ".jpg"},
        {"card_subtitle", "2023 / 中国大陆 / 剧情"},
        {"rating", {{"count", 1000 + i}, {"value", 8.1}}},
    });
  }
  runtime::Json page = {{"start", 0}, {"count", kRows}, {"total", kRows}};
  page["items"] = std::move(items);
  return runtime::json::encode(page);
}

// The file at once, as a host reads a picture for the module.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Counts the rows on screen whose cover is drawn (a 50-wide picture), and notes their covers'
// providers in `seen`.
int coversDrawn(std::set<std::string>& seen) {
  int now = 0;
  for (ui::Element* e : ui::testing::find::byType<ui::Image>().evaluate()) {
    for (ui::Element* raw :
         ui::testing::find::descendant(
             ui::testing::find::byElementPredicate([e](const ui::Element& x) { return &x == e; }),
             ui::testing::find::byType<ui::RawImage>())
             .evaluate()) {
      auto* image = dynamic_cast<ui::RenderImage*>(raw->findRenderObject());
      if (!image || !image->config().image || image->size().width != 50) continue;
      ++now;
      seen.insert(static_cast<const ui::Image&>(e->widget()).image->describe());
    }
  }
  return now;
}

// The page of one kind of covers, in this process: prints its figures.
int runPage(const std::string& kind) {
  runtime::setDebugPrintSink([](std::string_view) {});
  runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
  ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::setAssetRoot(std::string(NIMBO_FIXTURES_DIR) + "/../../module");
  const auto folder = coverFolder(kind);
  double firstMs = 0;
  double scrollMs = 0;
  std::set<std::string> seen;
  {
    app::testing::ModuleTester m;
    m.tester.setLogicalSize(ui::Size(390, 844));
    m.host.respond("image.loadLocalImage",
                   [](const channels::MethodCall&) { return host::HostReply::success(); });
    m.host.respond("image.loadUrl", [folder](const channels::MethodCall& call) {
      const std::string url = call.arguments["url"].asString();
      std::vector<std::uint8_t> bytes = readFile(folder / url.substr(url.find_last_of('/') + 1));
      if (bytes.empty()) return host::HostReply::success();
      return host::HostReply::success(channels::Value(std::move(bytes)));
    });
    m.host.respond("history.getItems", [page = historyPage()](const channels::MethodCall&) {
      return host::HostReply::success(channels::Value(page));
    });
    bench::ComposedScreen screen(m.tester.binding().renderView());
    const auto start = std::chrono::steady_clock::now();
    std::size_t before = screen.frameCount();
    m.start("tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history");
    m.tester.pumpAndSettle();
    screen.composeIfNew(before);
    const auto shown = std::chrono::steady_clock::now();
    firstMs = std::chrono::duration<double, std::milli>(shown - start).count();
    const int onFirstScreen = coversDrawn(seen);

    auto& list =
        m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    const auto step = [&](double to) {
      list.position().jumpTo(to);
      before = screen.frameCount();
      m.tester.pumpAndSettle();
      screen.composeIfNew(before);
      coversDrawn(seen);
    };
    for (double y = 0; y < list.position().maxScrollExtent(); y += 400) step(y + 400);
    for (double y = list.position().maxScrollExtent(); y > 0; y -= 400)
      step(std::max(0.0, y - 400));
    scrollMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - shown).count();
    std::printf("first screen covers %d\n", onFirstScreen);
    m.tester.takeErrors();
    m.takeCrashReports();
  }
  std::printf("figures %.3f %.3f %zu\n", firstMs, scrollMs, seen.size());
  return 0;
}

struct Figures {
  double peakMB = -1;
  double firstMs = -1;
  double scrollMs = -1;
  double covers = -1;
};

std::string self;

// Runs the page of the kind in a process of its own.
Figures runChild(const std::string& kind) {
  Figures figures;
  std::array<int, 2> pipeEnds{};
  if (pipe(pipeEnds.data()) != 0) return figures;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(self.c_str(), self.c_str(), "--page", kind.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  FILE* out = fdopen(pipeEnds[0], "r");
  std::array<char, 512> line{};
  while (out && fgets(line.data(), line.size(), out) != nullptr) {
    std::sscanf(line.data(), "figures %lf %lf %lf", &figures.firstMs, &figures.scrollMs,
                &figures.covers);
  }
  if (out) fclose(out);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    figures.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  return figures;
}

Figures smallFigures;

void report(benchmark::State& state, const Figures& f) {
  state.counters["peak_mb"] = f.peakMB;
  state.counters["first_frame_ms"] = f.firstMs;
  state.counters["scroll_ms"] = f.scrollMs;
  state.counters["covers_drawn"] = f.covers;
}

void BM_HistorySmallCovers(benchmark::State& state) {
  for (auto _ : state) {
    smallFigures = runChild("small");
    state.SetIterationTime(smallFigures.firstMs / 1e3);
  }
  report(state, smallFigures);
}
BENCHMARK(BM_HistorySmallCovers)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HistoryBigCovers(benchmark::State& state) {
  Figures big;
  for (auto _ : state) {
    big = runChild("big");
    state.SetIterationTime(big.firstMs / 1e3);
  }
  report(state, big);
  if (smallFigures.firstMs > 0)
    state.counters["first_frame_ratio"] = big.firstMs / smallFigures.firstMs;
}
BENCHMARK(BM_HistoryBigCovers)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--page") == 0) return runPage(argv[2]);
  self = std::filesystem::canonical("/proc/self/exe").string();
  writeCovers("small", 150, 210);
  writeCovers("big", 4000, 6000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
