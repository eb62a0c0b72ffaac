#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/process_memory.hpp"
#include "platform/imagekit/image.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/manager/image_downloader.hpp"
#include "platform/imagekit/memory_cache.hpp"

namespace imagekit {

enum class ImageCacheType { none, memory };

// What one load gives its completion.
struct ImageLoadResult {
  // None when the load failed.
  std::shared_ptr<const Image> image;
  // The bytes fetched (none from the memory cache or on failure).
  ImageDownloader::Bytes data;
  // Why there is no image (an ImageLoadError).
  std::exception_ptr error;
  ImageCacheType cacheType = ImageCacheType::none;
  bool finished = true;
  std::optional<std::string> url;
};

struct ImageManagerOptions {
  ImageDownloaderOptions download;
  // The most pixels a decoded image may have (all frames together): 16 MB of pixels, well
  // inside an extension's memory.
  std::uint64_t maxPixels = std::uint64_t{2048} * 2048;
  // Images kept in memory (0 keeps none), and the pixel bytes they may hold together.
  std::size_t memoryCountLimit = 8;
  std::size_t memoryCostLimit = 16u * 1024u * 1024u;
  // What the process has left under the memory limit the system sets it, asked before each
  // decode (none: no limit, and the coders' own ceiling applies).
  std::function<std::optional<std::uint64_t>()> availableMemory =
      foundation::availableProcessMemory;
  // What a decode leaves of that to the work that follows it: the entry or page that shows the
  // picture, and what the process does besides.
  std::uint64_t decodeHeadroom = std::uint64_t{8} << 20;
};

// The shared image manager: loads an image from a URL (http(s) only, with the downloader's
// time-out and size cap), decodes it with the coders under a pixel cap, and keeps decoded images
// in a memory cache by the URL's text. A failed fetch or decode caches nothing. Under a process
// memory limit each decode's memory ceiling is what the process has left less the headroom, and
// such decodes run one at a time (each counts what the one before it kept). Thread-safe; a
// manager must outlive the loads it started (the shared one is never destroyed).
class ImageManager {
 public:
  using Options = ImageManagerOptions;
  using Completion = std::function<void(ImageLoadResult)>;

  explicit ImageManager(Options options = {},
                        std::shared_ptr<foundation::URLSession> session = nullptr,
                        const ImageCodersManager* coders = nullptr);
  ImageManager(const ImageManager&) = delete;
  ImageManager& operator=(const ImageManager&) = delete;

  // The process's manager, made on first use with the default options and coders.
  static ImageManager& shared();

  // Calls the completion exactly once, on the main queue: with the image, or with none and the
  // error. A URL already in the memory cache answers from there without a fetch.
  void loadImage(std::optional<std::string_view> url, Completion completion);

  // Decodes bytes with the manager's coders under its pixel cap and memory ceiling; none when
  // they are no image the coders read, or one they cannot read within those, and then `why`
  // (when given) says why.
  std::shared_ptr<const Image> decodeImage(const std::vector<std::uint8_t>& data,
                                           std::string* why = nullptr) const;

  // Decodes bytes to the pixels the box needs (see downsampledToBox): the coders are asked for
  // a reduced scale where they can give one, only the first frame is kept, and the result is
  // the image's own, shared with no cache. None as for decodeImage.
  std::optional<Image> decodeImageToBox(const std::vector<std::uint8_t>& data, const PixelBox& box,
                                        std::string* why = nullptr) const;

  MemoryCache<Image>& memoryCache() { return cache_; }
  const ImageDownloader& downloader() const { return downloader_; }

 private:
  ImageLoadResult decodeFetched(ImageDownloader::Result fetched, std::string url);
  // Runs the decode with the options' caps, one at a time under a process memory limit; none
  // (and why) when the coders give no image.
  template <class Decode>
  auto decodeWithin(const std::vector<std::uint8_t>& data, std::string* why,
                    const Decode& decode) const -> std::invoke_result_t<Decode, DecodeOptions>;

  Options options_;
  mutable std::mutex budgetedDecode_;
  ImageDownloader downloader_;
  const ImageCodersManager* coders_;
  MemoryCache<Image> cache_;
};

}  // namespace imagekit
