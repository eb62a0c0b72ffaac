// Peak memory of the share extension's process sharing ten 12-megapixel photos (4000 x 3000
// JPEG files, as a camera leaves them), as share-extension reports it: the sheet shown and drawn,
// then either the post (ten uploads at once and the topic post, against the loopback API in a
// process of its own) or the hand-over (ten files written to the app group). Two posts at the
// file cap follow: one 8000 x 6000 JPEG of about 50 MB (noise at nearly full quality, so every
// upload encoding stays over 12 MiB and the loop runs to its end), and ten 48-megapixel photos.
// Figures: the resident peak (VmHWM) and the part of it the process wrote itself (the peak less the
// file-backed pages of libraries and fonts, which the system does not count), against the
// system's 120 MB ceiling for share extensions; the target is a third of it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_coders_manager.hpp"

namespace {

constexpr double kCeilingMB = 120.0;
constexpr double kTargetMB = kCeilingMB / 3;
constexpr int kPhotos = 10;

// A grainy picture, so it compresses like a photo; `noise` 0 to 255 is the grain's strength.
imagekit::Bitmap grainy(int width, int height, unsigned noise) {
  imagekit::Bitmap bitmap(width, height);
  std::mt19937 random(7);
  auto pixels = bitmap.pixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      pixels[at] = static_cast<std::uint8_t>((x / 16 + random() % noise) % 256);
      pixels[at + 1] = static_cast<std::uint8_t>((y / 12 + random() % noise) % 256);
      pixels[at + 2] = static_cast<std::uint8_t>(((x + y) / 28 + random() % noise) % 256);
      pixels[at + 3] = 255;
    }
  }
  return bitmap;
}

// `count` copies of one JPEG file in the bench's folder; the paths.
// The quality is lowered by steps of 0.01 until the file is at most maxBytes.
std::vector<std::string> writeCopies(const std::string& stem, const imagekit::Bitmap& bitmap,
                                     double quality, int count,
                                     std::size_t maxBytes = std::size_t{1} << 40) {
  const auto folder = std::filesystem::temp_directory_path() / "share-extension-bench";
  std::filesystem::create_directories(folder);
  imagekit::EncodeOptions options;
  options.compressionQuality = quality;
  auto jpeg =
      imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::jpeg, options);
  while (jpeg.size() > maxBytes && options.compressionQuality > 0.5) {
    options.compressionQuality -= 0.01;
    jpeg =
        imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::jpeg, options);
  }
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const auto path = folder / (stem + "_" + std::to_string(i) + ".jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    out.push_back(path.string());
  }
  std::printf("%d x %s: %d x %d px, %.1f MB each as JPEG\n", count, stem.c_str(), bitmap.width(),
              bitmap.height(), jpeg.size() / 1048576.0);
  return out;
}

// Ten camera-sized JPEG files with grain (a few MB each).
const std::vector<std::string>& photos() {
  static const std::vector<std::string> paths =
      writeCopies("photo", grainy(4000, 3000, 48), 0.9, kPhotos);
  return paths;
}

// One 48-megapixel picture of noise at nearly full quality: about 50 MB, under the 64 MB file
// cap.
const std::vector<std::string>& hugePhoto() {
  static const std::vector<std::string> paths =
      writeCopies("huge", grainy(8000, 6000, 256), 1.0, 1, 55'000'000);
  return paths;
}

// Ten 48-megapixel photos with grain.
const std::vector<std::string>& bigPhotos() {
  static const std::vector<std::string> paths =
      writeCopies("big", grainy(8000, 6000, 48), 0.9, kPhotos);
  return paths;
}

struct Figures {
  double peakMB = -1;
  double writtenMB = -1;
  bool ok = false;
};

Figures runOnce(const std::string& arguments, const std::vector<std::string>& images) {
  // SHARE_EXTENSION in the environment runs another build of the runner (an older one, for a
  // before-and-after figure).
  const char* program = std::getenv("SHARE_EXTENSION");
  std::string command = std::string(program ? program : SHARE_EXTENSION_PROGRAM) + " " + arguments;
  for (const auto& photo : images) command += " --image " + photo;
  command += " 2>&1";
  Figures figures;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return figures;
  std::array<char, 4096> line{};
  while (fgets(line.data(), line.size(), pipe) != nullptr) {
    double value = 0;
    double written = 0;
    if (std::sscanf(line.data(), "peak memory: %lf MB resident (VmHWM), about %lf MB", &value,
                    &written) == 2) {
      figures.peakMB = value;
      figures.writtenMB = written;
    }
  }
  figures.ok = pclose(pipe) == 0 && figures.peakMB > 0;
  return figures;
}

void report(benchmark::State& state, const char* name, const std::string& arguments,
            const std::vector<std::string>& images = photos()) {
  Figures figures;
  for (auto _ : state) {
    figures = runOnce(arguments, images);
    if (!figures.ok) {
      state.SkipWithError("share-extension failed");
      return;
    }
  }
  state.counters["resident_peak_MB"] = figures.peakMB;
  state.counters["written_peak_MB"] = figures.writtenMB;
  state.counters["ceiling_MB"] = kCeilingMB;
  state.counters["written_to_ceiling"] = figures.writtenMB / kCeilingMB;
  std::printf(
      "%s: peak %.1f MB resident, %.1f MB written by the process (%.0f%% of the %.0f MB "
      "ceiling; target under %.0f MB)\n",
      name, figures.peakMB, figures.writtenMB, 100.0 * figures.writtenMB / kCeilingMB, kCeilingMB,
      kTargetMB);
}

void BM_TenPhotosPosted(benchmark::State& state) {
  report(state, "ten 12 MP photos, posted",
         std::string("--text bench --tap 发布 --api ") + SHARE_EXTENSION_FIXTURES);
}
BENCHMARK(BM_TenPhotosPosted)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TenPhotosHandedOver(benchmark::State& state) {
  report(state, "ten 12 MP photos, handed over", "--text bench --tap 打开栗坊编辑");
}
BENCHMARK(BM_TenPhotosHandedOver)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TenPhotosSheetOnly(benchmark::State& state) {
  const auto png = std::filesystem::temp_directory_path() / "share-extension-bench.png";
  report(state, "ten 12 MP photos, sheet drawn", "--text bench --png " + png.string());
}
BENCHMARK(BM_TenPhotosSheetOnly)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HugePhotoPosted(benchmark::State& state) {
  report(state, "one 48 MP photo of about 50 MB, posted",
         std::string("--text bench --tap 发布 --api ") + SHARE_EXTENSION_FIXTURES, hugePhoto());
}
BENCHMARK(BM_HugePhotoPosted)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TenBigPhotosPosted(benchmark::State& state) {
  report(state, "ten 48 MP photos, posted",
         std::string("--text bench --tap 发布 --api ") + SHARE_EXTENSION_FIXTURES, bigPhotos());
}
BENCHMARK(BM_TenBigPhotosPosted)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
