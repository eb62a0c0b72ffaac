#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"

namespace selka {

ImageCache& ImageCache::shared() {
  // Never destroyed: views may still look images up while the process ends.
  static auto* instance = new ImageCache();
  return *instance;
}

std::string ImageCache::keyFor(const foundation::URL& url, const imagekit::PixelBox& box) {
  return url.absoluteString() + " " + std::to_string(box.width) + "x" + std::to_string(box.height) +
         "/" + std::to_string(static_cast<int>(box.fit));
}

std::size_t ImageCache::costOf(const ui::Bitmap& pixels) { return pixels.pixels().size(); }

}  // namespace selka
