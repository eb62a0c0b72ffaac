/*
 * Forwards decoding and encoding to a coder that the coder module makes on the first call needing
 * it. The forwarding methods all go through coder(), which keeps what it made for later calls.
 * Recognising data compares formats only, and so needs no real coder.
 */
#include "platform/imagekit/loaded_coder.hpp"

#include "platform/imagekit/coder_module.hpp"
#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/image_error.hpp"

namespace imagekit {

const ImageCoder& LoadedCoder::coder() const {
  // Threads that arrive together wait here while one of them makes the coder. A throw leaves the
  // flag unset: that caller gets the error, and the next call tries again. After a success coder_
  // is not written again, so it can be read without a lock.
  std::call_once(made_, [this] {
    coder_ = coderModule().makeCoder(format_);
    if (!coder_) {
      throw ImageError(ImageError::Kind::unsupported,
                       "the coder module has no " + std::string(name_) + " coder");
    }
  });
  return *coder_;
}

bool LoadedCoder::canDecode(ByteView data) const { return detectFormat(data) == format_; }

Image LoadedCoder::decode(ByteView data, const DecodeOptions& options) const {
  return coder().decode(data, options);
}

Image LoadedCoder::decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const {
  return coder().decodeToBox(data, std::move(options), box);
}

void LoadedCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  coder().readRows(data, options, sink);
}

std::unique_ptr<FrameReader> LoadedCoder::readFrames(
    std::shared_ptr<const std::vector<std::uint8_t>> data, const DecodeOptions& options) const {
  return coder().readFrames(std::move(data), options);
}

bool LoadedCoder::canEncode(ImageFormat format) const {
  if (format != format_) return false;  // a module coder encodes its own format if any
  try {
    // Asking about the coder's own format does load the module, so this call may be the one that
    // pays for it.
    return coder().canEncode(format);
  } catch (const ImageError&) {
    return false;  // nothing of the module encodes when it cannot be loaded
  }
}

std::vector<std::uint8_t> LoadedCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                              const EncodeOptions& options) const {
  return coder().encode(bitmap, format, options);
}

std::shared_ptr<const ImageCoder> loadedJpegCoder() {
  return std::make_shared<LoadedCoder>(ImageFormat::jpeg, "JPEG");
}

std::shared_ptr<const ImageCoder> loadedGifCoder() {
  return std::make_shared<LoadedCoder>(ImageFormat::gif, "GIF");
}

std::shared_ptr<const ImageCoder> loadedWebPCoder() {
  return std::make_shared<LoadedCoder>(ImageFormat::webP, "WebP");
}

}  // namespace imagekit
