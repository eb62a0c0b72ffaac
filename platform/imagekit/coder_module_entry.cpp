// The entry of the coder module (libimagekit_coders.so, see coder_module.hpp).
#include <memory>

#include "platform/imagekit/coder_module.hpp"
#include "platform/imagekit/gif_coder.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/webp_coder.hpp"

namespace {

// Builds a new coder at each call, so callers share no coder unless they share the pointer.
// Formats outside these three give null, which the caller has to check for.
std::shared_ptr<const imagekit::ImageCoder> makeCoder(imagekit::ImageFormat format) {
  switch (format) {
    case imagekit::ImageFormat::jpeg:
      return std::make_shared<imagekit::JpegCoder>();
    case imagekit::ImageFormat::gif:
      return std::make_shared<imagekit::GifCoder>();
    case imagekit::ImageFormat::webP:
      return std::make_shared<imagekit::WebPCoder>();
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" const imagekit::CoderModule* nimbo_imagekit_coder_module() {
  // Static, because the caller keeps the returned pointer: the table stays valid for as long as
  // the module is loaded.
  static const imagekit::CoderModule module{.makeCoder = makeCoder,
                                            .webPSize = imagekit::webPDeclaredSize};
  return &module;
}
