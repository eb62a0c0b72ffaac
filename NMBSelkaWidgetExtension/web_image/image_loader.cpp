/*
 * Fills `image_` from the shared cache on construction, or else by one blocking download and
 * decode. Both ways use the same key of URL and box, so a picture decoded for another size is not
 * taken by mistake.
 */
#include "NMBSelkaWidgetExtension/web_image/image_loader.hpp"

#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"
#include "NMBSelkaWidgetExtension/web_image/web_picture.hpp"

namespace selka {

ImageLoader::ImageLoader(std::optional<foundation::URL> url, imagekit::ImageManager& manager,
                         imagekit::PixelBox box)
    : url_(std::move(url)), box_(box), manager_(manager) {
  if (url_) image_ = ImageCache::shared().cache.objectForKey(ImageCache::keyFor(*url_, box_));
}

void ImageLoader::loadIfNeeded() {
  if (isFirstLoad_ || image_ || !url_) return;
  // Set before the download, so a failure uses up the attempt too.
  isFirstLoad_ = true;
  const auto fetched = manager_.downloader().downloadSynchronously(url_->absoluteString());
  const auto* bytes = std::get_if<imagekit::ImageDownloader::Bytes>(&fetched);
  // Covers both a result of another kind and one without bytes.
  if (bytes == nullptr || !*bytes) return;
  image_ = decodeWebPicture(manager_, **bytes, box_, url_->absoluteString());
  if (!image_) return;
  ImageCache::shared().cache.setObject(image_, ImageCache::keyFor(*url_, box_),
                                       ImageCache::costOf(*image_));
  // Comes last, so observers that rebuild now already find the image.
  objectDidChange();
}

}  // namespace selka
