/*
 * Reads the orientation out of an Exif block and rearranges a bitmap's pixels to match one. The
 * reading side walks the TIFF directory in the byte order its header names, and falls back to up
 * for whatever does not fit. The turning side builds a new bitmap, looking up for each target
 * pixel the source pixel that belongs there.
 */
#include "platform/imagekit/image_orientation.hpp"

#include <cstddef>
#include <cstring>

namespace imagekit {
namespace {

constexpr std::size_t kExifHeader = 6;  // "Exif\0\0"

struct TiffReader {
  ByteView tiff;
  bool littleEndian;

  bool has(std::size_t at, std::size_t count) const {
    // Subtracting instead of adding keeps a huge offset from overflowing past the check.
    return at <= tiff.size() && count <= tiff.size() - at;
  }
  // Neither reader checks bounds; callers establish the range beforehand.
  std::uint32_t u16(std::size_t at) const {
    return littleEndian ? (std::uint32_t{tiff[at]} | std::uint32_t{tiff[at + 1]} << 8)
                        : (std::uint32_t{tiff[at]} << 8 | std::uint32_t{tiff[at + 1]});
  }
  std::uint32_t u32(std::size_t at) const {
    return littleEndian ? (u16(at) | u16(at + 2) << 16) : (u16(at) << 16 | u16(at + 2));
  }
};

}  // namespace

ImageOrientation exifOrientation(ByteView exif) noexcept {
  // The eight bytes past the Exif header are the TIFF header, so the fixed reads up to the
  // directory offset stay in range.
  if (exif.size() < kExifHeader + 8 || std::memcmp(exif.data(), "Exif\0\0", kExifHeader) != 0) {
    return ImageOrientation::up;
  }
  const ByteView tiff = exif.subspan(kExifHeader);
  TiffReader reader{tiff, false};
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    reader.littleEndian = true;
  } else if (!(tiff[0] == 'M' && tiff[1] == 'M')) {
    return ImageOrientation::up;
  }
  if (reader.u16(2) != 42) return ImageOrientation::up;
  // The offset counts from the start of the TIFF header, not of the Exif block.
  const std::size_t ifd = reader.u32(4);
  if (!reader.has(ifd, 2)) return ImageOrientation::up;
  const std::size_t entries = reader.u16(ifd);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = ifd + 2 + i * 12;
    // The entry count comes from the data and may promise more than is there.
    if (!reader.has(entry, 12)) break;
    constexpr std::uint32_t orientationTag = 0x0112;
    constexpr std::uint32_t shortType = 3;
    if (reader.u16(entry) != orientationTag) continue;
    if (reader.u16(entry + 2) != shortType || reader.u32(entry + 4) != 1) break;
    // A short sits in the first two bytes of the four-byte value field in either byte order.
    // Big-endian 6 is 00 06 00 00, which read as four bytes would give 0x60000.
    const std::uint32_t value = reader.u16(entry + 8);
    if (value >= 1 && value <= 8) return static_cast<ImageOrientation>(value);
    break;
  }
  return ImageOrientation::up;
}

bool swapsSides(ImageOrientation orientation) noexcept {
  return orientation == ImageOrientation::leftMirrored || orientation == ImageOrientation::right ||
         orientation == ImageOrientation::rightMirrored || orientation == ImageOrientation::left;
}

Bitmap applyOrientation(const Bitmap& bitmap, ImageOrientation orientation) {
  if (orientation == ImageOrientation::up) return bitmap;
  const int w = bitmap.width();
  const int h = bitmap.height();
  const bool turns = swapsSides(orientation);
  Bitmap out(turns ? h : w, turns ? w : h);
  const auto source = bitmap.pixels();
  auto target = out.pixels();
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      int sx = x;
      int sy = y;
      switch (orientation) {
        case ImageOrientation::up:
          break;
        case ImageOrientation::upMirrored:
          sx = w - 1 - x;
          break;
        case ImageOrientation::down:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case ImageOrientation::downMirrored:
          sy = h - 1 - y;
          break;
        case ImageOrientation::leftMirrored:
          sx = y;
          sy = x;
          break;
        // For a 3 x 2 source the output is 2 x 3: target (0, 0) takes source (0, 1), the bottom
        // left, and target (1, 0) takes source (0, 0).
        case ImageOrientation::right:
          sx = y;
          sy = h - 1 - x;
          break;
        case ImageOrientation::rightMirrored:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        case ImageOrientation::left:
          sx = w - 1 - y;
          sy = x;
          break;
      }
      const std::size_t from =
          static_cast<std::size_t>(sy) * bitmap.stride() + static_cast<std::size_t>(sx) * 4;
      const std::size_t to =
          static_cast<std::size_t>(y) * out.stride() + static_cast<std::size_t>(x) * 4;
      std::memcpy(target.data() + to, source.data() + from, 4);
    }
  }
  return out;
}

}  // namespace imagekit
