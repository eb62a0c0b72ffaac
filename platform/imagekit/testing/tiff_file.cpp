/*
 * Encodes a bitmap as a TIFF in memory, by giving libtiff callbacks that treat a growing byte
 * buffer as the output file. The tags are set first, because libtiff sizes its strips and tiles
 * from them. Pixels then go out tile by tile or row by row through one shared packing lambda, and
 * the directory follows them. The buffer belongs to the encoding function and is read once libtiff
 * has closed the file.
 */
#include "platform/imagekit/testing/tiff_file.hpp"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace imagekit::testing {
namespace {

// The position is kept apart from the length because libtiff seeks back to patch earlier bytes,
// such as the directory offset in the header.
struct Output {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

tmsize_t readNothing(thandle_t, void*, tmsize_t) { return 0; }
tmsize_t write(thandle_t handle, void* data, tmsize_t size) {
  auto* out = static_cast<Output*>(handle);
  const auto count = static_cast<std::size_t>(size);
  // Grows only when the write passes the end: with 100 bytes and the position at 4, writing 4
  // bytes replaces bytes 4 to 7 and keeps the rest.
  if (out->bytes.size() < out->at + count) out->bytes.resize(out->at + count);
  std::memcpy(out->bytes.data() + out->at, data, count);
  out->at += count;
  return size;
}
toff_t seek(thandle_t handle, toff_t offset, int whence) {
  auto* out = static_cast<Output*>(handle);
  // The offset is unsigned, so a negative one arrives wrapped and the addition wraps it back: 10
  // plus (2^64 - 4) gives 6.
  std::uint64_t base = whence == SEEK_CUR ? out->at : whence == SEEK_END ? out->bytes.size() : 0;
  out->at = static_cast<std::size_t>(base + offset);
  return out->at;
}
int close(thandle_t) { return 0; }
toff_t size(thandle_t handle) { return static_cast<Output*>(handle)->bytes.size(); }
int map(thandle_t, void**, toff_t*) { return 0; }
void unmap(thandle_t, void*, toff_t) {}

}  // namespace

std::vector<std::uint8_t> tiffFile(const Bitmap& bitmap, const TiffLayout& layout) {
  Output out;
  TIFF* tif =
      TIFFClientOpen("memory", "w", &out, readNothing, write, seek, close, size, map, unmap);
  if (!tif) throw std::runtime_error("libtiff cannot write");
  const int width = bitmap.width();
  const int height = bitmap.height();
  const bool alpha = layout.alpha != TiffLayout::Alpha::none;
  const int samples = (layout.grey ? 1 : 3) + (alpha ? 1 : 0);
  // TIFFSetField is variadic and converts nothing, so the size must be passed as the 32-bit type
  // libtiff reads.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, layout.orientation);
  if (alpha) {
    const std::uint16_t extra[] = {layout.alpha == TiffLayout::Alpha::straight
                                       ? std::uint16_t{EXTRASAMPLE_UNASSALPHA}
                                       : std::uint16_t{EXTRASAMPLE_ASSOCALPHA}};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  const auto pixelAt = [&](int x, int y, std::uint8_t* to) {
    const Rgba p = bitmap.pixel(x, y);
    // Adding 127 rounds to nearest: 101 at alpha 128 gives (12928 + 127) / 255 = 51, where plain
    // division would give 50.
    const auto premultiplied = [&](std::uint8_t c) {
      return layout.alpha == TiffLayout::Alpha::premultiplied
                 ? static_cast<std::uint8_t>((c * p.a + 127) / 255)
                 : c;
    };
    int at = 0;
    to[at++] = premultiplied(p.r);
    if (!layout.grey) {
      to[at++] = premultiplied(p.g);
      to[at++] = premultiplied(p.b);
    }
    if (alpha) to[at] = p.a;
  };
  if (layout.tileWidth > 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(layout.tileWidth));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(layout.tileHeight));
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(layout.tileWidth) * layout.tileHeight *
                                   samples);
    for (int top = 0; top < height; top += layout.tileHeight) {
      for (int left = 0; left < width; left += layout.tileWidth) {
        // Tiles are stored at full size even past the image edge. At width 20 with 16-pixel tiles
        // the second has 4 real columns; without clearing, the other 12 would repeat the previous
        // tile.
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = 0; y < layout.tileHeight && top + y < height; ++y) {
          for (int x = 0; x < layout.tileWidth && left + x < width; ++x) {
            pixelAt(left + x, top + y,
                    &tile[(static_cast<std::size_t>(y) * layout.tileWidth + x) * samples]);
          }
        }
        TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(left),
                      static_cast<std::uint32_t>(top), 0, 0);
      }
    }
  } else {
    TIFFSetField(
        tif, TIFFTAG_ROWSPERSTRIP,
        static_cast<std::uint32_t>(layout.rowsPerStrip > 0 ? layout.rowsPerStrip : height));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * samples);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixelAt(x, y, &row[static_cast<std::size_t>(x) * samples]);
      TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
    }
  }
  TIFFWriteDirectory(tif);
  // Closing flushes through the callbacks, so the bytes are taken only afterwards.
  TIFFClose(tif);
  return out.bytes;
}

}  // namespace imagekit::testing
