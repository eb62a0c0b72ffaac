#include "platform/imagekit/image_coder.hpp"

#include <string>

#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/runtime/errors.hpp"

namespace imagekit {

std::unique_ptr<FrameReader> ImageCoder::readFrames(
    std::shared_ptr<const std::vector<std::uint8_t>> data, const DecodeOptions& options) const {
  if (!data) throw runtime::ArgumentError("no image data");
  return std::make_unique<DecodedFrameReader>(decode(*data, options));
}

Image ImageCoder::decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const {
  options.firstFrameOnly = true;
  options.maxPixelSize = decodeSizeHintFor(box);
  Image decoded = decode(data, options);
  const ImageFormat format = decoded.format();
  const bool alpha = decoded.hasAlphaChannel();
  auto frames = std::move(decoded).takeFrames();
  Image image(format, downsampledToBox(std::move(frames.front().bitmap), box));
  image.setHasAlphaChannel(alpha);
  return image;
}

bool ImageCoder::canEncode(ImageFormat) const { return false; }

std::vector<std::uint8_t> ImageCoder::encode(const Bitmap&, ImageFormat format,
                                             const EncodeOptions&) const {
  throw ImageError(ImageError::Kind::unsupported,
                   std::string(name()) + " cannot encode " + std::string(formatName(format)));
}

}  // namespace imagekit
