#pragma once
// A solid colour composited OVER premultiplied ARGB32 pixels through 8-bit coverage (internal),
// with pixman's arithmetic to the bit: what pixman_image_composite32 leaves for a solid source, an
// a8 mask and an a8r8g8b8 destination, in whichever of its implementations.
#include <cstdint>

namespace ui::raster {

enum class CoverageOver { quickest, avx2, scalar };

// `color` is premultiplied 0xAARRGGBB; strides are in bytes.
void coverageOver(std::uint32_t color, const std::uint8_t* coverage, int coverageStride,
                  std::uint32_t* pixels, int pixelStride, int width, int height,
                  CoverageOver which = CoverageOver::quickest);

// What cairo's fill of a solid colour leaves through a shape's coverage on transparent pixels
// (its own rounding of colour times coverage, not pixman's), composited OVER the pixels with
// pixman's arithmetic when `blend`, or written as they are (zero where nothing is covered).
// Both to the bit.
void filledCoverage(std::uint32_t color, const std::uint8_t* coverage, int coverageStride,
                    std::uint32_t* pixels, int pixelStride, int width, int height, bool blend,
                    CoverageOver which = CoverageOver::quickest);

}  // namespace ui::raster
