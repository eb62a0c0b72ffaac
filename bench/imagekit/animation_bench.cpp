// An animation's first frame, and all of it, decoded as a whole and read frame by frame: a player
// that reads lazily shows its first frame after one frame's work and holds one canvas, where a
// whole decode does every frame first and holds them all. Prints the ratio of the first-frame
// times and of the heap bytes each holds at its peak, counted by this program's allocator.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/gif_coder.hpp"

namespace {

// Live and peak heap bytes of the whole program, as malloc counts each block.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

}  // namespace

// Out of line, so the compiler never sees a block made by new reach free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  const std::size_t live = liveBytes += malloc_usable_size(block);
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
  if (!block) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace {

using namespace imagekit;

// The most heap the call took above what was live before it, while it ran or in what it returned
// (held until the measurement ends).
template <typename F>
double peakHeapBytesOf(F&& f) {
  const std::size_t before = liveBytes.load();
  peakBytes = before;
  auto held = f();
  benchmark::DoNotOptimize(held);
  return static_cast<double>(peakBytes.load() - before);
}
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

double wholeDecodePeak() {
  const GifCoder coder;
  return peakHeapBytesOf([&] { return coder.decode(*sample(), {}); });
}

// The reader is kept with its first frame, as a player holds it.
double lazyFirstFramePeak() {
  const GifCoder coder;
  return peakHeapBytesOf([&] {
    auto reader = coder.readFrames(sample(), {});
    ImageFrame first = reader->nextFrame();
    return std::make_pair(std::move(reader), std::move(first));
  });
}

void firstFrameOfAWholeDecode(benchmark::State& state) {
  const GifCoder coder;
  for (auto _ : state) benchmark::DoNotOptimize(coder.decode(*sample(), {}).bitmap());
  state.counters["peak_heap_bytes"] = wholeDecodePeak();
}

void firstFrameReadLazily(benchmark::State& state) {
  const GifCoder coder;
  for (auto _ : state) benchmark::DoNotOptimize(coder.readFrames(sample(), {})->nextFrame());
  state.counters["peak_heap_bytes"] = lazyFirstFramePeak();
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
  const double wholeBytes = wholeDecodePeak();
  const double lazyBytes = lazyFirstFramePeak();
  std::printf(
      "first frame, whole decode / lazy read: %.1fx time, %.1fx peak heap bytes (%.0f / %.0f; "
      "one %dx%d canvas is %d)\n",
      whole / lazy, lazyBytes > 0 ? wholeBytes / lazyBytes : 0.0, wholeBytes, lazyBytes, kSide,
      kSide, kSide * kSide * 4);
  return 0;
}
