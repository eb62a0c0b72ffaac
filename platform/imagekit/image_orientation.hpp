#pragma once

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_format.hpp"

namespace imagekit {

// How stored pixels are to be turned to be seen upright, numbered as the Exif orientation tag.
enum class ImageOrientation {
  up = 1,
  upMirrored = 2,
  down = 3,
  downMirrored = 4,
  leftMirrored = 5,
  right = 6,
  rightMirrored = 7,
  left = 8,
};

// The orientation tag of an Exif block (the APP1 payload that starts with "Exif\0\0"); up when
// the block is malformed or has no such tag.
ImageOrientation exifOrientation(ByteView exif) noexcept;

// Whether the orientation turns a picture a quarter, so that its sides swap.
bool swapsSides(ImageOrientation orientation) noexcept;

// The bitmap turned so that it shows upright; sides swap for the four quarter turns.
Bitmap applyOrientation(const Bitmap& bitmap, ImageOrientation orientation);

}  // namespace imagekit
