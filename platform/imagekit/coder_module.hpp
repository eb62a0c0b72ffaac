#pragma once
// The coders of JPEG, GIF and WebP live in a module of their own, libimagekit_coders.so beside
// libimagekit.so: their libraries cost every process that links them its loading and binding at
// start, and many a process (the module's first page) meets none of these formats. The toolkit
// loads the module the first time such data is decoded or encoded; programs that use the coders'
// own interfaces (JpegCoder::transcode) link it instead.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/imagekit/image_coder.hpp"
#include "platform/imagekit/image_size.hpp"

namespace imagekit {

// What the module offers.
struct CoderModule {
  // A fresh coder of the format, or null for a format the module has no coder of.
  std::shared_ptr<const ImageCoder> (*makeCoder)(ImageFormat format) = nullptr;
  // The size and animation flag a WebP file's header declares, or none when it is no WebP
  // header (readImageSize then checks the size).
  std::optional<ImageSize> (*webPSize)(ByteView data) noexcept = nullptr;
};

// The process's module, loaded on the first call. Throws ImageError (unsupported) saying why
// when it cannot be loaded, again at every call.
const CoderModule& coderModule();

// The module in the file, loaded (or found loaded). Throws ImageError (unsupported) naming the
// file and why it cannot be loaded.
const CoderModule& loadCoderModule(const std::filesystem::path& file);

// Where the process's module is: beside this library.
std::filesystem::path defaultCoderModuleFile();

}  // namespace imagekit

// The module's entry, looked up by this name.
extern "C" const imagekit::CoderModule* nimbo_imagekit_coder_module();
