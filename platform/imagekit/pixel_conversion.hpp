#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit {

// Painting back ends keep pixels as native-endian 32-bit words 0xAARRGGBB with premultiplied
// colour; these convert between that layout and a Bitmap's straight RGBA bytes.
std::vector<std::uint32_t> toPremultipliedArgb32(const Bitmap& bitmap);

// Reads height rows of width words each, rows strideWords apart. Throws runtime::ArgumentError
// when the words are too few.
Bitmap fromPremultipliedArgb32(int width, int height, std::span<const std::uint32_t> words,
                               std::size_t strideWords);

}  // namespace imagekit
