// Decoding and encoding a photo-sized image (1024 x 768) with the default coders, and a
// progressive poster of 13.5 megapixels brought to a widget's box (its coefficients held packed).
#include <benchmark/benchmark.h>

// jpeglib.h needs size_t and FILE declared first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <vector>

#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/testing/samples.hpp"

namespace {

using namespace imagekit;

Bitmap photo() {
  Bitmap bitmap(1024, 768);
  auto pixels = bitmap.pixels();
  std::uint32_t state = 12345;
  // The steps of 4 bytes match photo's RGBA pixels, so i / 4 is the pixel's index: i = 4100 is
  // pixel 1025, at x = 1, y = 1.
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::size_t x = (i / 4) % 1024;
    const std::size_t y = (i / 4) / 1024;
    // The seed is fixed and the unsigned arithmetic wraps, so each call builds the same picture
    // and runs stay comparable.
    state = state * 1664525 + 1013904223;
    // The top four bits add noise of 0 to 15 to a ramp of 0 to 255. The cast wraps rather than
    // clamps: at x = 1020, 255 + 15 = 270 is stored as 14.
    pixels[i] = static_cast<std::uint8_t>(x / 4 + (state >> 28));
    pixels[i + 1] = static_cast<std::uint8_t>(y / 3);
    pixels[i + 2] = static_cast<std::uint8_t>((x + y) / 7);
    pixels[i + 3] = 255;
  }
  return bitmap;
}

void decode(benchmark::State& state, ImageFormat format) {
  const ImageCodersManager& manager = ImageCodersManager::shared();
  const std::vector<std::uint8_t> data =
      manager.encode(photo(), format, {.compressionQuality = 0.8});
  for (auto _ : state) benchmark::DoNotOptimize(manager.decode(data));
  // Counts the encoded bytes, not the pixels, so the rates of two formats with different file
  // sizes can't be compared directly; the times can.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void encode(benchmark::State& state, ImageFormat format) {
  const ImageCodersManager& manager = ImageCodersManager::shared();
  // Built before the loop, so that making the picture is not timed.
  const Bitmap bitmap = photo();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.encode(bitmap, format, {.compressionQuality = 0.8}));
}

// A 3000 x 4500 progressive JPEG (the 1024 x 768 photo tiled), decoded to a large card's box.
void decodeProgressiveToBox(benchmark::State& state, bool subsampled) {
  constexpr int kWidth = 3000;
  constexpr int kHeight = 4500;
  const Bitmap tile = photo();
  std::vector<std::uint8_t> rgb(std::size_t{kWidth} * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    // The modulo repeats the tile in both directions: row 770 reads tile row 2, and column 2050
    // reads tile column 2.
    const auto row = tile.row(y % tile.height());
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        // The tile has 4 bytes a pixel and the target 3, so alpha is dropped.
        rgb[(std::size_t{static_cast<unsigned>(y)} * kWidth + x) * 3 + c] =
            row[static_cast<std::size_t>(x % tile.width()) * 4 + c];
      }
    }
  }
  const auto data = imagekit::testing::jpegFile(kWidth, kHeight, JCS_RGB, 3, rgb, std::nullopt,
                                                true, 85, subsampled);
  const ImageCodersManager& manager = ImageCodersManager::shared();
  const PixelBox box{1011, 903, BoxFit::fill};
  for (auto _ : state) {
    // The source's 13,500,000 pixels exceed the maxPixels given here, 4,194,304.
    benchmark::DoNotOptimize(manager.decodeToBox(
        data, {.maxPixels = std::uint64_t{2048} * 2048, .maxMemory = std::uint64_t{64} << 20},
        box));
  }
}

BENCHMARK_CAPTURE(decode, png, ImageFormat::png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, jpeg, ImageFormat::jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, png, ImageFormat::png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, jpeg, ImageFormat::jpeg)->Unit(benchmark::kMillisecond);
// The last argument becomes subsampled, the only difference between these two runs.
BENCHMARK_CAPTURE(decodeProgressiveToBox, progressive_420, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeProgressiveToBox, progressive_444, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
