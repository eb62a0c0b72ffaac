#pragma once

#include <optional>

#include "platform/imagekit/image_format.hpp"

namespace imagekit {

struct ImageSize {
  int width = 0;
  int height = 0;
  // Whether the data may hold more than one frame (every GIF; a WebP with its animation flag).
  bool mayAnimate = false;
  // A progressive JPEG (SOF2, SOF6, SOF10, SOF14): its scans each cover the whole picture, so a
  // decoder holds all of it until the last one, even for a reduced scale.
  bool progressive = false;
};

// The size of the picture in the data as the coders decode it by default (a JPEG turned upright
// by its orientation tag), read from the header alone, without decoding a pixel: for a caller
// that chooses the size to decode at. None for a format not read here (PNG, JPEG, GIF and WebP
// are) and for a header that is cut short or malformed; the coders say why when they decode.
std::optional<ImageSize> readImageSize(ByteView data) noexcept;

}  // namespace imagekit
