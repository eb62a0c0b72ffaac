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
//
// SELKA_WIDGET_BENCH_PROGRAM=<path> measures another build's selka-widget on the same fixtures
// (a before and after from one run).
#include <benchmark/benchmark.h>

// jpeglib.h needs size_t and FILE declared first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/runtime/json.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kCeilingMB = 30.0;
// Under the widget's 1 MiB reply cap, with room for the envelope.
constexpr std::size_t kReplyBudget = 1000 * 1000;

struct Figures {
  double peakMB = -1;
  double writtenMB = -1;
  double privateMB = -1;
  int timelineEntries = -1;
  bool pictureTooLarge = false;
  // A picture the widget left out (its reason is in the debug log of a --verbose run).
  bool pictureLeftOut = false;
  bool ok = false;
};

std::string program() {
  const char* other = std::getenv("SELKA_WIDGET_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : SELKA_WIDGET_PROGRAM;
}

Figures runOnce(const std::string& arguments) {
  const auto png = fs::temp_directory_path() / "selka-widget-bench.png";
  const std::string command = program() + " " + arguments + " --png " + png.string() + " 2>&1";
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
    if (std::strstr(line.data(), "(too large: ") != nullptr) figures.pictureTooLarge = true;
    if (std::strstr(line.data(), ": not shown: ") != nullptr) figures.pictureLeftOut = true;
    int entries = 0;
    if (std::sscanf(line.data(), "timeline: %d entr", &entries) == 1) {
      figures.timelineEntries = entries;
    }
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

Figures report(benchmark::State& state, const std::string& name, const std::string& arguments) {
  Figures figures;
  for (auto _ : state) {
    figures = runOnce(arguments);
    if (!figures.ok) {
      state.SkipWithError("selka-widget failed");
      return figures;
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
  return figures;
}

// --- Fixtures made at start ---------------------------------------------------------------

// A picture like a photograph as far as the decoder is concerned: every pixel differs, opaque.
// A text of `characters` Chinese characters, as a server's longest would be.
std::string longText(std::size_t characters) {
  std::string text;
  for (std::size_t i = 0; i < characters / 4; ++i) text += "山海之间";
  return text;
}

// Pixels like a photograph's, as far as a coder is concerned: broad soft shapes, finer detail
// and grain, opaque, no two rows alike (a gradient would compress to almost nothing).
imagekit::Bitmap photoLike(int width, int height) {
  imagekit::Bitmap bitmap(width, height);
  std::uint32_t seed = 0x9E3779B9u;
  const auto noise = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<int>(seed % 13) - 6;
  };
  for (int y = 0; y < height; ++y) {
    auto row = bitmap.row(y);
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      const double shape = std::sin(u * 7.3 + std::cos(v * 5.1) * 2) * std::cos(v * 6.7 - u * 3);
      const double detail = std::sin(u * 97 + v * 41) * std::sin(v * 83 - u * 29);
      const auto channel = [&](double base, double a, double b) {
        return static_cast<std::uint8_t>(
            std::clamp(base + a * shape + b * detail + noise(), 0.0, 255.0));
      };
      const auto at = static_cast<std::size_t>(x) * 4;
      row[at] = channel(128, 90, 30);
      row[at + 1] = channel(110, 60, 25);
      row[at + 2] = channel(95, -70, 20);
      row[at + 3] = 255;
    }
  }
  return bitmap;
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void writePicture(const fs::path& path, int width, int height) {
  writeBytes(path,
             imagekit::PngCoder().encode(photoLike(width, height), imagekit::ImageFormat::png, {}));
}

// A baseline JPEG at a server's usual quality.
void writeJpeg(const fs::path& path, int width, int height) {
  writeBytes(path,
             imagekit::JpegCoder().encode(photoLike(width, height), imagekit::ImageFormat::jpeg,
                                          {.compressionQuality = 0.85}));
}

// A progressive JPEG as servers often send them (4:2:0, or full colour 4:4:4, the same quality):
// its decoder keeps every coefficient of the picture until the last row is out.
void writeProgressiveJpeg(const fs::path& path, int width, int height, bool subsampled = true) {
  const auto bitmap = photoLike(width, height);
  const auto pixels = bitmap.pixels();
  writeBytes(path,
             imagekit::testing::jpegFile(width, height, JCS_EXT_RGBA, 4,
                                         std::vector<std::uint8_t>(pixels.begin(), pixels.end()),
                                         std::nullopt, true, 85, subsampled));
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

runtime::Json readJson(const fs::path& path) { return runtime::json::decode(readText(path)); }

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

// The movie fixture of `folder` with its poster as JPEG (movie_poster.jpg, written by the caller).
void usesJpegPoster(const fs::path& folder) {
  fs::remove(folder / "images/movie_poster.png");
  auto movie = readText(folder / "api/movie.json");
  for (auto at = movie.find("movie_poster.png"); at != std::string::npos;
       at = movie.find("movie_poster.png", at)) {
    movie.replace(at, std::strlen("movie_poster.png"), "movie_poster.jpg");
  }
  std::ofstream(folder / "api/movie.json", std::ios::binary) << movie;
}

// A progressive poster of any size a server sends; whether the card may show the fallback.
struct ProgressivePoster {
  std::string name;
  fs::path folder;
  bool mustShow = false;
};

struct MadeFixtures {
  fs::path root;
  fs::path moviePictures;  // 1080 x 1600 poster, 512 x 512 grant icon
  // Uncovered posters about the card's own pixel size, PNG and JPEG.
  std::vector<std::pair<std::string, fs::path>> cardSizePosters;
  // Progressive posters of photo sizes, 4:2:0 and 4:4:4.
  std::vector<ProgressivePoster> progressivePosters;
  fs::path hotRankPictures;   // six 300 x 400 covers
  fs::path longTitle;         // a 200,000-character movie title
  fs::path longHotRankTitle;  // a hot-rank entry with a 200,000-character title
  fs::path longComment;       // a 2-million-character comment: a 6 MB reply, over the widget's cap
  fs::path longHitmap;        // 100,000 days
  fs::path longHotRank;       // as many items as fit under the reply cap, real covers
  std::size_t longHotRankItems = 0;
  fs::path compactHotRank;  // as many compact entries as fit under the reply cap, real covers
  std::size_t compactHotRankItems = 0;
  fs::path playlistState;     // app-group state with 1,000 episodes
  fs::path playlistPictures;  // 600 x 600 podcast covers

  MadeFixtures() {
    root = fs::temp_directory_path() / "selka-widget-bench-fixtures";
    std::error_code ec;
    fs::remove_all(root, ec);

    moviePictures = copyFixture(root, "grant", "movie-pictures");
    writePicture(moviePictures / "images/movie_poster.png", 1080, 1600);
    writePicture(moviePictures / "images/grant_icon.png", 512, 512);

    for (const auto& [width, height] : {std::pair{540, 800}, {1080, 1600}, {1200, 1800}}) {
      const std::string name = std::to_string(width) + "x" + std::to_string(height);
      const auto folder = copyFixture(root, "plain", "poster-" + name);
      writePicture(folder / "images/movie_poster.png", width, height);
      cardSizePosters.emplace_back(name + " PNG", folder);
    }
    // The same sizes as JPEG, baseline and progressive, which no DCT scale brings down to the
    // card: the rows are read at full size.
    for (const bool progressive : {false, true}) {
      for (const auto& [width, height] : {std::pair{540, 800}, {1080, 1600}, {1200, 1800}}) {
        const std::string name = std::to_string(width) + "x" + std::to_string(height) +
                                 (progressive ? " progressive JPEG" : " JPEG");
        const auto folder = copyFixture(root, "plain",
                                        "poster-" + std::string(progressive ? "p" : "") + "jpeg-" +
                                            std::to_string(width) + "x" + std::to_string(height));
        usesJpegPoster(folder);
        if (progressive) {
          writeProgressiveJpeg(folder / "images/movie_poster.jpg", width, height);
        } else {
          writeJpeg(folder / "images/movie_poster.jpg", width, height);
        }
        cardSizePosters.emplace_back(name, folder);
      }
    }
    // Progressive posters as photographs come, to 13.5 megapixels (a 3000 x 4500 of 4:2:0 is a
    // file of under 200 KB, far inside the download cap, whose coefficients are 40 MB).
    for (const bool subsampled : {true, false}) {
      for (const auto& [width, height] :
           {std::pair{1080, 1600}, {1200, 1800}, {2000, 3000}, {3000, 4500}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string sampling = subsampled ? "4:2:0" : "4:4:4";
        const auto folder = copyFixture(
            root, "plain",
            "poster-progressive-" + std::string(subsampled ? "420" : "444") + "-" + size);
        usesJpegPoster(folder);
        writeProgressiveJpeg(folder / "images/movie_poster.jpg", width, height, subsampled);
        progressivePosters.push_back(
            {size + " progressive " + sampling + " JPEG", folder, width * height <= 1200 * 1800});
      }
    }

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

    longHotRankTitle = copyFixture(root, "plain", "long-hot-rank-title");
    {
      auto rank = readJson(longHotRankTitle / "api/hot_rank.json");
      rank[0]["data"]["subject_collection_items"][0]["title"] = longText(200000);
      writeJson(longHotRankTitle / "api/hot_rank.json", rank);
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

    // As many entries as a reply under the widget's 1 MiB cap holds (a larger one is refused,
    // and would measure a failed fetch).
    longHotRank = copyFixture(root, "plain", "long-hot-rank");
    {
      auto rank = readJson(longHotRank / "api/hot_rank.json");
      auto& items = rank[0]["data"]["subject_collection_items"];
      const auto first = items[0];
      items = runtime::Json::array();
      for (int i = 0; i < 2000; ++i) {
        auto item = first;
        item["id"] = std::to_string(36711023 + i);
        item["rank_value"] = i + 1;
        item["cover"]["url"] =
            "https://api.nimbo.test/images/hot_rank_cover_" + std::to_string(i % 6 + 1) + ".png";
        items.push_back(std::move(item));
      }
      while (runtime::json::encode(rank).size() > kReplyBudget) items.erase(items.size() - 1);
      longHotRankItems = items.size();
      for (int i = 1; i <= 6; ++i) {
        writePicture(longHotRank / ("images/hot_rank_cover_" + std::to_string(i) + ".png"), 300,
                     400);
      }
      writeJson(longHotRank / "api/hot_rank.json", rank);
    }

    // Entries with only the fields an entry needs, so that over five thousand fit under the cap.
    compactHotRank = copyFixture(root, "plain", "compact-hot-rank");
    {
      auto rank = readJson(compactHotRank / "api/hot_rank.json");
      auto& items = rank[0]["data"]["subject_collection_items"];
      items = runtime::Json::array();
      for (int i = 0; i < 6000; ++i) {
        const auto id = std::to_string(36711023 + i);
        items.push_back({{"id", id},
                         {"type", "book"},
                         {"type_name", "图书"},
                         {"rank_value", i + 1},
                         {"title", "雾港"},
                         {"uri", "tavlin://nimbo.test/book/" + id},
                         {"cover",
                          {{"url", "https://api.nimbo.test/images/hot_rank_cover_" +
                                       std::to_string(i % 6 + 1) + ".png"}}}});
      }
      std::size_t size = runtime::json::encode(rank).size();
      while (size > kReplyBudget) {
        size -= runtime::json::encode(items[items.size() - 1]).size() + 1;
        items.erase(items.size() - 1);
      }
      compactHotRankItems = items.size();
      for (int i = 1; i <= 6; ++i) {
        writePicture(compactHotRank / ("images/hot_rank_cover_" + std::to_string(i) + ".png"), 300,
                     400);
      }
      writeJson(compactHotRank / "api/hot_rank.json", rank);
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

// The goal for a poster about the card's size: the pixels held once.
constexpr double kPosterGoalMB = 15.0;

void BM_DailyMovieWithCardSizePoster(benchmark::State& state) {
  static const char* const kFamilies[] = {"medium", "large"};
  const auto& [name, folder] = made().cardSizePosters[static_cast<std::size_t>(state.range(0))];
  const char* family = kFamilies[state.range(1)];
  const auto figures =
      report(state, std::string("daily movie ") + family + ", uncovered " + name + " poster",
             std::string("NMBSelkaWidget --family ") + family + " --api " + folder.string());
  // A poster past the extension's download cap would measure the fallback picture.
  if (figures.ok && figures.pictureTooLarge) {
    state.SkipWithError("the poster is past the extension's download cap");
  } else if (figures.ok && figures.writtenMB > kPosterGoalMB) {
    state.SkipWithError("a card-size poster passes the 15 MB goal");
  }
}
BENCHMARK(BM_DailyMovieWithCardSizePoster)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The goal for any poster up to the download cap: the widget stays within this, showing the
// poster or, when it cannot read it within what it has left, the fallback.
constexpr double kAnyPosterGoalMB = 22.0;

void BM_DailyMovieWithProgressivePoster(benchmark::State& state) {
  static const char* const kFamilies[] = {"medium", "large"};
  const auto& poster = made().progressivePosters[static_cast<std::size_t>(state.range(0))];
  const char* family = kFamilies[state.range(1)];
  const auto figures = report(state, std::string("daily movie ") + family + ", " + poster.name,
                              std::string("NMBSelkaWidget --verbose --family ") + family +
                                  " --api " + poster.folder.string());
  state.counters["poster_shown"] = figures.pictureLeftOut ? 0 : 1;
  if (figures.pictureLeftOut) std::printf("  (the card shows the fallback picture)\n");
  if (figures.ok && figures.writtenMB > kAnyPosterGoalMB) {
    state.SkipWithError("a poster takes the widget past the 22 MB goal");
  } else if (figures.ok && poster.mustShow && figures.pictureLeftOut) {
    state.SkipWithError("a progressive poster up to 1200x1800 is not shown");
  }
}
BENCHMARK(BM_DailyMovieWithProgressivePoster)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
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

void BM_HotRankWithLongTitle(benchmark::State& state) {
  static const char* const kFamilies[] = {"small", "medium", "large", "accessoryRectangular"};
  const char* family = kFamilies[state.range(0)];
  report(state, std::string("hot-rank ") + family + ", 200,000-character title",
         std::string("SubjectCollectionWidget --family ") + family + " --api " +
             made().longHotRankTitle.string());
}
BENCHMARK(BM_HotRankWithLongTitle)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

// The widget's reply cap refuses the reply: the timeline is empty, as after a bad reply.
void BM_DailyMovieWithLongComment(benchmark::State& state) {
  report(state, "daily movie medium, 2,000,000-character comment (6 MB reply)",
         "NMBSelkaWidget --family medium --api " + made().longComment.string());
}
BENCHMARK(BM_DailyMovieWithLongComment)->Iterations(1)->Unit(benchmark::kMillisecond);

// A refused or failed reply gives no entry: that would measure a failed fetch.
void checkEntryMade(benchmark::State& state, const Figures& figures) {
  if (figures.ok && figures.timelineEntries != 1) {
    state.SkipWithError("the reply made no timeline entry");
  }
}

// The goal for a reply just under the cap: only what the faces draw is kept.
constexpr double kFullReplyGoalMB = 15.0;

void checkFullReplyGoal(benchmark::State& state, const Figures& figures) {
  checkEntryMade(state, figures);
  if (figures.ok && figures.timelineEntries == 1 && figures.writtenMB > kFullReplyGoalMB) {
    state.SkipWithError("a reply just under the cap passes the 15 MB goal");
  }
}

void BM_HitmapOfAHundredThousandDays(benchmark::State& state) {
  const auto figures = report(
      state, "lock-screen hitmap, 100,000 days",
      "SubjectHitmapWidget --family accessoryRectangular --api " + made().longHitmap.string());
  checkFullReplyGoal(state, figures);
}
BENCHMARK(BM_HitmapOfAHundredThousandDays)->Iterations(1)->Unit(benchmark::kMillisecond);

// A hot rank of `items` entries just under the reply cap, on the face of state.range(0).
void reportFullHotRank(benchmark::State& state, const std::string& items, const fs::path& api) {
  static const char* const kFamilies[] = {"medium", "large"};
  const char* family = kFamilies[state.range(0)];
  const auto figures = report(
      state,
      std::string("hot-rank ") + family + ", " + items + " just under the reply cap, real covers",
      std::string("SubjectCollectionWidget --family ") + family + " --api " + api.string());
  checkFullReplyGoal(state, figures);
}

void BM_HotRankOfAFullReply(benchmark::State& state) {
  reportFullHotRank(state, std::to_string(made().longHotRankItems) + " items", made().longHotRank);
}
BENCHMARK(BM_HotRankOfAFullReply)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HotRankOfAFullCompactReply(benchmark::State& state) {
  reportFullHotRank(state, std::to_string(made().compactHotRankItems) + " compact items",
                    made().compactHotRank);
}
BENCHMARK(BM_HotRankOfAFullCompactReply)
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
