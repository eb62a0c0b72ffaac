#pragma once

#include <png.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagekit/bitmap.hpp"

namespace imagekit::testing {

// Camera-made samples, written at test time.

// A raw camera file as cameras write it: a small RGB thumbnail first (NewSubfileType 1), and as
// its sub-images the sensor data (a colour filter array, which no RGBA reader takes) and, when
// `previewSide` is above 0, a larger RGB preview. Written with libtiff to a file of the folder.
inline std::vector<std::uint8_t> rawCameraFile(const std::filesystem::path& folder,
                                               std::uint32_t previewSide,
                                               std::uint16_t orientation = 1) {
  const auto path = folder / "sample.dng";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return {};
  const auto rgb = [&](std::uint32_t w, std::uint32_t h, bool reduced, std::uint8_t shade) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, reduced ? FILETYPE_REDUCEDIMAGE : 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<std::uint8_t> row(std::size_t{w} * 3, shade);
    for (std::uint32_t y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
  };
  // The first directory: the thumbnail, the orientation, and the sub-images' places.
  const std::uint16_t subImages = previewSide > 0 ? 2 : 1;
  std::uint64_t offsets[2] = {0, 0};
  TIFFSetField(tif, TIFFTAG_SUBIFD, subImages, offsets);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
  const std::uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
  rgb(160, 120, true, 40);
  TIFFWriteDirectory(tif);
  // The sensor data: one sample per pixel in a colour filter array.
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 400);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 300);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803);  // colour filter array
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 300);
  std::vector<std::uint16_t> sensor(400, 512);
  for (std::uint32_t y = 0; y < 300; ++y) TIFFWriteScanline(tif, sensor.data(), y, 0);
  TIFFWriteDirectory(tif);
  if (previewSide > 0) {
    rgb(previewSide, previewSide * 3 / 4, true, 200);
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An RGBA PNG (colour type 6) of the bitmap whatever its alpha, as screenshot tools write one
// whose pixels are all opaque (libpng through the coder would write RGB).
inline std::vector<std::uint8_t> rgbaPng(const Bitmap& bitmap) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width());
  image.height = static_cast<png_uint_32>(bitmap.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.pixels().data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.pixels().data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace imagekit::testing
