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
  bool canEncode(ImageFormat format) const override;
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;
};

}  // namespace imagekit
