/*
 * Loads images by URL and decodes them under pixel and memory caps. loadImage answers from the
 * memory cache or starts a download; the download's completion decodes and caches the image off
 * the main queue, then posts the result to it. Every decode, fetched or handed in, passes through
 * decodeWithin, which sets the caps and turns the coders' errors into an empty result with a
 * reason.
 */
#include "platform/imagekit/manager/image_manager.hpp"

#include "platform/foundation/dispatch_queue.hpp"
#include "platform/imagekit/image_error.hpp"

namespace imagekit {

// A coders manager passed in is only pointed to, so it must outlive this object.
ImageManager::ImageManager(Options options, std::shared_ptr<foundation::URLSession> session,
                           const ImageCodersManager* coders)
    : options_(options),
      downloader_(options.download, std::move(session)),
      coders_(coders != nullptr ? coders : &ImageCodersManager::shared()),
      cache_(options.memoryCountLimit, options.memoryCostLimit) {}

ImageManager& ImageManager::shared() {
  // Never destroyed: loads may still complete while the process ends.
  static auto* manager = new ImageManager();
  return *manager;
}

template <class Decode>
auto ImageManager::decodeWithin(const std::vector<std::uint8_t>& data, std::string* why,
                                const Decode& decode) const
    -> std::invoke_result_t<Decode, DecodeOptions> {
  const auto fail = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    // The empty value of whatever the decode returns: a null pointer for decodeImage, nullopt for
    // decodeImageToBox.
    return std::invoke_result_t<Decode, DecodeOptions>{};
  };
  if (data.empty()) return fail("no bytes");
  DecodeOptions options;
  options.maxPixels = options_.maxPixels;
  std::unique_lock<std::mutex> alone;
  if (options_.availableMemory) {
    // Taken after the decode before this one let go of what it did not keep.
    alone = std::unique_lock(budgetedDecode_);
    if (const auto left = options_.availableMemory()) {
      // The values are unsigned, so the comparison keeps the subtraction from wrapping round: with
      // 8 MB of headroom, 40 MB left gives a ceiling of 32 MB, and 5 MB left gives 0.
      options.maxMemory = *left > options_.decodeHeadroom ? *left - options_.decodeHeadroom : 0;
    }
  }
  try {
    return decode(options);
  } catch (const ImageError& e) {
    return fail(e.message());
  } catch (const runtime::Error& e) {
    return fail(e.message());
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}

std::shared_ptr<const Image> ImageManager::decodeImage(const std::vector<std::uint8_t>& data,
                                                       std::string* why) const {
  return decodeWithin(data, why, [&](const DecodeOptions& options) {
    return std::make_shared<const Image>(
        coders_->decode(ByteView(data.data(), data.size()), options));
  });
}

std::optional<Image> ImageManager::decodeImageToBox(const std::vector<std::uint8_t>& data,
                                                    const PixelBox& box, std::string* why) const {
  return decodeWithin(data, why, [&](const DecodeOptions& options) {
    return std::optional<Image>(
        coders_->decodeToBox(ByteView(data.data(), data.size()), options, box));
  });
}

ImageLoadResult ImageManager::decodeFetched(ImageDownloader::Result fetched, std::string url) {
  ImageLoadResult result;
  if (!url.empty()) result.url = url;
  if (auto* error = std::get_if<ImageLoadError>(&fetched)) {
    result.error = std::make_exception_ptr(*error);
    return result;
  }
  result.data = std::get<ImageDownloader::Bytes>(fetched);
  std::string why;
  result.image = decodeImage(*result.data, &why);
  if (!result.image) {
    result.error = std::make_exception_ptr(ImageLoadError(
        ImageLoadError::Kind::decode, "the bytes give no image that can be shown: " + why));
    return result;
  }
  // The check is needed because the cache itself does not take a count limit of 0 as "keep
  // nothing": a MemoryCache made with 0 still holds entries.
  if (options_.memoryCountLimit > 0) {
    std::size_t cost = 0;
    // An animation is charged for all its frames: two of 100 x 100 at four bytes a pixel cost
    // 80,000.
    for (const auto& frame : result.image->frames()) cost += frame.bitmap.pixels().size();
    cache_.setObject(result.image, std::move(url), cost);
  }
  return result;
}

void ImageManager::loadImage(std::optional<std::string_view> url, Completion completion) {
  const auto main = foundation::DispatchQueue::main();
  auto shared = std::make_shared<Completion>(std::move(completion));
  // The text is the key exactly as given, so two spellings of one address are fetched and cached
  // apart. Loads under way are not joined either: a second call before the first has finished
  // fetches again.
  const std::string key = url ? std::string(*url) : std::string();
  if (url && options_.memoryCountLimit > 0) {
    if (auto cached = cache_.objectForKey(key)) {
      ImageLoadResult result;
      result.image = std::move(cached);
      result.cacheType = ImageCacheType::memory;
      result.url = key;
      main.async([shared, result] {
        if (*shared) (*shared)(result);
      });
      return;
    }
  }
  // Keeps the main loop waiting for the answer that comes back to it.
  auto keepAlive = std::make_shared<foundation::DispatchQueue::KeepAlive>(main.keepAlive());
  downloader_.download(url, [this, shared, key, main, keepAlive](ImageDownloader::Result fetched) {
    auto result = std::make_shared<ImageLoadResult>(decodeFetched(std::move(fetched), key));
    main.async([shared, result, keepAlive] {
      if (*shared) (*shared)(std::move(*result));
      keepAlive->reset();
    });
  });
}

}  // namespace imagekit
