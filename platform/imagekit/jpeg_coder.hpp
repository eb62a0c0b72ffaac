#pragma once

#include <functional>

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// JPEG over libjpeg-turbo: greyscale, YCbCr, RGB and (Adobe) CMYK data; the Exif orientation is
// applied unless the options say otherwise. Data that ends before the last row of blocks is an
// error, not a grey-filled picture. Encoding drops alpha as premultiplied pixels would show it
// (over black).
class JpegCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "JPEG"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  bool canEncode(ImageFormat format) const override { return format == ImageFormat::jpeg; }
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;

  // What a transcode does with data over its pixel cap: fail, or read it at the largest of the
  // decoder's reduced scales (1/2, 1/4, 1/8) that fits the cap, failing only when none does.
  enum class OverCap { fail, scaleDown };

  // The JPEG data decoded and encoded again at the quality (0 to 1) one row at a time, so a large
  // photo costs a row of pixels, not the whole bitmap; the Exif orientation tag is kept. Throws
  // ImageError: unsupported for CMYK data, the decoder's errors, or over the pixel cap.
  static std::vector<std::uint8_t> transcode(ByteView data, double quality,
                                             std::uint64_t maxPixels = kDefaultMaxPixels,
                                             OverCap overCap = OverCap::fail);
  // The same, the output handed to the sink in pieces as it is made (false from the sink stops
  // the encoding with an error), so not even the result needs to be held.
  using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
  static void transcode(ByteView data, double quality, std::uint64_t maxPixels, const Sink& sink,
                        OverCap overCap = OverCap::fail);
};

}  // namespace imagekit
