#pragma once

#include <optional>

#include "platform/imagekit/image_coder.hpp"
#include "platform/imagekit/image_size.hpp"

namespace imagekit {

// WebP over libwebp (still and animated, with libwebp's demux part). Not among the default
// coders: register it where WebP is wanted. Encodes lossless at quality 1, lossy below.
class WebPCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "WebP"; }
  bool canDecode(ByteView data) const override;
  // A still picture with DecodeOptions::maxPixelSize is decoded scaled by libwebp, its longer
  // side brought to that size.
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // A still picture's rows: at the reduced scale from libwebp's scaled decode, at full size in
  // bands of rows (each decoded by cropping), so what is held is a band. An animation's first
  // frame is decoded whole.
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  // An animation frame by frame on libwebp's animation decoder; a still image decoded at once.
  std::unique_ptr<FrameReader> readFrames(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                          const DecodeOptions& options) const override;
  bool canEncode(ImageFormat format) const override { return format == ImageFormat::webP; }
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;
};

// The size and animation flag the WebP header declares (libwebp's features), unchecked; none
// when libwebp reads no header.
std::optional<ImageSize> webPDeclaredSize(ByteView data) noexcept;

}  // namespace imagekit
