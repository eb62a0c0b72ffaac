// Format detection and decoding of arbitrary bytes by every coder, the default ones and the two
// that are linked but not registered by default. A decode either fails with ImageError or gives
// an image within the caps that survives a PNG round trip; reading frame by frame either fails
// with ImageError or gives frames of the declared canvas.
//
// Inputs whose first byte is 1 to kSeedCount edit a valid built-in file instead (pairs of a
// 16-bit offset and a byte, then an optional cut), so that the fuzzer reaches deep into each
// format without a corpus.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/imagekit/seed_edits.hpp"
#include "platform/imagekit/avif_coder.hpp"
#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/gif_coder.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace imagekit;

constexpr std::uint64_t kCap = std::uint64_t{1} << 22;
constexpr std::uint32_t kMaxFrames = 64;

Bitmap pattern() {
  Bitmap bitmap(13, 9);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      bitmap.setPixel(x, y,
                      {static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 28),
                       static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return bitmap;
}

// A two-frame GIF89a: 2 x 3 screen, 4-colour palette, loop extension, graphic controls with
// transparency and both kinds of disposal, the second frame interlaced.
Bytes gifSeed() {
  return {71, 73, 70,  56,  57,  97,  2,  0,   3,  0,  241, 0,  0,   255, 0,  0,  0,  255, 0,
          0,  0,  255, 255, 255, 255, 33, 255, 11, 78, 69,  84, 83,  67,  65, 80, 69, 50,  46,
          48, 3,  1,   0,   0,   0,   33, 249, 4,  9,  10,  0,  3,   0,   44, 0,  0,  0,   0,
          2,  0,  2,   0,   0,   2,   3,  68,  52, 5,  0,   33, 249, 4,   12, 5,  0,  0,   0,
          44, 0,  0,   0,   0,   2,   0,  3,   0,  64, 2,   4,  12,  32,  18, 5,  0,  59};
}

struct Context {
  ImageCodersManager manager;
  std::vector<Bytes> seeds;

  Context() {
    for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
    manager.addCoder(std::make_shared<WebPCoder>());
    manager.addCoder(std::make_shared<AvifCoder>());
    manager.setMaxPixels(kCap);
    const Bitmap bitmap = pattern();
    seeds.push_back(manager.encode(bitmap, ImageFormat::png));
    seeds.push_back(manager.encode(bitmap, ImageFormat::jpeg, {.compressionQuality = 0.7}));
    seeds.push_back(gifSeed());
    seeds.push_back(manager.encode(bitmap, ImageFormat::webP));
    seeds.push_back(manager.encode(bitmap, ImageFormat::webP, {.compressionQuality = 0.5}));
    if (manager.canEncode(ImageFormat::avif)) {
      seeds.push_back(manager.encode(bitmap, ImageFormat::avif, {.compressionQuality = 0.5}));
    }
    // A seed that does not decode would make its edits worthless.
    for (const Bytes& seed : seeds) manager.decode(seed);
  }
};

Context& context() {
  static Context* made = new Context();
  return *made;
}

void check(const Bytes& data) {
  const ImageFormat format = detectFormat(data);
  Context& ctx = context();
  try {
    const Image image = ctx.manager.decode(data, {.maxFrames = kMaxFrames,
                                                  .firstFrameOnly = data.size() % 7 == 0,
                                                  .applyOrientation = data.size() % 2 == 0});
    if (image.format() != format) std::abort();
    std::uint64_t pixels = 0;
    for (const ImageFrame& frame : image.frames()) {
      pixels += std::uint64_t(frame.bitmap.width()) * std::uint64_t(frame.bitmap.height());
    }
    if (pixels > kCap || image.frames().size() > kMaxFrames) std::abort();
    if (image.bitmap().pixels().size() <= 4096) {
      const Bytes png = ctx.manager.encode(image.bitmap(), ImageFormat::png);
      if (ctx.manager.decode(png).bitmap() != image.bitmap()) std::abort();
    }
  } catch (const ImageError&) {
  }
  // The same data frame by frame, as an animation player reads it: every frame fills the
  // canvas, and reading past the end starts over.
  try {
    auto reader =
        ctx.manager.readFrames(std::make_shared<const Bytes>(data), {.maxFrames = kMaxFrames});
    if (reader->format() != format || reader->frameCount() < 1 ||
        reader->frameCount() > kMaxFrames ||
        std::uint64_t(reader->width()) * std::uint64_t(reader->height()) > kCap) {
      std::abort();
    }
    const std::size_t reads = std::min<std::size_t>(reader->frameCount() + 1, 8);
    for (std::size_t i = 0; i < reads; ++i) {
      const ImageFrame frame = reader->nextFrame();
      if (frame.bitmap.width() != reader->width() || frame.bitmap.height() != reader->height() ||
          frame.duration.count() < 0) {
        std::abort();
      }
    }
  } catch (const ImageError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(fuzz::inputBytes(context().seeds, data, size));
  return 0;
}
