#include "platform/imagekit/image_size.hpp"

#include <cstddef>
#include <cstdint>

#include "platform/imagekit/coder_module.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/image_orientation.hpp"

namespace imagekit {
namespace {

std::uint32_t bigEndian(ByteView data, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | data[at + i];
  return value;
}

std::optional<ImageSize> sized(std::uint64_t width, std::uint64_t height, bool mayAnimate) {
  constexpr std::uint64_t kMaxSide = 1u << 30;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  return ImageSize{static_cast<int>(width), static_cast<int>(height), mayAnimate};
}

// The signature, then the IHDR chunk: its length, its type, the width and the height.
std::optional<ImageSize> pngSize(ByteView data) {
  if (data.size() < 24 || bigEndian(data, 12, 4) != 0x49484452) return std::nullopt;
  return sized(bigEndian(data, 16, 4), bigEndian(data, 20, 4), false);
}

bool isStartOfFrame(std::uint8_t marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Progressive DCT, Huffman or arithmetic coded, sequential or differential.
bool isProgressive(std::uint8_t marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// The markers up to the start of the scan: the frame header's size, and the orientation of the
// Exif blocks (the first one that turns the picture counts, as the JPEG coder reads them).
std::optional<ImageSize> jpegSize(ByteView data) {
  std::optional<ImageSize> size;
  ImageOrientation orientation = ImageOrientation::up;
  std::size_t at = 2;
  while (at + 4 <= data.size()) {
    if (data[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;
    const std::size_t length = bigEndian(data, at + 2, 2);
    if (length < 2 || data.size() - (at + 2) < length) return std::nullopt;
    const ByteView payload = data.subspan(at + 4, length - 2);
    if (isStartOfFrame(marker) && !size) {
      if (payload.size() < 5) return std::nullopt;
      size = sized(bigEndian(payload, 3, 2), bigEndian(payload, 1, 2), false);
      if (!size) return std::nullopt;
      size->progressive = isProgressive(marker);
    } else if (marker == 0xE1 && orientation == ImageOrientation::up) {
      orientation = exifOrientation(payload);
    }
    at += 2 + length;
  }
  if (!size) return std::nullopt;
  switch (orientation) {
    case ImageOrientation::leftMirrored:
    case ImageOrientation::right:
    case ImageOrientation::rightMirrored:
    case ImageOrientation::left:
      return ImageSize{size->height, size->width, false, size->progressive};
    default:
      return size;
  }
}

// The logical screen, the canvas every frame is composed on.
std::optional<ImageSize> gifSize(ByteView data) {
  if (data.size() < 10) return std::nullopt;
  return sized(data[6] | (data[7] << 8), data[8] | (data[9] << 8), true);
}

// libwebp's reading of the header, from the coder module.
std::optional<ImageSize> webpSize(ByteView data) {
  std::optional<ImageSize> declared;
  try {
    declared = coderModule().webPSize(data);
  } catch (const ImageError&) {
    return std::nullopt;  // the module that reads WebP cannot be loaded
  }
  if (!declared || declared->width < 0 || declared->height < 0) return std::nullopt;
  return sized(static_cast<std::uint64_t>(declared->width),
               static_cast<std::uint64_t>(declared->height), declared->mayAnimate);
}

}  // namespace

std::optional<ImageSize> readImageSize(ByteView data) noexcept {
  switch (detectFormat(data)) {
    case ImageFormat::png:
      return pngSize(data);
    case ImageFormat::jpeg:
      return jpegSize(data);
    case ImageFormat::gif:
      return gifSize(data);
    case ImageFormat::webP:
      return webpSize(data);
    default:
      return std::nullopt;
  }
}

}  // namespace imagekit
