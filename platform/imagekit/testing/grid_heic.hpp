#pragma once

#include <cstdint>
#include <vector>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit::testing {

struct GridHeicOptions {
  // Multiples of 64, which libheif codes as they are.
  int tileWidth = 512;
  int tileHeight = 512;
  double quality = 0.8;
  // The grid's turn: "irot" (quarter turns anticlockwise) and "imir" (0 about the vertical axis,
  // 1 about the horizontal one, -1 none), written in that order.
  int rotation = 0;
  int mirror = -1;
  // Every tile coded once, from the first: a file of a large photo's layout and decoding cost,
  // made in the time of one tile (its picture repeats).
  bool reuseFirstTile = false;
  // A thumbnail image of about this longer side beside the grid (0: none), its sides multiples
  // of 64.
  int thumbnail = 0;
};

// The bitmap as a phone camera writes HEIC: a grid of HEVC tiles (each encoded by libheif),
// the grid the primary image, the tiles hidden. Tiles at the right and bottom edges are padded
// with the edge's pixels, as the grid's size crops them.
std::vector<std::uint8_t> gridHeic(const Bitmap& bitmap, const GridHeicOptions& options = {});

// The bitmap as editors and converters write HEIC: one coded image (with an alpha image when
// the bitmap is not opaque), encoded fast. Sides that are not whole coding blocks make libheif
// write a grid of one tile instead.
std::vector<std::uint8_t> singleHeic(const Bitmap& bitmap, double quality = 0.8);

}  // namespace imagekit::testing
