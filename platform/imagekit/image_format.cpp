/*
 * Tells the format of encoded data from its leading bytes and gives each format a printable name.
 * Fixed signatures are compared first; data matching none of them is tried as an ISO media file,
 * whose four-character brands are mapped to formats. No state is kept, and a match says nothing
 * about whether the rest of the data decodes.
 */
#include "platform/imagekit/image_format.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace imagekit {
namespace {

bool startsWith(ByteView data, std::string_view prefix, std::size_t at = 0) {
  // The offset is checked first so that the subtraction cannot wrap around.
  if (data.size() < at || data.size() - at < prefix.size()) return false;
  // Plain char may be signed, so 0x89 in a prefix would compare as negative without the cast.
  return std::equal(prefix.begin(), prefix.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The view points into data, and the caller makes sure that four bytes exist at the offset.
std::string_view brandAt(ByteView data, std::size_t at) {
  return {reinterpret_cast<const char*>(data.data() + at), 4};
}

ImageFormat formatOfBrand(std::string_view brand) {
  static constexpr std::array<std::string_view, 2> avif{"avif", "avis"};
  static constexpr std::array<std::string_view, 6> heic{"heic", "heix", "hevc",
                                                        "hevx", "heim", "heis"};
  static constexpr std::array<std::string_view, 2> heif{"mif1", "msf1"};
  if (std::find(avif.begin(), avif.end(), brand) != avif.end()) return ImageFormat::avif;
  if (std::find(heic.begin(), heic.end(), brand) != heic.end()) return ImageFormat::heic;
  if (std::find(heif.begin(), heif.end(), brand) != heif.end()) return ImageFormat::heif;
  return ImageFormat::undefined;
}

// ISO base media file: a leading "ftyp" box names a major brand and a list of compatible ones.
// A generic major brand ("mif1") with an AV1 or HEVC compatible brand is that specific format.
ImageFormat detectIsoMedia(ByteView data) {
  if (!startsWith(data, "ftyp", 4) || data.size() < 12) return ImageFormat::undefined;
  const ImageFormat major = formatOfBrand(brandAt(data, 8));
  if (major == ImageFormat::avif || major == ImageFormat::heic) return major;
  // Each byte is widened before its shift, since a top byte of 0x80 or more would overflow an int.
  const std::size_t declared = (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) |
                               (std::size_t{data[2]} << 8) | std::size_t{data[3]};
  // Compatible brands follow the major brand and the minor version, up to the box's end.
  const std::size_t end = std::min(declared, data.size());
  ImageFormat found = major;
  // Size, type, major brand and minor version take 16 bytes, so a box of 24 bytes lists two
  // brands, at 16 and 20. A generic brand is only remembered, as a specific one may follow it.
  for (std::size_t at = 16; at + 4 <= end; at += 4) {
    const ImageFormat compatible = formatOfBrand(brandAt(data, at));
    if (compatible == ImageFormat::avif || compatible == ImageFormat::heic) return compatible;
    if (found == ImageFormat::undefined) found = compatible;
  }
  return found;
}

}  // namespace

ImageFormat detectFormat(ByteView data) {
  if (startsWith(data, "\x89PNG\r\n\x1a\n")) return ImageFormat::png;
  if (startsWith(data, "\xff\xd8\xff")) return ImageFormat::jpeg;
  if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a")) return ImageFormat::gif;
  // The length is given because the literals hold a NUL, at which "MM\0*" would otherwise end
  // after two characters.
  if (startsWith(data, std::string_view("II*\0", 4)) ||
      startsWith(data, std::string_view("MM\0*", 4)) ||
      startsWith(data, std::string_view("II+\0", 4)) ||
      startsWith(data, std::string_view("MM\0+", 4))) {
    return ImageFormat::tiff;
  }
  if (startsWith(data, "RIFF") && startsWith(data, "WEBP", 8)) return ImageFormat::webP;
  return detectIsoMedia(data);
}

std::string_view formatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::jpeg:
      return "JPEG";
    case ImageFormat::png:
      return "PNG";
    case ImageFormat::gif:
      return "GIF";
    case ImageFormat::tiff:
      return "TIFF";
    case ImageFormat::webP:
      return "WebP";
    case ImageFormat::heic:
      return "HEIC";
    case ImageFormat::heif:
      return "HEIF";
    case ImageFormat::avif:
      return "AVIF";
    case ImageFormat::undefined:
      break;
  }
  return "undefined";
}

}  // namespace imagekit
