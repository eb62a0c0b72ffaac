#include "NMBSelkaWidgetExtension/web_image/image_cache.hpp"

namespace selka {

ImageCache& ImageCache::shared() {
  // Never destroyed: views may still look images up while the process ends.
  static auto* instance = new ImageCache();
  return *instance;
}

}  // namespace selka
