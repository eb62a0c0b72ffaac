#pragma once
// Blend-mode arithmetic on single colours, for colour filters applied to solid paints, gradient
// stops and image pixels.
#include <cstdint>

#include "platform/ui/painting/color.hpp"
#include "platform/ui/painting/paint.hpp"

namespace ui::raster {

// The result of drawing `src` over `dst` with `mode` (both not premultiplied).
Color blendColors(Color src, Color dst, BlendMode mode);

// What a colour filter makes of one colour.
inline Color applyColorFilter(const ColorFilter& filter, Color color) {
  return blendColors(filter.color, color, filter.mode);
}

}  // namespace ui::raster
