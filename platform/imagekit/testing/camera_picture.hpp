#pragma once

#include <cstdint>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit::testing {

// A picture that codes like a camera photo, made at run time (no large file is kept): a sky
// that darkens upwards, a sun, layers of hills with a textured ground, detail at several scales
// and sensor grain, so its files have a photo's size and its scaled copies a photo's look. The
// seed varies the scene. Opaque unless alpha is asked for (then a soft vignette of alpha).
Bitmap cameraPicture(int width, int height, std::uint32_t seed = 1, bool alpha = false);

}  // namespace imagekit::testing
