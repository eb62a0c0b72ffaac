#include "NMBSelkaWidgetExtension/web_image/image_loader.hpp"

#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"

namespace selka {

ImageLoader::ImageLoader(std::optional<foundation::URL> url, imagekit::ImageManager& manager)
    : url_(std::move(url)), manager_(manager) {
  if (url_) image_ = ImageCache::shared().cache.objectForKey(url_->absoluteString());
}

void ImageLoader::loadIfNeeded() {
  if (isFirstLoad_ || image_ || !url_) return;
  isFirstLoad_ = true;
  const auto fetched = manager_.downloader().downloadSynchronously(url_->absoluteString());
  const auto* bytes = std::get_if<imagekit::ImageDownloader::Bytes>(&fetched);
  if (bytes == nullptr || !*bytes) return;
  image_ = manager_.decodeImage(**bytes);
  if (!image_) return;
  ImageCache::shared().cache.setObject(image_, url_->absoluteString());
  notifyListeners();
}

}  // namespace selka
