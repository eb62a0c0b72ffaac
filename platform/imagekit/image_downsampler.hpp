#pragma once
// Pictures brought down to the size they are drawn at. A server sends a poster at 1080 x 1600
// for a box of a few hundred pixels; kept at full size it costs its whole pixel count for as
// long as it is shown. The coders give at most a reduced scale that is still at least a given
// size; this step makes the exact size of the box.
#include <cstdint>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit {

// How a picture is drawn into its box.
enum class BoxFit {
  fit,      // whole, its aspect kept, inside the box
  fill,     // its aspect kept, covering the box, cut at the edges (centred)
  stretch,  // made the box's shape
};

// A box in pixels; sides below 1 count as 1.
struct PixelBox {
  int width = 1;
  int height = 1;
  BoxFit fit = BoxFit::fill;
};

// The longest side a coder's reduced-scale decode may bring the picture to and still give this
// step enough pixels: the box's longer side for fit; twice it for fill and stretch, which covers
// pictures up to twice as long one way as the other (longer ones are decoded a little small).
std::uint32_t decodeSizeHintFor(const PixelBox& box);

// The pixels that draw the same in the box, never more than the box needs: fit scales down to
// the size that fits; fill scales down to cover the box and keeps the centred part the box
// shows (a picture smaller than the box is only cut to the box's shape); stretch scales each
// side down to the box's. Nothing is scaled up. Each new pixel is the average of the source
// pixels it covers, weighted by their alpha. A source already small enough comes back as it is
// (moved, not copied).
Bitmap downsampledToBox(Bitmap source, const PixelBox& box);

}  // namespace imagekit
