// An animation's first frame, and all of it, decoded as a whole and read frame by frame: a player
// that reads lazily shows its first frame after one frame's work and holds one canvas, where a
// whole decode does every frame first and holds them all. Prints the ratio of the first-frame
// times and of the pixel bytes held.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/gif_coder.hpp"

namespace {

using namespace imagekit;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 240;
constexpr int kFrames = 60;

int writeGif(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// kFrames full frames of a moving diagonal pattern over a 256-colour palette.
Bytes animation() {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeGif, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i),
                                            static_cast<GifByteType>(255 - i),
                                            static_cast<GifByteType>(i * 7)};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, kSide, kSide, 8, 0, map);
  std::vector<GifPixelType> line(kSide);
  for (int f = 0; f < kFrames; ++f) {
    const GifByteType control[4] = {0, 4, 0, 0};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x)
        line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y + f * 3) & 0xff);
      EGifPutLine(gif, line.data(), kSide);
    }
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  return out;
}

const std::shared_ptr<const Bytes>& sample() {
  static const auto data = std::make_shared<const Bytes>(animation());
  return data;
}

constexpr double kCanvasBytes = double{kSide} * kSide * 4;

void firstFrameOfAWholeDecode(benchmark::State& state) {
  const GifCoder coder;
  for (auto _ : state) benchmark::DoNotOptimize(coder.decode(*sample(), {}).bitmap());
  state.counters["pixel_bytes_held"] = kCanvasBytes * kFrames;
}

void firstFrameReadLazily(benchmark::State& state) {
  const GifCoder coder;
  for (auto _ : state) benchmark::DoNotOptimize(coder.readFrames(sample(), {})->nextFrame());
  state.counters["pixel_bytes_held"] = kCanvasBytes;
}

void everyFrameReadLazily(benchmark::State& state) {
  const GifCoder coder;
  for (auto _ : state) {
    auto reader = coder.readFrames(sample(), {});
    for (int f = 0; f < kFrames; ++f) benchmark::DoNotOptimize(reader->nextFrame());
  }
}

BENCHMARK(firstFrameOfAWholeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrameReadLazily)->Unit(benchmark::kMillisecond);
BENCHMARK(everyFrameReadLazily)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratios that matter, from one timed run of each.
  const GifCoder coder;
  auto time = [](auto&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double whole = time([&] { benchmark::DoNotOptimize(coder.decode(*sample(), {})); });
  const double lazy =
      time([&] { benchmark::DoNotOptimize(coder.readFrames(sample(), {})->nextFrame()); });
  std::printf("first frame, whole decode / lazy read: %.1fx time, %dx pixel bytes held\n",
              whole / lazy, kFrames);
  return 0;
}
