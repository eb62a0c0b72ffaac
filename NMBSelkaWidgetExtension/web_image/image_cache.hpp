#pragma once

#include <cstddef>

#include "platform/imagekit/image.hpp"
#include "platform/imagekit/memory_cache.hpp"

namespace selka {

// The web images of the extension process, shared by every loader: at most 6, keyed by the
// URL's absolute text. Lost when the process ends.
class ImageCache {
 public:
  static constexpr std::size_t kCountLimit = 6;

  // Made on first use, kept for the life of the process.
  static ImageCache& shared();

  imagekit::MemoryCache<imagekit::Image> cache{kCountLimit};

 private:
  ImageCache() = default;
};

}  // namespace selka
