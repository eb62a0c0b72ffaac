#pragma once

// Encoded images made by the tests themselves, byte by byte or through the format libraries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text);
void append(Bytes& to, const Bytes& from);
void appendU32(Bytes& to, std::uint32_t value);  // big-endian

// --- PNG, assembled chunk by chunk (zlib for IDAT and the CRCs) ---
Bytes pngChunk(std::string_view type, const Bytes& data);
// IHDR payload.
Bytes pngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                std::uint8_t colourType, std::uint8_t interlace = 0);
// Zlib stream of the given scanlines, each prefixed with filter type 0.
Bytes pngImageData(const std::vector<Bytes>& scanlines);
// Signature + IHDR + chunks + IEND.
Bytes pngFile(const Bytes& header, const std::vector<Bytes>& chunks);
// A solid-colour RGBA PNG.
Bytes solidPng(std::uint32_t width, std::uint32_t height, Rgba colour);

// --- GIF, through giflib's encoder ---
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // width * height palette indices, row by row
  int disposal = 0;
  int delayCentiseconds = 0;
  int transparent = -1;
  bool interlaced = false;
  bool control = true;  // write a graphic control extension
};
struct GifLayout {
  int width = 0;
  int height = 0;
  std::vector<Rgba> palette;  // global palette, padded to a power of two
  std::optional<int> loopCount;
  std::vector<GifFrame> frames;
};
Bytes gifFile(const GifLayout& layout);

// --- JPEG ---
// A baseline JPEG through libjpeg with the given colour space (JCS_RGB, JCS_GRAYSCALE,
// JCS_CMYK); `components` bytes per pixel in `pixels`. An Exif block with the orientation tag is
// written when orientation is set. At quality 100 without chroma subsampling unless asked for
// libjpeg's own (2 x 2, as cameras and servers write them).
Bytes jpegFile(int width, int height, int colourSpace, int components, const Bytes& pixels,
               std::optional<int> orientation = std::nullopt, bool progressive = false,
               int quality = 100, bool chromaSubsampled = false);
// The bitmap's colours as jpegFile takes them for JCS_RGB: three bytes a pixel, alpha dropped.
Bytes rgbOf(const Bitmap& bitmap);

// --- WebP ---
// A lossless animation through libwebp's animation encoder, each frame shown for the same time.
Bytes animatedWebP(const std::vector<Bitmap>& frames, int frameMilliseconds, int loopCount = 3);

// A bitmap of a few distinct colours with varying alpha.
Bitmap patternBitmap(int width, int height, bool opaque = false);

}  // namespace imagekit::testing
