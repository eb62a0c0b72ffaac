// Memory and first frames of the browsing-history page whose 20 rows carry camera-sized covers
// (4000 x 6000 JPEG files of about 5 MB, a different picture on each row, made when the
// benchmark starts), against the same page with small covers (150 x 210, the size the rows draw
// them at on a 3x screen). Each page runs in a process of its own (this program started again),
// so that its resident peak is its own. The page runs as on a device: its loop does not wait for
// background work, so covers decode on the workers while frames go on. After the start, frames
// are pumped one 16 ms step at a time, at most one every 16 ms of real time as a screen refreshes,
// each new one composed by the cairo canvas as a device does, until every cover of the first
// screen is drawn (or 10 s of real time have gone); then the list jumps to its end and back a
// screen at a time, each step pumped until the covers it shows are drawn. The page asks for every
// cover as its row is built; the host reads each on a thread of its own, as a device's host
// does, and answers between frames once its bytes are in, so taking the bytes over the channel
// is counted in the page's time and reading the files is not.
//
// Figures: "first_frame_ms" (from the start to the first composed frame that shows the page's
// rows, with or without covers), "covers_ms" (from the start to the frame with every cover of the
// first screen drawn), "longest_frame_ms" (the longest single pump after the start while those
// covers came in: the longest the UI thread was busy between two frames), "scroll_ms" (the
// whole scroll), "peak_mb" (the process's resident peak), "first_screen_covers" (covers of the
// first screen drawn) and "covers_drawn" (rows whose cover was drawn at some point, of 20); for
// the big covers, "first_frame_ratio" and "covers_ratio" over the small covers' figures. The
// goal: a first frame at most 2 times the small-cover page's. The peak holds the bytes of every
// cover asked for until each is decoded (the decoders' budget bounds only what decoding adds).
// Each kind runs kRuns times, each in a fresh process, and every figure is the median of its
// runs (a shared machine slows a run now and then).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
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

// The host's side of the covers as on a device: each cover asked for is read on a thread of the
// host while the page goes on, and answered between frames once its bytes are in.
class CoverHost {
 public:
  CoverHost(app::testing::ModuleTester& m, std::filesystem::path folder)
      : m_(m), folder_(std::move(folder)), reader_([this] { read(); }) {
    m_.host.hold("image.loadUrl");
  }
  ~CoverHost() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    reader_.join();
  }

  // Answers the held calls whose covers are read, and gives the others to the reader.
  void serve() {
    std::map<std::string, std::vector<std::uint8_t>> read;
    {
      std::lock_guard lock(mutex_);
      read.swap(read_);
    }
    for (std::size_t i = 0; i < m_.host.heldCount();) {
      const std::string url = m_.host.heldCall(i).arguments["url"].asString();
      if (auto it = read.find(url); it != read.end()) {
        std::vector<std::uint8_t> bytes = std::move(it->second);
        read.erase(it);
        asked_.erase(url);
        m_.host.release(i, bytes.empty()
                               ? host::HostReply::success()
                               : host::HostReply::success(channels::Value(std::move(bytes))));
        continue;
      }
      if (asked_.insert(url).second) {
        std::lock_guard lock(mutex_);
        queue_.push_back(url);
        changed_.notify_all();
      }
      ++i;
    }
  }

 private:
  void read() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const std::string url = queue_.front();
      queue_.pop_front();
      lock.unlock();
      std::vector<std::uint8_t> bytes = readFile(folder_ / url.substr(url.find_last_of('/') + 1));
      lock.lock();
      read_[url] = std::move(bytes);
    }
  }

  app::testing::ModuleTester& m_;
  std::filesystem::path folder_;
  std::set<std::string> asked_;  // the UI thread's
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  std::map<std::string, std::vector<std::uint8_t>> read_;
  bool stop_ = false;
  std::thread reader_;
};

// The covers (50-wide pictures) laid out on screen, from the top down to `screenHeight`, and how
// many of them are drawn; a walk of the render tree, cheap enough to run between frames.
struct Covers {
  int shown = 0;
  int drawn = 0;
};
void countCovers(const ui::RenderObject& node, double screenHeight, Covers& covers) {
  if (const auto* image = dynamic_cast<const ui::RenderImage*>(&node)) {
    if (image->hasSize() && image->size().width == 50) {
      const double top = image->localToGlobal(ui::Offset(0, 0)).dy;
      if (top + image->size().height > 0 && top < screenHeight) {
        ++covers.shown;
        if (image->config().image) ++covers.drawn;
      }
    }
  }
  node.visitChildren([&](ui::RenderObject& child) { countCovers(child, screenHeight, covers); });
}

// Notes in `seen` the providers of the covers drawn on the rows built.
void noteDrawnCovers(std::set<std::string>& seen) {
  for (ui::Element* e : ui::testing::find::byType<ui::Image>().evaluate()) {
    for (ui::Element* raw :
         ui::testing::find::descendant(
             ui::testing::find::byElementPredicate([e](const ui::Element& x) { return &x == e; }),
             ui::testing::find::byType<ui::RawImage>())
             .evaluate()) {
      auto* image = dynamic_cast<ui::RenderImage*>(raw->findRenderObject());
      if (!image || !image->config().image || image->size().width != 50) continue;
      seen.insert(static_cast<const ui::Image&>(e->widget()).image->describe());
    }
  }
}

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The page of one kind of covers, in this process: prints its figures.
int runPage(const std::string& kind) {
  runtime::setDebugPrintSink([](std::string_view) {});
  runtime::TimeZone::setLocal(runtime::TimeZone::named("Asia/Shanghai"));
  ui::TextEngine::setCurrent(std::make_shared<ui::PangoTextEngine>());
  ui::setAssetRoot(std::string(NIMBO_FIXTURES_DIR) + "/../../module");
  const auto folder = coverFolder(kind);
  constexpr double kScreenHeight = 844;
  constexpr auto kFrame = std::chrono::milliseconds(16);
  constexpr auto kCap = std::chrono::seconds(10);
  double firstMs = -1;
  double coversMs = -1;
  double longestMs = 0;
  double scrollMs = 0;
  Covers firstScreen;
  std::set<std::string> seen;
  {
    app::testing::ModuleTester m;
    // As on a device: covers come in as their decodes finish, and no frame waits for them.
    m.tester.loop().loop().setWaitsForBackgroundWork(false);
    m.tester.setLogicalSize(ui::Size(390, kScreenHeight));
    m.host.respond("image.loadLocalImage",
                   [](const channels::MethodCall&) { return host::HostReply::success(); });
    CoverHost coverHost(m, folder);
    m.host.respond("history.getItems", [page = historyPage()](const channels::MethodCall&) {
      return host::HostReply::success(channels::Value(page));
    });
    bench::ComposedScreen screen(m.tester.binding().renderView());
    const auto onScreen = [&] {
      Covers covers;
      countCovers(m.tester.binding().renderView(), kScreenHeight, covers);
      return covers;
    };
    // One frame's turn: a pump, then its frame composed, if it made one. Answers its length.
    const auto frame = [&](const std::function<void()>& pump) {
      const auto from = Clock::now();
      const std::size_t before = screen.frameCount();
      coverHost.serve();
      pump();
      screen.composeIfNew(before);
      return msBetween(from, Clock::now());
    };
    // Pumps until the covers on screen are all drawn or the cap has passed; answers them. A
    // frame starts at the earliest 16 ms after the one before, as at a screen's refresh, so the
    // virtual clock keeps pace with real time. On the first screen, the first frame whose rows
    // (their cover boxes) are laid out is noted.
    auto nextFrame = Clock::now();
    const auto pumpUntilCovered = [&](Clock::time_point from, bool first) {
      for (;;) {
        const Covers now = onScreen();
        if (first && firstMs < 0 && now.shown > 0) firstMs = msBetween(from, Clock::now());
        if ((now.shown > 0 && now.drawn == now.shown) || Clock::now() - from > kCap) return now;
        std::this_thread::sleep_until(nextFrame);
        nextFrame = Clock::now() + kFrame;
        const double took = frame([&] { m.pump(kFrame); });
        if (first) longestMs = std::max(longestMs, took);
      }
    };

    const auto start = Clock::now();
    frame([&] {
      m.start("tavlin://" + std::string(settings::kAppUrlHost) + "/mine/browser_history");
    });
    firstScreen = pumpUntilCovered(start, true);
    coversMs = msBetween(start, Clock::now());
    noteDrawnCovers(seen);
    const auto covered = Clock::now();

    auto& list =
        m.tester.state<ui::ScrollableState>(ui::testing::find::byType<ui::Scrollable>().first());
    const auto step = [&](double to) {
      list.position().jumpTo(to);
      frame([&] { m.pump(kFrame); });
      pumpUntilCovered(Clock::now(), false);
      noteDrawnCovers(seen);
    };
    for (double y = 0; y < list.position().maxScrollExtent(); y += 400) step(y + 400);
    for (double y = list.position().maxScrollExtent(); y > 0; y -= 400)
      step(std::max(0.0, y - 400));
    scrollMs = msBetween(covered, Clock::now());
    std::printf("first screen covers %d of %d\n", firstScreen.drawn, firstScreen.shown);
    m.host.hold("image.loadUrl", false);
    m.host.releaseAll();
    m.tester.flush();
    m.tester.takeErrors();
    m.takeCrashReports();
  }
  std::printf("figures %.3f %.3f %.3f %.3f %d %zu\n", firstMs, coversMs, longestMs, scrollMs,
              firstScreen.drawn, seen.size());
  return 0;
}

struct Figures {
  double peakMB = -1;
  double firstMs = -1;
  double coversMs = -1;
  double longestMs = -1;
  double scrollMs = -1;
  double firstScreenCovers = -1;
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
    std::sscanf(line.data(), "figures %lf %lf %lf %lf %lf %lf", &figures.firstMs, &figures.coversMs,
                &figures.longestMs, &figures.scrollMs, &figures.firstScreenCovers, &figures.covers);
  }
  if (out) fclose(out);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    figures.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  return figures;
}

constexpr int kRuns = 5;

double medianOf(std::vector<double> v) {
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// The kind's page kRuns times, each in a process of its own: the median of each figure.
Figures medianRuns(const std::string& kind) {
  std::vector<Figures> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(runChild(kind));
  const auto median = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : runs) values.push_back(f.*field);
    return medianOf(values);
  };
  Figures m;
  for (double Figures::*field :
       {&Figures::peakMB, &Figures::firstMs, &Figures::coversMs, &Figures::longestMs,
        &Figures::scrollMs, &Figures::firstScreenCovers, &Figures::covers})
    m.*field = median(field);
  return m;
}

Figures smallFigures;

void report(benchmark::State& state, const Figures& f) {
  state.counters["peak_mb"] = f.peakMB;
  state.counters["first_frame_ms"] = f.firstMs;
  state.counters["covers_ms"] = f.coversMs;
  state.counters["longest_frame_ms"] = f.longestMs;
  state.counters["scroll_ms"] = f.scrollMs;
  state.counters["first_screen_covers"] = f.firstScreenCovers;
  state.counters["covers_drawn"] = f.covers;
}

void BM_HistorySmallCovers(benchmark::State& state) {
  for (auto _ : state) {
    smallFigures = medianRuns("small");
    state.SetIterationTime(smallFigures.firstMs / 1e3);
  }
  report(state, smallFigures);
  state.counters["runs"] = kRuns;
}
BENCHMARK(BM_HistorySmallCovers)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HistoryBigCovers(benchmark::State& state) {
  Figures big;
  for (auto _ : state) {
    big = medianRuns("big");
    state.SetIterationTime(big.firstMs / 1e3);
  }
  report(state, big);
  state.counters["runs"] = kRuns;
  if (smallFigures.firstMs > 0)
    state.counters["first_frame_ratio"] = big.firstMs / smallFigures.firstMs;
  if (smallFigures.coversMs > 0)
    state.counters["covers_ratio"] = big.coversMs / smallFigures.coversMs;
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
