// Peak memory of the share extension's process sharing ten 12-megapixel photos (4000 x 3000
// JPEG files, as a camera leaves them), as share-extension reports it: the sheet shown and drawn,
// then either the post (ten uploads at once and the topic post, against the loopback API in a
// process of its own) or the hand-over (ten files written to the app group). Figures: the
// resident peak (VmHWM) and the part of it the process wrote itself (the peak less the
// file-backed pages of libraries and fonts, which the system does not count), against the
// system's 120 MB ceiling for share extensions; the target is a third of it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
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

// Ten camera-sized JPEG files with grain, so they compress like photos (a few MB each).
const std::vector<std::string>& photos() {
  static const std::vector<std::string> paths = [] {
    const auto folder = std::filesystem::temp_directory_path() / "share-extension-bench";
    std::filesystem::create_directories(folder);
    std::vector<std::string> out;
    imagekit::Bitmap bitmap(4000, 3000);
    std::mt19937 random(7);
    auto pixels = bitmap.pixels();
    for (int y = 0; y < bitmap.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * 4000 + x) * 4;
        const unsigned grain = random() % 48;
        pixels[at] = static_cast<std::uint8_t>((x / 16 + grain) % 256);
        pixels[at + 1] = static_cast<std::uint8_t>((y / 12 + grain) % 256);
        pixels[at + 2] = static_cast<std::uint8_t>(((x + y) / 28 + grain) % 256);
        pixels[at + 3] = 255;
      }
    }
    imagekit::EncodeOptions options;
    options.compressionQuality = 0.9;
    const auto jpeg =
        imagekit::ImageCodersManager::shared().encode(bitmap, imagekit::ImageFormat::jpeg, options);
    for (int i = 0; i < kPhotos; ++i) {
      const auto path = folder / ("photo_" + std::to_string(i) + ".jpg");
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()),
                 static_cast<std::streamsize>(jpeg.size()));
      out.push_back(path.string());
    }
    std::printf("ten photos of 4000 x 3000 px, %.1f MB each as JPEG\n", jpeg.size() / 1048576.0);
    return out;
  }();
  return paths;
}

struct Figures {
  double peakMB = -1;
  double writtenMB = -1;
  bool ok = false;
};

Figures runOnce(const std::string& arguments) {
  std::string command = std::string(SHARE_EXTENSION_PROGRAM) + " " + arguments;
  for (const auto& photo : photos()) command += " --image " + photo;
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

void report(benchmark::State& state, const char* name, const std::string& arguments) {
  Figures figures;
  for (auto _ : state) {
    figures = runOnce(arguments);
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

}  // namespace

BENCHMARK_MAIN();
