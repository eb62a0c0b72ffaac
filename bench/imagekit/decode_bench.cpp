// Decoding and encoding a photo-sized image (1024 x 768) with the default coders.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/imagekit/image_coders_manager.hpp"

namespace {

using namespace imagekit;

Bitmap photo() {
  Bitmap bitmap(1024, 768);
  auto pixels = bitmap.pixels();
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::size_t x = (i / 4) % 1024;
    const std::size_t y = (i / 4) / 1024;
    state = state * 1664525 + 1013904223;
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void encode(benchmark::State& state, ImageFormat format) {
  const ImageCodersManager& manager = ImageCodersManager::shared();
  const Bitmap bitmap = photo();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.encode(bitmap, format, {.compressionQuality = 0.8}));
}

BENCHMARK_CAPTURE(decode, png, ImageFormat::png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, jpeg, ImageFormat::jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, png, ImageFormat::png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, jpeg, ImageFormat::jpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
