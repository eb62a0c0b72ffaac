#include "platform/imagekit/image_coder.hpp"

#include <string>

#include "platform/imagekit/image_error.hpp"

namespace imagekit {

bool ImageCoder::canEncode(ImageFormat) const { return false; }

std::vector<std::uint8_t> ImageCoder::encode(const Bitmap&, ImageFormat format,
                                             const EncodeOptions&) const {
  throw ImageError(ImageError::Kind::unsupported,
                   std::string(name()) + " cannot encode " + std::string(formatName(format)));
}

}  // namespace imagekit
