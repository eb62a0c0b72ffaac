#pragma once

#include <cstddef>

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

// Zeroed pixel memory of at least `bytes`, mapped as a screen surface's is (below): on huge
// pages from its start, the last one only when pixels fill at least half of it. `length` is what
// the mapping holds; data is null when the system gives none or bytes is under half a huge page
// (such blocks gain nothing from it). Given back with unmapPixels.
struct PixelMapping {
  void* data = nullptr;
  std::size_t length = 0;
};
PixelMapping mapPixels(std::size_t bytes);
// Whether a mapping of `length` made by mapPixels serves a block of `bytes` as one of its own
// would: it holds them, with at most 1 MB more. Blocks of many sizes share one.
bool mappingServes(std::size_t length, std::size_t bytes);
void unmapPixels(const PixelMapping& mapping);

// A cairo image surface (ARGB32, zeroed) for a whole screen or more. Its pixels are given to
// the kernel's transparent huge pages where it has them: the first touch of fresh memory costs
// a fault per page, and a phone screen's 12 MB are 2,900 pages of 4 KB but six of 2 MB, which
// was the largest cost of a fresh process's first frame. A surface holds less than 1 MB more
// memory than its pixels. Surfaces under 2 MB get cairo's own memory.
SurfacePtr newScreenSurface(int width, int height);

}  // namespace ui::raster
