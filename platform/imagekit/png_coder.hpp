#pragma once

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// PNG over libpng. An animated PNG decodes to its default image: the animation chunks are
// ancillary and skipped. Encodes RGBA, or RGB when every pixel is opaque.
class PngCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "PNG"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // Reads the rows of a non-interlaced file one at a time and downsamples them as they come:
  // what is held is one source row, the sums of the output rows under way and the result.
  Image decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const override;
  bool canEncode(ImageFormat format) const override { return format == ImageFormat::png; }
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;
};

}  // namespace imagekit
