#pragma once

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// GIF over giflib: the first frame, and the whole animation as full-canvas frames with their
// delays (a delay of 0 or 10 ms shows for 100 ms, as browsers do) and the declared loop count
// (1 when the data declares none). Data that breaks off or goes wrong after a complete frame
// keeps the complete frames; data that does so before is an error.
class GifCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "GIF"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // Lazily: one pass counts the frames without decoding them, then each frame is decoded when
  // asked for, from the start again after the last.
  std::unique_ptr<FrameReader> readFrames(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                          const DecodeOptions& options) const override;
};

}  // namespace imagekit
