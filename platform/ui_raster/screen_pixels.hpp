#pragma once

#include "platform/ui_raster/raster_handles.hpp"

namespace ui::raster {

// A cairo image surface (ARGB32, zeroed) for a whole screen or more. Its pixels are given to
// the kernel's transparent huge pages where it has them: the first touch of fresh memory costs
// a fault per page, and a phone screen's 12 MB are 2,900 pages of 4 KB but six of 2 MB, which
// was the largest cost of a fresh process's first frame. A surface holds less than 1 MB more
// memory than its pixels. Surfaces under 2 MB get cairo's own memory.
SurfacePtr newScreenSurface(int width, int height);

}  // namespace ui::raster
