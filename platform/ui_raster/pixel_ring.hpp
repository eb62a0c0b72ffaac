#pragma once
// Pixel memory mapped twice in a row: the second half of the mapping is the first again, so a
// picture of rows may start anywhere in the first half and still lie in one piece. A screen that
// scrolls starts further on in it instead of moving its pixels.
#include <cstddef>

namespace ui::raster {

struct PixelRing {
  unsigned char* data = nullptr;  // 2 * length bytes, the second length the first again
  std::size_t length = 0;         // bytes of one turn: at least those asked for, whole pages
};

// Zeroed memory of at least `bytes` a turn; data is null where the system gives none.
PixelRing mapPixelRing(std::size_t bytes);
void unmapPixelRing(const PixelRing& ring);

}  // namespace ui::raster
