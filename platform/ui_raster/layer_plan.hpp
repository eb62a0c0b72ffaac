#pragma once
// What a frame's first pass chose for each layer it met, in the order it met them, for passes
// that draw parts of the same frame after it: they make the same choices without making them
// again (a choice counts the picture as used, gives it an image and draws that, or widens what it
// drew straight), so several may draw side by side, each changing nothing they share.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {

class OffsetLayer;
class PictureRasterCache;

namespace raster {

struct LayerPlan {
  enum class Kind {
    nothing,   // nothing of it shows
    whole,     // drawn from its picture
    straight,  // drawn straight onto the target at whole pixels from its phase
    image,     // its image composited
  };
  struct Step {
    const OffsetLayer* layer = nullptr;
    Offset offset;
    Kind kind = Kind::nothing;
    // Past the steps of the layers met within this one.
    std::size_t end = 0;
    // Straight: the picture's origin in device pixels and its scale; image: the image's corner.
    double x = 0, y = 0, scale = 0;
    // Drawn straight or as an image: the device pixels its image covers, all it draws.
    bool boxed = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::shared_ptr<const PictureRasterCache> cache;
  };
  std::vector<Step> steps;
};

}  // namespace raster
}  // namespace ui
