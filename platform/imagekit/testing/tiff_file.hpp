#pragma once

#include <cstdint>
#include <vector>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit::testing {

struct TiffLayout {
  // Tiles of this size (multiples of 16); 0: strips of rowsPerStrip rows (0: one strip).
  int tileWidth = 0;
  int tileHeight = 0;
  int rowsPerStrip = 16;
  // A libtiff compression scheme (COMPRESSION_LZW, COMPRESSION_NONE, ...).
  int compression = 5;
  int orientation = 1;
  // Write alpha: none, unassociated (straight) or associated (premultiplied).
  enum class Alpha { none, straight, premultiplied } alpha = Alpha::none;
  bool grey = false;  // one sample: the red channel as grey
};

// The bitmap as a TIFF file of that layout, written by libtiff.
std::vector<std::uint8_t> tiffFile(const Bitmap& bitmap, const TiffLayout& layout = {});

}  // namespace imagekit::testing
