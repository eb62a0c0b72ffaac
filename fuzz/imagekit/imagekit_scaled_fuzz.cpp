// The scaled paths of every coder (PNG, JPEG, GIF, WebP, HEIC with its grids, TIFF with its
// strips, tiles and raw-camera previews, AVIF) over arbitrary bytes: a decode to a box, a
// thumbnail decode, and the rows read straight into a JPEG encoder, all under a memory ceiling
// of a few megabytes. Each either fails with ImageError or gives what was asked within the caps.
// The target runs with a small memory limit of its own (set below, before libFuzzer reads its
// flags): a coder that allocates what a header claims instead of refusing it fails the run.
//
// Inputs whose first byte is 1 to the number of seeds edit a valid built-in file instead (pairs
// of a 16-bit offset and a byte, then an optional cut), so that the fuzzer reaches deep into
// each format, the boxes of a HEIC grid among them, without a corpus.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/imagekit/seed_edits.hpp"
#include "platform/imagekit/avif_coder.hpp"
#include "platform/imagekit/heic_coder.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/testing/camera_picture.hpp"
#include "platform/imagekit/testing/grid_heic.hpp"
#include "platform/imagekit/testing/tiff_file.hpp"
#include "platform/imagekit/tiff_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace imagekit;

constexpr std::uint64_t kPixelCap = std::uint64_t{1} << 20;
constexpr std::uint64_t kMemoryCeiling = std::uint64_t{24} << 20;
// No single allocation of this size is ever right under the ceiling above, nor this much memory.
constexpr const char* kMallocLimit = "-malloc_limit_mb=48";
constexpr const char* kRssLimit = "-rss_limit_mb=768";

struct Context {
  ImageCodersManager manager;
  std::vector<Bytes> seeds;

  Context() {
    for (auto& coder : ImageCodersManager::defaultCoders()) manager.addCoder(coder);
    manager.addCoder(std::make_shared<WebPCoder>());
    manager.addCoder(std::make_shared<AvifCoder>());
    manager.addCoder(std::make_shared<HeicCoder>());
    manager.addCoder(std::make_shared<TiffCoder>());
    manager.setMaxPixels(kPixelCap);
    const Bitmap photo = testing::cameraPicture(40, 30, 2);
    const Bitmap clear = testing::cameraPicture(40, 30, 3, true);
    seeds.push_back(manager.encode(clear, ImageFormat::png));
    seeds.push_back(manager.encode(photo, ImageFormat::jpeg, {.compressionQuality = 0.7}));
    seeds.push_back(manager.encode(photo, ImageFormat::webP, {.compressionQuality = 0.6}));
    seeds.push_back(manager.encode(clear, ImageFormat::webP));
    seeds.push_back(testing::gridHeic(testing::cameraPicture(128, 100, 4),
                                      {.tileWidth = 64, .tileHeight = 64, .rotation = 1}));
    seeds.push_back(testing::tiffFile(photo, {.rowsPerStrip = 8, .orientation = 6}));
    seeds.push_back(testing::tiffFile(
        clear,
        {.tileWidth = 16, .tileHeight = 16, .alpha = testing::TiffLayout::Alpha::premultiplied}));
    seeds.push_back(testing::tiffFile(photo, {.rowsPerStrip = 0}));
    if (manager.canEncode(ImageFormat::avif)) {
      seeds.push_back(manager.encode(photo, ImageFormat::avif, {.compressionQuality = 0.5}));
    }
    // A seed that does not decode would make its edits worthless.
    for (const Bytes& seed : seeds) manager.decode(seed);
  }
};

Context& context() {
  static Context* made = new Context();
  return *made;
}

void check(bool condition) {
  if (!condition) std::abort();
}

void run(const Bytes& data) {
  Context& ctx = context();
  const DecodeOptions options{.maxMemory = kMemoryCeiling};
  const PixelBox boxes[] = {{64, 64, BoxFit::fill}, {300, 200, BoxFit::fit}};
  for (const PixelBox& box : boxes) {
    try {
      const Image image = ctx.manager.decodeToBox(data, options, box);
      check(image.width() <= box.width && image.height() <= box.height);
      check(!image.isAnimated());
    } catch (const ImageError&) {
    }
  }
  // A thumbnail, as the share sheet asks for one.
  try {
    DecodeOptions thumbnail = options;
    thumbnail.firstFrameOnly = true;
    thumbnail.maxPixelSize = 100;
    const Image image = ctx.manager.decode(data, thumbnail);
    check(std::uint64_t(image.width()) * std::uint64_t(image.height()) <= kPixelCap);
  } catch (const ImageError&) {
  }
  // The rows at full size straight into an encoder, as an upload re-encodes a picture.
  const auto coders = ctx.manager.coders();
  for (const auto& coder : coders) {
    if (!coder->canDecode(data)) continue;
    std::size_t written = 0;
    JpegCoder::RowEncoder encoder(0.5, [&written](const std::uint8_t*, std::size_t count) {
      written += count;
      return true;
    });
    try {
      coder->readRows(data, options, encoder);
      encoder.finish();
      check(written > 0);
    } catch (const ImageError&) {
    }
    break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Flags after those given win: this target's limits hold whatever the runner passes.
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static std::string malloc(kMallocLimit);
  static std::string rss(kRssLimit);
  arguments.push_back(malloc.data());
  arguments.push_back(rss.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  context();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(fuzz::inputBytes(context().seeds, data, size));
  return 0;
}
