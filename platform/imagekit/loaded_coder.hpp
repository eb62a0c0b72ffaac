#pragma once

#include <memory>
#include <mutex>

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// The coder of a format of the coder module (coder_module.hpp: JPEG, GIF or WebP), standing in
// for it until data of the format is first decoded or an encoding is first asked for, when the
// module is loaded. Recognising data, and asking for another format's encoding, loads nothing. A
// module that cannot be loaded fails each decode with its ImageError (unsupported) and encodes
// nothing.
class LoadedCoder final : public ImageCoder {
 public:
  // `name` is the module coder's.
  LoadedCoder(ImageFormat format, std::string_view name) : format_(format), name_(name) {}

  std::string_view name() const override { return name_; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  Image decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const override;
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  std::unique_ptr<FrameReader> readFrames(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                          const DecodeOptions& options) const override;
  bool canEncode(ImageFormat format) const override;
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;

 private:
  // The module's coder; throws the module's ImageError.
  const ImageCoder& coder() const;

  ImageFormat format_;
  std::string_view name_;
  mutable std::once_flag made_;
  mutable std::shared_ptr<const ImageCoder> coder_;
};

// The stand-ins of the module's coders.
std::shared_ptr<const ImageCoder> loadedJpegCoder();
std::shared_ptr<const ImageCoder> loadedGifCoder();
std::shared_ptr<const ImageCoder> loadedWebPCoder();

}  // namespace imagekit
