#pragma once
// A gaussian blur (three box passes each way) for the offscreen masks of blurred paints.

namespace ui::raster {

// Largest sigma, in device pixels, a blur is done with; bigger ones are clamped.
inline constexpr double kMaxBlurSigma = 200.0;

// Blurs a cairo ARGB32 (premultiplied, 4 bytes a pixel) buffer in place; pixels outside count as
// transparent. A sigma below 0.1 leaves the buffer as it is.
void gaussianBlurArgb32(unsigned char* data, int width, int height, int stride, double sigma);

// How many pixels that blur spreads a picture each way: every pixel farther than this from the
// picture stays transparent, so an offscreen buffer needs no wider margin.
int gaussianBlurReach(double sigma);

}  // namespace ui::raster
