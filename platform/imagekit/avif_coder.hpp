#pragma once

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// AVIF over libavif (AV1 through dav1d or libaom; still images and image sequences). Not among the
// default coders: register it where AVIF is wanted. Encodes 8-bit 4:4:4.
class AvifCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "AVIF"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // The first frame's planes decoded, made RGBA a band of rows at a time (never a whole copy).
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  bool canEncode(ImageFormat format) const override;
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;
};

}  // namespace imagekit
