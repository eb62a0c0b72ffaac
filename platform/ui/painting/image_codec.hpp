#pragma once
// Decoding encoded image bytes (PNG, JPEG, GIF) into toolkit bitmaps with the process's image
// coders. This is the toolkit's default image decoder.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/ui/painting/bitmap.hpp"

namespace ui {

// The image the bytes hold; an animation gives its first frame. Throws imagekit::ImageError (a
// runtime::FormatException) for bytes that are not a supported image, are cut short, or declare
// more pixels than the coders' cap.
std::shared_ptr<const Bitmap> decodeImage(std::span<const std::uint8_t> bytes);

}  // namespace ui
