#pragma once

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// TIFF over libtiff: any layout libtiff's RGBA reader takes, turned by the orientation tag. A
// raw camera file (DNG) is a TIFF whose main image is sensor data no RGBA reader takes; its
// previews are the other images of the file (the next directories and the sub-images of the
// first). So the picture decoded is the first directory when it is readable and no reduced size
// is asked for; otherwise the readable image that best fits DecodeOptions::maxPixelSize (the
// smallest that is at least that large, else the largest). Data with no readable image is
// unsupported. Not among the default coders. Encodes RGBA (RGB when opaque), LZW-compressed.
class TiffCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "TIFF"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // The rows a strip, a row of tiles or (for a long strip of a simple layout) a row at a time.
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  bool canEncode(ImageFormat format) const override { return format == ImageFormat::tiff; }
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;

 private:
  // readRows with the pixel cap of the picture read (a whole decode holds all of it).
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink,
                std::uint64_t pixelCap) const;
};

}  // namespace imagekit
