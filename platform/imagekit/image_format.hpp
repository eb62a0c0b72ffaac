#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace imagekit {

// Container formats recognised from the first bytes of encoded data. Detection looks only at
// signatures; it says nothing about whether a coder for the format is registered.
enum class ImageFormat {
  undefined,
  jpeg,
  png,
  gif,
  tiff,
  webP,
  heic,  // HEIF container with an HEVC brand
  heif,  // HEIF container with a generic brand
  avif,  // HEIF container with an AV1 brand
};

using ByteView = std::span<const std::uint8_t>;

ImageFormat detectFormat(ByteView data);

// "PNG", "JPEG", ...; "undefined" for ImageFormat::undefined. For diagnostics.
std::string_view formatName(ImageFormat format);

}  // namespace imagekit
