// Peak memory of the widget process for one timeline and one render, as selka-widget reports it
// (the widget process alone; the API stand-in runs in a process of its own): the resident peak
// (VmHWM) and the part of it the process wrote itself (the peak less the file-backed pages of
// libraries and fonts, which the system does not count), against the system's 30 MB ceiling for
// widget extensions.
//
// Besides the runner's own fixtures it plays what a server really sends: pictures at the sizes
// servers send them, a playlist of a thousand episodes, a very long title and a very long hot
// rank, a reply over the widget's cap and a hitmap of 100,000 days. Those fixtures are made here
// at start (the pictures drawn and encoded, the JSON written) into a temporary folder, never
// committed.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/runtime/json.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kCeilingMB = 30.0;

struct Figures {
  double peakMB = -1;
  double writtenMB = -1;
  double privateMB = -1;
  bool ok = false;
};

Figures runOnce(const std::string& arguments) {
  const auto png = fs::temp_directory_path() / "selka-widget-bench.png";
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
  for (const auto& entry : fs::directory_iterator(png.parent_path(), ec)) {
    if (entry.path().filename().string().rfind("selka-widget-bench", 0) == 0) {
      fs::remove(entry.path(), ec);
    }
  }
  return figures;
}

void report(benchmark::State& state, const std::string& name, const std::string& arguments) {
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
      name.c_str(), figures.peakMB, figures.writtenMB, 100.0 * figures.writtenMB / kCeilingMB,
      kCeilingMB, figures.privateMB);
}

// --- Fixtures made at start ---------------------------------------------------------------

// A picture like a photograph as far as the decoder is concerned: every pixel differs, opaque.
// A text of `characters` Chinese characters, as a server's longest would be.
std::string longText(std::size_t characters) {
  std::string text;
  for (std::size_t i = 0; i < characters / 4; ++i) text += "山海之间";
  return text;
}

void writePicture(const fs::path& path, int width, int height) {
  imagekit::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = bitmap.row(y);
    for (int x = 0; x < width; ++x) {
      const auto at = static_cast<std::size_t>(x) * 4;
      row[at] = static_cast<std::uint8_t>((x * 255) / width);
      row[at + 1] = static_cast<std::uint8_t>((y * 255) / height);
      row[at + 2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) + 96);
      row[at + 3] = 255;
    }
  }
  const auto bytes = imagekit::PngCoder().encode(bitmap, imagekit::ImageFormat::png, {});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

runtime::Json readJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return runtime::json::decode(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void writeJson(const fs::path& path, const runtime::Json& value) {
  std::ofstream(path, std::ios::binary) << runtime::json::encode(value);
}

// A copy of one of the runner's fixture folders to change.
fs::path copyFixture(const fs::path& root, const std::string& base, const std::string& name) {
  const auto target = root / name;
  fs::create_directories(target);
  fs::copy(fs::path(SELKA_WIDGET_FIXTURES) / base, target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return target;
}

struct MadeFixtures {
  fs::path root;
  fs::path moviePictures;     // 1080 x 1600 poster, 512 x 512 grant icon
  fs::path hotRankPictures;   // six 300 x 400 covers
  fs::path longTitle;         // a 200,000-character movie title
  fs::path longComment;       // a 2-million-character comment: a 6 MB reply, over the widget's cap
  fs::path longHitmap;        // 100,000 days
  fs::path longHotRank;       // 5,000 items
  fs::path playlistState;     // app-group state with 1,000 episodes
  fs::path playlistPictures;  // 600 x 600 podcast covers

  MadeFixtures() {
    root = fs::temp_directory_path() / "selka-widget-bench-fixtures";
    std::error_code ec;
    fs::remove_all(root, ec);

    moviePictures = copyFixture(root, "grant", "movie-pictures");
    writePicture(moviePictures / "images/movie_poster.png", 1080, 1600);
    writePicture(moviePictures / "images/grant_icon.png", 512, 512);

    hotRankPictures = copyFixture(root, "plain", "hot-rank-pictures");
    for (int i = 1; i <= 6; ++i) {
      writePicture(hotRankPictures / ("images/hot_rank_cover_" + std::to_string(i) + ".png"), 300,
                   400);
    }

    longTitle = copyFixture(root, "plain", "long-title");
    {
      auto movie = readJson(longTitle / "api/movie.json");
      movie[0]["data"]["subject"]["title"] = longText(200000);
      writeJson(longTitle / "api/movie.json", movie);
    }

    longComment = copyFixture(root, "plain", "long-comment");
    {
      auto movie = readJson(longComment / "api/movie.json");
      movie[0]["data"]["comment"]["content"] = longText(2000000);
      writeJson(longComment / "api/movie.json", movie);
    }

    longHitmap = copyFixture(root, "plain", "long-hitmap");
    {
      auto hitmap = readJson(longHitmap / "api/hitmap.json");
      auto& days = hitmap[0]["data"]["data"];
      days = runtime::Json::array();
      for (int i = 0; i < 100000; ++i) {
        days.push_back(i % 3 == 0 ? runtime::Json::array() : runtime::Json::array({1, 0}));
      }
      writeJson(longHitmap / "api/hitmap.json", hitmap);
    }

    longHotRank = copyFixture(root, "plain", "long-hot-rank");
    {
      auto rank = readJson(longHotRank / "api/hot_rank.json");
      auto& items = rank[0]["data"]["subject_collection_items"];
      const auto first = items[0];
      items = runtime::Json::array();
      for (int i = 0; i < 5000; ++i) {
        auto item = first;
        item["id"] = std::to_string(36711023 + i);
        item["rank_value"] = i + 1;
        items.push_back(std::move(item));
      }
      writeJson(longHotRank / "api/hot_rank.json", rank);
    }

    playlistPictures = copyFixture(root, "plain", "playlist-pictures");
    for (int i = 1; i <= 3; ++i) {
      writePicture(playlistPictures / ("images/podcast_cover_" + std::to_string(i) + ".png"), 600,
                   600);
    }
    {
      auto state = readJson(fs::path(SELKA_WIDGET_FIXTURES) / "podcast/playing.json");
      auto& list = state["com.tavlin.nimbo.PodcastWidget.playlist"]["json"];
      const auto first = list[0];
      list = runtime::Json::array();
      for (int i = 0; i < 1000; ++i) {
        auto episode = first;
        episode["id"] = "ep-" + std::to_string(i);
        episode["coverURL"] =
            "https://api.nimbo.test/images/podcast_cover_" + std::to_string(i % 3 + 1) + ".png";
        list.push_back(std::move(episode));
      }
      playlistState = root / "playlist-1000.json";
      writeJson(playlistState, state);
    }
  }
  // SELKA_WIDGET_BENCH_KEEP=1 leaves them for a run of selka-widget by hand.
  ~MadeFixtures() {
    if (std::getenv("SELKA_WIDGET_BENCH_KEEP") != nullptr) return;
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

const MadeFixtures& made() {
  static const MadeFixtures fixtures;
  return fixtures;
}

std::string fixture(const char* name) { return std::string(SELKA_WIDGET_FIXTURES) + "/" + name; }

// --- The runner's own fixtures ------------------------------------------------------------

void BM_HotRankLargeWithGrantDialog(benchmark::State& state) {
  report(state, "hot-rank large, grant dialog",
         "SubjectCollectionWidget --family large --api " + fixture("grant"));
}
BENCHMARK(BM_HotRankLargeWithGrantDialog)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LockScreenHitmapWithGrantDialog(benchmark::State& state) {
  report(state, "lock-screen hitmap, grant dialog",
         "SubjectHitmapWidget --family accessoryRectangular --api " + fixture("grant"));
}
BENCHMARK(BM_LockScreenHitmapWithGrantDialog)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DailyMovieLarge(benchmark::State& state) {
  report(state, "daily movie large", "NMBSelkaWidget --family large --api " + fixture("plain"));
}
BENCHMARK(BM_DailyMovieLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlaylistLarge(benchmark::State& state) {
  report(state, "playlist large",
         "PlaylistWidget --family large --api " + fixture("plain") + " --app-group-state " +
             fixture("podcast/playing.json"));
}
BENCHMARK(BM_PlaylistLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- What servers really send -------------------------------------------------------------

void BM_DailyMovieWithServerPictures(benchmark::State& state) {
  static const char* const kFamilies[] = {"medium", "large", "accessoryRectangular"};
  const char* family = kFamilies[state.range(0)];
  report(
      state, std::string("daily movie ") + family + ", 1080x1600 poster, 512x512 grant icon",
      std::string("NMBSelkaWidget --family ") + family + " --api " + made().moviePictures.string());
}
BENCHMARK(BM_DailyMovieWithServerPictures)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_HotRankWithServerCovers(benchmark::State& state) {
  static const char* const kFamilies[] = {"medium", "large"};
  const char* family = kFamilies[state.range(0)];
  report(state, std::string("hot-rank ") + family + ", six 300x400 covers",
         std::string("SubjectCollectionWidget --family ") + family + " --api " +
             made().hotRankPictures.string());
}
BENCHMARK(BM_HotRankWithServerCovers)
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PlaylistOfAThousandEpisodes(benchmark::State& state) {
  report(state, "playlist large, 1,000 episodes, 600x600 covers",
         "PlaylistWidget --family large --api " + made().playlistPictures.string() +
             " --app-group-state " + made().playlistState.string());
}
BENCHMARK(BM_PlaylistOfAThousandEpisodes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DailyMovieWithLongTitle(benchmark::State& state) {
  report(state, "daily movie large, 200,000-character title",
         "NMBSelkaWidget --family large --api " + made().longTitle.string());
}
BENCHMARK(BM_DailyMovieWithLongTitle)->Iterations(1)->Unit(benchmark::kMillisecond);

// The widget's reply cap refuses the reply: the timeline is empty, as after a bad reply.
void BM_DailyMovieWithLongComment(benchmark::State& state) {
  report(state, "daily movie medium, 2,000,000-character comment (6 MB reply)",
         "NMBSelkaWidget --family medium --api " + made().longComment.string());
}
BENCHMARK(BM_DailyMovieWithLongComment)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HitmapOfAHundredThousandDays(benchmark::State& state) {
  report(state, "lock-screen hitmap, 100,000 days",
         "SubjectHitmapWidget --family accessoryRectangular --api " + made().longHitmap.string());
}
BENCHMARK(BM_HitmapOfAHundredThousandDays)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HotRankOfFiveThousandItems(benchmark::State& state) {
  report(state, "hot-rank large, 5,000 items",
         "SubjectCollectionWidget --family large --api " + made().longHotRank.string());
}
BENCHMARK(BM_HotRankOfFiveThousandItems)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
