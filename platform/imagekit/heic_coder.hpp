#pragma once

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// HEIC (and other HEIF stills) over libheif: the primary image, turned as the file's rotation and
// mirror properties say. With DecodeOptions::maxPixelSize an embedded thumbnail that is large
// enough is decoded instead of the full image. Not among the default coders: register it where
// camera photos are read. Encodes HEVC when libheif has an encoder.
class HeicCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "HEIC"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // The rows converted from the decoded YCbCr planes a row at a time, never a whole RGBA copy;
  // a grid of tiles, as cameras write it, is decoded a row of tiles at a time, so what is held
  // is a band of planes and the tiles being decoded.
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  bool canEncode(ImageFormat format) const override;
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;

 private:
  // readRows with the pixel cap of the picture read (a whole decode holds all of it).
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink,
                std::uint64_t pixelCap) const;
};

}  // namespace imagekit
