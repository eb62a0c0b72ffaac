// Peak memory of the share extension's process sharing camera photos, as share-extension reports
// it (the part of the resident peak the process wrote itself: its sampled anonymous peak, which
// the system charges against its 120 MB ceiling; the target is a third of it), with the sheet
// shown and drawn (an extension draws its sheet in its own process, at the screen's scale), the
// post (the uploads and the topic post, against the loopback API in a process of its own) or
// the hand-over (the files written to the app group). Every kind of picture a user shares is
// measured alone and all thirteen at once; and the replies of the three requests at 24 MB each,
// under the transport's 64 MB cap.
//
// The photos are made at run time, like a camera's (a scene with texture and grain, never a flat
// gradient) and never kept in the tree: JPEG (4000 x 3000 as a phone leaves it, an 8000 x 6000 of
// about 35 to 50 MB at the file cap, ten 48-megapixel ones, and progressive ones in full colour
// as an editor saves them), and HEIC (a camera's grid of 512-pixel tiles), WebP, TIFF and PNG at
// 12, 24 and 48 megapixels, two and ten at a time; HEIC coded as one image too (as editors and
// converters write it), with and without alpha, CMYK and progressive 4:2:0 JPEG, PNG with alpha,
// GIF and a raw camera file's preview. At the end a table gives, for every kind alone and for the
// mixes, what the sheet, the post and the hand-over wrote, and whether each is within the target.
// SHARE_EXTENSION in the environment runs another build of the runner; SHARE_EXTENSION_BEFORE runs
// an older build too, case by case beside this one (a before-and-after figure from one run on one
// machine, of the same pictures); --benchmark_filter picks cases by name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/testing/camera_picture.hpp"
#include "platform/imagekit/testing/camera_samples.hpp"
#include "platform/imagekit/testing/grid_heic.hpp"
#include "platform/imagekit/testing/samples.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"

// jpeglib.h needs size_t and FILE first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace {

constexpr double kCeilingMB = 120.0;
constexpr double kTargetMB = kCeilingMB / 3;

std::filesystem::path folder() {
  const auto path = std::filesystem::temp_directory_path() / "share-extension-bench";
  std::filesystem::create_directories(path);
  return path;
}

// `count` copies of one file in the bench's folder; the paths.
std::vector<std::string> writeCopies(const std::string& stem, const std::string& extension,
                                     const std::vector<std::uint8_t>& data, int count,
                                     const std::string& what) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const auto path = folder() / (stem + "_" + std::to_string(i) + extension);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    out.push_back(path.string());
  }
  std::printf("%d x %s: %s, %.1f MB each\n", count, stem.c_str(), what.c_str(),
              data.size() / 1048576.0);
  std::fflush(stdout);
  return out;
}

// JPEG at the quality, lowered by steps of 0.01 while larger than maxBytes.
std::vector<std::uint8_t> jpegOf(const imagekit::Bitmap& bitmap, double quality,
                                 std::size_t maxBytes = std::size_t{1} << 40) {
  imagekit::EncodeOptions options;
  options.compressionQuality = quality;
  auto jpeg =
      imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::jpeg, options);
  while (jpeg.size() > maxBytes && options.compressionQuality > 0.5) {
    options.compressionQuality -= 0.01;
    jpeg =
        imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::jpeg, options);
  }
  return jpeg;
}

struct Size {
  int width;
  int height;
};
const std::map<int, Size> kMegapixels = {
    {12, {4000, 3000}}, {24, {6000, 4000}}, {48, {8000, 6000}}};

// Ten files of a photo of that format and size (made once).
const std::vector<std::string>& photos(const std::string& format, int megapixels) {
  static std::map<std::pair<std::string, int>, std::vector<std::string>> made;
  const auto key = std::pair{format, megapixels};
  if (const auto found = made.find(key); found != made.end()) return found->second;
  const Size size = megapixels == 16 ? Size{4000, 4000} : kMegapixels.at(megapixels);
  const auto photo = imagekit::testing::cameraPicture(size.width, size.height,
                                                      static_cast<std::uint32_t>(megapixels));
  std::vector<std::uint8_t> data;
  std::string extension = "." + format;
  if (format == "jpg") {
    data = jpegOf(photo, 0.9);
  } else if (format == "heic") {
    data = imagekit::testing::gridHeic(photo, {.quality = 0.8});
  } else if (format == "webp") {
    data = imagekit::WebPCoder().encode(photo, imagekit::ImageFormat::webP,
                                        {.compressionQuality = 0.9});
  } else if (format == "tiff") {
    data = imagekit::TiffCoder().encode(photo, imagekit::ImageFormat::tiff, {});
  } else {
    data = imagekit::ImageCodersManager::shared().encode(photo, imagekit::ImageFormat::png);
  }
  const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height) + " px";
  return made[key] = writeCopies(format + std::to_string(megapixels), extension, data, 10, what);
}

// One 48-megapixel camera JPEG at nearly full quality, about 35 MB; and one of grain at full
// quality, about 50 MB, under the file cap (every upload encoding of it stays over 12 MiB, so
// the loop runs to its end).
const std::vector<std::string>& largeJpeg() {
  static const std::vector<std::string> paths = [] {
    // A camera's strong grain (high sensitivity in low light) on top of the scene.
    auto photo = imagekit::testing::cameraPicture(8000, 6000, 5);
    std::uint32_t state = 11;
    auto pixels = photo.pixels();
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 27) - 16;
      for (int c = 0; c < 3; ++c) {
        auto& v = pixels[at + static_cast<std::size_t>(c)];
        v = static_cast<std::uint8_t>(std::clamp(v + grain, 0, 255));
      }
    }
    return writeCopies("camera48", ".jpg", jpegOf(photo, 1.0, 36 << 20), 1, "8000 x 6000 px");
  }();
  return paths;
}

// Ten progressive 4032 x 3024 JPEGs in full colour, as an editor saves them: the decoder keeps
// all their coefficients while it reads one, about 73 MB, the most a picture may cost.
const std::vector<std::string>& progressiveJpeg() {
  static const std::vector<std::string> paths = [] {
    const auto rgb = imagekit::testing::rgbOf(imagekit::testing::cameraPicture(4032, 3024, 9));
    return writeCopies("progressive12", ".jpg",
                       imagekit::testing::jpegFile(4032, 3024, JCS_RGB, 3, rgb, std::nullopt, true),
                       10, "4032 x 3024 px, progressive, 4:4:4");
  }();
  return paths;
}

const std::vector<std::string>& noiseJpeg() {
  static const std::vector<std::string> paths = [] {
    imagekit::Bitmap bitmap(8000, 6000);
    std::uint32_t state = 7;
    auto pixels = bitmap.pixels();
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
      for (int c = 0; c < 3; ++c) {
        state = state * 1664525u + 1013904223u;
        pixels[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(state >> 24);
      }
      pixels[at + 3] = 255;
    }
    return writeCopies("noise48", ".jpg", jpegOf(bitmap, 1.0, 55'000'000), 1, "8000 x 6000 px");
  }();
  return paths;
}

std::vector<std::string> first(const std::vector<std::string>& paths, int count) {
  return {paths.begin(), paths.begin() + count};
}

struct Figures {
  double peakMB = -1;
  double writtenMB = -1;
  int shown = -1;
  bool ok = false;
};

// The table printed at the end: a row per kind of picture (and per mix), a column per action.
struct TableRow {
  std::string label;
  // Per action (sheet, posted, handed over): this build's figures, and the older build's.
  std::array<std::optional<Figures>, 3> figures;
  std::array<std::optional<Figures>, 3> before;
};
std::vector<TableRow>& table() {
  static std::vector<TableRow> rows;
  return rows;
}

Figures runOnce(const std::string& program, const std::string& arguments,
                const std::vector<std::string>& images) {
  std::string command = program + " " + arguments;
  for (const auto& photo : images) command += " --image " + photo;
  command += " 2>&1";
  Figures figures;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return figures;
  std::array<char, 8192> line{};
  while (fgets(line.data(), line.size(), pipe) != nullptr) {
    double value = 0;
    double written = 0;
    int shown = 0;
    if (std::sscanf(line.data(), "peak memory: %lf MB resident (VmHWM), about %lf MB", &value,
                    &written) == 2) {
      figures.peakMB = value;
      figures.writtenMB = written;
    }
    if (figures.shown < 0 && std::sscanf(line.data(), "sheet: shown, %d image", &shown) == 1) {
      figures.shown = shown;
    }
  }
  figures.ok = pclose(pipe) == 0 && figures.peakMB > 0;
  return figures;
}

enum class Action { sheet, post, handOver };

// Every run draws its sheet (and each step after), as the extension does on the phone.
std::string argumentsFor(Action action, const std::string& api = SHARE_EXTENSION_FIXTURES) {
  const std::string drawn =
      "--text bench --png " +
      (std::filesystem::temp_directory_path() / "share-extension-bench.png").string();
  switch (action) {
    case Action::sheet:
      return drawn;
    case Action::post:
      return drawn + " --tap 发布 --api " + api;
    case Action::handOver:
      return drawn + " --tap 打开栗坊编辑";
  }
  return "";
}

// Where a case's figures go in the table: its row and column; none for a case outside it.
struct TableCell {
  std::size_t row;
  std::size_t column;
};

void report(benchmark::State& state, const std::string& name, const std::string& arguments,
            const std::vector<std::string>& images, std::optional<TableCell> cell = std::nullopt) {
  const char* program = std::getenv("SHARE_EXTENSION");
  const char* before = std::getenv("SHARE_EXTENSION_BEFORE");
  Figures figures;
  Figures earlier;
  for (auto _ : state) {
    if (before) earlier = runOnce(before, arguments, images);
    figures = runOnce(program ? program : SHARE_EXTENSION_PROGRAM, arguments, images);
    if (!figures.ok) {
      state.SkipWithError("share-extension failed");
      return;
    }
  }
  if (cell) {
    auto& row = table()[cell->row];
    row.figures[cell->column] = figures;
    if (before) row.before[cell->column] = earlier;
  }
  if (before) {
    state.counters["before_written_peak_MB"] = earlier.writtenMB;
    std::printf("%s, before: %d of %zu shown; peak %.1f MB resident, %.1f MB written%s\n",
                name.c_str(), earlier.shown, images.size(), earlier.peakMB, earlier.writtenMB,
                earlier.ok ? "" : " (the run failed)");
  }
  state.counters["resident_peak_MB"] = figures.peakMB;
  state.counters["written_peak_MB"] = figures.writtenMB;
  state.counters["pictures_shown"] = figures.shown;
  state.counters["ceiling_MB"] = kCeilingMB;
  state.counters["written_to_ceiling"] = figures.writtenMB / kCeilingMB;
  std::printf(
      "%s: %d of %zu shown; peak %.1f MB resident, %.1f MB written by the process (%.0f%% of "
      "the %.0f MB ceiling; target under %.0f MB: %s)\n",
      name.c_str(), figures.shown, images.size(), figures.peakMB, figures.writtenMB,
      100.0 * figures.writtenMB / kCeilingMB, kCeilingMB, kTargetMB,
      figures.writtenMB <= kTargetMB ? "met" : "MISSED");
  std::fflush(stdout);
}

void add(const std::string& name, const std::string& arguments,
         std::function<std::vector<std::string>()> images) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [name, arguments, images](benchmark::State& state) {
                                 report(state, name, arguments, images());
                               })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

void add(const std::string& name, Action action, std::function<std::vector<std::string>()> images) {
  add(name, argumentsFor(action), std::move(images));
}

const char* actionName(Action action) {
  switch (action) {
    case Action::sheet:
      return "sheet";
    case Action::post:
      return "posted";
    case Action::handOver:
      return "handed over";
  }
  return "";
}

// A case of the table's row `row` (an index of table()), in the action's column.
void addToTable(const std::string& name, std::size_t row, Action action,
                std::function<std::vector<std::string>()> images) {
  const std::string arguments = argumentsFor(action);
  const TableCell cell{row, static_cast<std::size_t>(action)};
  benchmark::RegisterBenchmark(name.c_str(),
                               [name, arguments, images, cell](benchmark::State& state) {
                                 report(state, name, arguments, images(), cell);
                               })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

std::string cellText(const std::optional<Figures>& figures) {
  if (!figures) return "-";
  if (!figures->ok) return "failed";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", figures->writtenMB);
  return text;
}

// The table of every kind and mix that ran: the MB each wrote with the sheet drawn, posted and
// handed over (an older build's figure after it, where one ran), and whether all are within the
// target.
void printTable() {
  const auto& rows = table();
  const bool any = std::any_of(rows.begin(), rows.end(), [](const TableRow& row) {
    return std::any_of(row.figures.begin(), row.figures.end(),
                       [](const auto& f) { return f.has_value(); });
  });
  if (!any) return;
  const bool before = std::any_of(rows.begin(), rows.end(), [](const TableRow& row) {
    return std::any_of(row.before.begin(), row.before.end(),
                       [](const auto& f) { return f.has_value(); });
  });
  std::printf("\nMB written by the process, the sheet drawn%s (target: within %.0f MB)\n",
              before ? "; before -> after" : "", kTargetMB);
  const int cellWidth = before ? 16 : 12;
  std::printf("%-44s", "");
  for (const Action action : {Action::sheet, Action::post, Action::handOver}) {
    std::printf("%*s", cellWidth, actionName(action));
  }
  std::printf("  within %.0f MB\n", kTargetMB);
  for (const auto& row : rows) {
    if (std::none_of(row.figures.begin(), row.figures.end(),
                     [](const auto& f) { return f.has_value(); })) {
      continue;
    }
    std::printf("%-44s", row.label.c_str());
    bool within = true;
    for (std::size_t column = 0; column < row.figures.size(); ++column) {
      const auto& figures = row.figures[column];
      if (figures && (!figures->ok || figures->writtenMB > kTargetMB)) within = false;
      std::string text = cellText(figures);
      if (before) text = cellText(row.before[column]) + " -> " + text;
      std::printf("%*s", cellWidth, text.c_str());
    }
    std::printf("  %s\n", within ? "yes" : "NO");
  }
  std::fflush(stdout);
}

// One file of a picture made once: its path.
std::string onePicture(const std::string& name,
                       const std::function<std::vector<std::uint8_t>()>& make,
                       const std::string& what) {
  static std::map<std::string, std::string> made;
  if (const auto found = made.find(name); found != made.end()) return found->second;
  const auto dot = name.find('.');
  return made[name] = writeCopies(name.substr(0, dot), name.substr(dot), make(), 1, what).front();
}

// A camera's 12-megapixel scene in every kind of file a user shares, one each.
std::vector<std::pair<std::string, std::function<std::string()>>> everyKind() {
  const auto scene = [] {
    static const auto photo = imagekit::testing::cameraPicture(4032, 3024, 21);
    return photo;
  };
  // HEIC coded as one image needs sides of whole coding blocks: 4032 x 3008.
  const auto codedScene = [](bool alpha) {
    return imagekit::testing::cameraPicture(4032, 3008, 23, alpha);
  };
  return {
      {"JPEG baseline", [] { return photos("jpg", 12).front(); }},
      {"JPEG progressive 4:2:0",
       [scene] {
         return onePicture(
             "progressive420.jpg",
             [&] {
               return imagekit::testing::jpegFile(4032, 3024, JCS_RGB, 3,
                                                  imagekit::testing::rgbOf(scene()), std::nullopt,
                                                  true, 92, true);
             },
             "4032 x 3024 px, progressive, 4:2:0");
       }},
      {"JPEG progressive 4:4:4", [] { return progressiveJpeg().front(); }},
      {"JPEG CMYK",
       [scene] {
         return onePicture(
             "cmyk.jpg",
             [&] {
               const auto rgb = imagekit::testing::rgbOf(scene());
               std::vector<std::uint8_t> cmyk(rgb.size() / 3 * 4);
               for (std::size_t i = 0, o = 0; i < rgb.size(); i += 3, o += 4) {
                 // Inverted, as Adobe's CMYK files store it.
                 cmyk[o] = rgb[i];
                 cmyk[o + 1] = rgb[i + 1];
                 cmyk[o + 2] = rgb[i + 2];
                 cmyk[o + 3] = 255;
               }
               return imagekit::testing::jpegFile(4032, 3024, JCS_CMYK, 4, cmyk, std::nullopt,
                                                  false, 92);
             },
             "4032 x 3024 px, CMYK");
       }},
      {"PNG", [] { return photos("png", 12).front(); }},
      {"PNG with alpha",
       [] {
         return onePicture(
             "alpha.png",
             [] {
               return imagekit::ImageCodersManager::shared().encode(
                   imagekit::testing::cameraPicture(4000, 3000, 25, true),
                   imagekit::ImageFormat::png);
             },
             "4000 x 3000 px, with alpha");
       }},
      {"GIF",
       [] {
         return onePicture(
             "animation.gif",
             [] {
               // The scene in a 3-3-2 palette, two frames, as a sending app exports a clip.
               const auto photo = imagekit::testing::cameraPicture(1080, 1080, 27);
               imagekit::testing::GifLayout layout;
               layout.width = layout.height = 1080;
               for (int i = 0; i < 256; ++i) {
                 layout.palette.push_back({static_cast<std::uint8_t>((i >> 5) * 255 / 7),
                                           static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7),
                                           static_cast<std::uint8_t>((i & 3) * 255 / 3), 255});
               }
               layout.loopCount = 0;
               for (int frame = 0; frame < 2; ++frame) {
                 imagekit::testing::GifFrame f;
                 f.width = f.height = 1080;
                 f.delayCentiseconds = 10;
                 for (int y = 0; y < 1080; ++y) {
                   for (int x = 0; x < 1080; ++x) {
                     const auto p = photo.pixel((x + frame * 7) % 1080, y);
                     f.indices.push_back(
                         static_cast<std::uint8_t>((p.r >> 5) << 5 | (p.g >> 5) << 2 | p.b >> 6));
                   }
                 }
                 layout.frames.push_back(std::move(f));
               }
               return imagekit::testing::gifFile(layout);
             },
             "1080 x 1080 px, two frames");
       }},
      {"WebP", [] { return photos("webp", 12).front(); }},
      {"HEIC grid", [] { return photos("heic", 12).front(); }},
      {"HEIC single",
       [codedScene] {
         return onePicture(
             "single.heic", [&] { return imagekit::testing::singleHeic(codedScene(false)); },
             "4032 x 3008 px, one coded image");
       }},
      {"HEIC single with alpha",
       [codedScene] {
         return onePicture(
             "single_alpha.heic", [&] { return imagekit::testing::singleHeic(codedScene(true)); },
             "4032 x 3008 px, one coded image with alpha");
       }},
      {"TIFF", [] { return photos("tiff", 12).front(); }},
      {"DNG",
       [] {
         return onePicture(
             "raw.dng", [] { return imagekit::testing::rawCameraFile(folder(), 4032, 6); },
             "a raw camera file with a 4032 x 3024 preview, turned");
       }},
  };
}

// An API folder whose replies to the paths carry a member of about 24 MB besides what they
// hold: a list of small objects, the costliest kind of JSON to read.
std::string largeReplies(const std::vector<std::string>& paths) {
  std::string name = "large";
  for (const auto& p : paths) name += "_" + p.substr(p.rfind('/') + 1);
  const auto root = folder() / name;
  if (std::filesystem::exists(root / "api" / "share.json")) return root.string();
  std::filesystem::create_directories(root / "api");
  std::filesystem::copy(
      std::filesystem::path(SHARE_EXTENSION_FIXTURES) / "images", root / "images",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
  std::string padding = "[";
  for (int i = 0; padding.size() < (24u << 20); ++i) {
    padding += (i ? "," : "") + std::string(R"({"k":)") + std::to_string(i) + R"(,"v":"x"})";
  }
  padding += "]";
  const auto reply = [&](const std::string& path, const std::string& data) {
    const bool large = std::find(paths.begin(), paths.end(), path) != paths.end();
    const std::string body =
        large ? data.substr(0, data.size() - 1) + R"(,"padding":)" + padding + "}" : data;
    return std::string(R"({"method":")") + (path == "/api/v2/get_url_info" ? "GET" : "POST") +
           R"(","path":")" + path + R"(","data":)" + body + "}";
  };
  std::ofstream(root / "api" / "share.json")
      << "["
      << reply("/api/v2/topic/upload", R"({"id":"57193301","src":"https://img.nimbo.test/s.jpg"})")
      << ","
      << reply(
             "/api/v2/get_url_info",
             R"({"data":{"title":"t","description":"d","cover_url":"https://api.nimbo.test/images/cover.png"}})")
      << "," << reply("/api/v2/topic/post", R"({"id":"310042"})") << "]";
  return root.string();
}

void registerAll() {
  // Camera JPEGs, as before.
  add("JPEG 12 MP x1 sheet", Action::sheet, [] { return first(photos("jpg", 12), 1); });
  add("JPEG 12 MP x10 sheet", Action::sheet, [] { return photos("jpg", 12); });
  add("JPEG 12 MP x10 posted", Action::post, [] { return photos("jpg", 12); });
  add("JPEG 12 MP x10 handed over", Action::handOver, [] { return photos("jpg", 12); });
  add("JPEG 48 MP x1 of about 35 MB handed over", Action::handOver, [] { return largeJpeg(); });
  add("JPEG 48 MP x1 of noise, about 50 MB, posted", Action::post, [] { return noiseJpeg(); });
  add("JPEG 48 MP x10 posted", Action::post, [] { return photos("jpg", 48); });
  // Its coefficients are its floor: over the target, under the ceiling, one read at a time.
  add("JPEG progressive 4:4:4 12 MP x1 posted", Action::post,
      [] { return first(progressiveJpeg(), 1); });
  add("JPEG progressive 4:4:4 12 MP x10 posted", Action::post, [] { return progressiveJpeg(); });
  add("PNG 4000 x 4000 x1 sheet", Action::sheet, [] { return first(photos("png", 16), 1); });
  // Every kind alone, all thirteen at once, and all but the progressive full-colour JPEG, whose
  // coefficients are over the target by themselves: the table at the end.
  constexpr Action kActions[] = {Action::sheet, Action::post, Action::handOver};
  for (const auto& [kind, path] : everyKind()) {
    const auto picture = path;
    table().push_back({kind, {}, {}});
    for (const Action action : kActions) {
      addToTable("kind " + kind + " x1 " + actionName(action), table().size() - 1, action,
                 [picture] { return std::vector{picture()}; });
    }
  }
  const auto mix = [](bool fullColourProgressive) {
    return [fullColourProgressive] {
      std::vector<std::string> paths;
      for (const auto& [kind, path] : everyKind()) {
        if (fullColourProgressive || kind != "JPEG progressive 4:4:4") paths.push_back(path());
      }
      return paths;
    };
  };
  table().push_back({"mix of 13 kinds", {}, {}});
  for (const Action action : kActions) {
    addToTable(std::string("mix of 13 kinds ") + actionName(action), table().size() - 1, action,
               mix(true));
  }
  table().push_back({"mix of 12 kinds (all but progressive 4:4:4)", {}, {}});
  for (const Action action : kActions) {
    addToTable(std::string("mix of 12 kinds ") + actionName(action), table().size() - 1, action,
               mix(false));
  }
  add("HEIC single 24 MP x1 posted", Action::post, [] {
    return std::vector{onePicture(
        "single24.heic",
        [] {
          return imagekit::testing::singleHeic(imagekit::testing::cameraPicture(6016, 4032, 29));
        },
        "6016 x 4032 px, one coded image")};
  });
  // Replies of 24 MB: the link card's, the upload's and the post's, and all three.
  const auto linkShare = [](const std::vector<std::string>& paths) {
    return argumentsFor(Action::post, largeReplies(paths)) + " --url https://page.example/a";
  };
  const auto one = [] { return first(photos("jpg", 12), 1); };
  add("large reply get_url_info posted", linkShare({"/api/v2/get_url_info"}), one);
  add("large reply upload posted", linkShare({"/api/v2/topic/upload"}), one);
  add("large reply post posted", linkShare({"/api/v2/topic/post"}), one);
  add("large replies all three posted",
      linkShare({"/api/v2/get_url_info", "/api/v2/topic/upload", "/api/v2/topic/post"}), one);
  // The other formats a phone saves or a user shares, at three camera sizes.
  for (const auto& [format, label] : std::vector<std::pair<std::string, std::string>>{
           {"heic", "HEIC"}, {"webp", "WebP"}, {"tiff", "TIFF"}, {"png", "PNG"}}) {
    for (const int megapixels : {12, 24, 48}) {
      const std::string size = label + " " + std::to_string(megapixels) + " MP";
      const std::string f = format;
      const int mp = megapixels;
      add(size + " x1 sheet", Action::sheet, [f, mp] { return first(photos(f, mp), 1); });
      add(size + " x1 posted", Action::post, [f, mp] { return first(photos(f, mp), 1); });
      for (const Action action : {Action::sheet, Action::post, Action::handOver}) {
        add(size + " x2 " + actionName(action), action,
            [f, mp] { return first(photos(f, mp), 2); });
      }
      add(size + " x10 sheet", Action::sheet, [f, mp] { return photos(f, mp); });
      if (megapixels == 12) {
        add(size + " x10 posted", Action::post, [f, mp] { return photos(f, mp); });
        add(size + " x10 handed over", Action::handOver, [f, mp] { return photos(f, mp); });
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
