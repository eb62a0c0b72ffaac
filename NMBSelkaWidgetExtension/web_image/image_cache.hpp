#pragma once

#include <cstddef>
#include <string>

#include "platform/foundation/url.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/memory_cache.hpp"
#include "platform/ui/painting/bitmap.hpp"

namespace selka {

// The web images of the extension process, shared by every loader, as drawable pixels at the
// size they are drawn at: at most 6, and at most 4 MB of pixels together (a widget has 30 MB
// for everything), keyed by the URL's absolute text and the box. Lost when the process ends.
class ImageCache {
 public:
  static constexpr std::size_t kCountLimit = 6;
  static constexpr std::size_t kCostLimit = 4u * 1024u * 1024u;

  // Made on first use, kept for the life of the process.
  static ImageCache& shared();

  // The key of a URL's picture made for a box.
  static std::string keyFor(const foundation::URL& url, const imagekit::PixelBox& box);
  // What an entry costs: its pixel bytes.
  static std::size_t costOf(const ui::Bitmap& pixels);

  imagekit::MemoryCache<ui::Bitmap> cache{kCountLimit, kCostLimit};

 private:
  ImageCache() = default;
};

}  // namespace selka
