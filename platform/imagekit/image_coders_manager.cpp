/*
 * Keeps the registered coders and routes each call to one of them. Reading calls take the most
 * recently added coder that accepts the data, fill in the manager's pixel cap where the options
 * leave it unset, and hand the work over; encoding chooses by format instead. The mutex guards
 * only the list, which is copied for each lookup, and the shared pointers keep a coder alive
 * through a running call even if another thread removes it meanwhile.
 */
#include "platform/imagekit/image_coders_manager.hpp"

#include <algorithm>
#include <string>

#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/loaded_coder.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/runtime/errors.hpp"

namespace imagekit {

ImageCodersManager::ImageCodersManager() = default;

ImageCodersManager& ImageCodersManager::shared() {
  // A local static is initialised once even when several threads arrive together. The manager is
  // never deleted, so it can still be used while other statics are destroyed at exit.
  static ImageCodersManager* manager = [] {
    auto* made = new ImageCodersManager();
    for (auto& coder : defaultCoders()) made->addCoder(std::move(coder));
    return made;
  }();
  return *manager;
}

std::vector<std::shared_ptr<const ImageCoder>> ImageCodersManager::defaultCoders() {
  // JPEG and GIF from the coder module, loaded when such data first comes.
  return {loadedGifCoder(), loadedJpegCoder(), std::make_shared<PngCoder>()};
}

void ImageCodersManager::addCoder(std::shared_ptr<const ImageCoder> coder) {
  if (!coder) throw runtime::ArgumentError("coder is null");
  std::lock_guard lock(mutex_);
  // Removing it first keeps each coder in the list once. Coders are compared by pointer, so two
  // instances of one class both stay.
  std::erase(coders_, coder);
  coders_.push_back(std::move(coder));
}

void ImageCodersManager::removeCoder(const std::shared_ptr<const ImageCoder>& coder) {
  std::lock_guard lock(mutex_);
  std::erase(coders_, coder);
}

std::vector<std::shared_ptr<const ImageCoder>> ImageCodersManager::coders() const {
  std::lock_guard lock(mutex_);
  // Coders added as A, B, C come back as C, B, A, in a copy the caller can walk without the lock.
  return {coders_.rbegin(), coders_.rend()};
}

void ImageCodersManager::setMaxPixels(std::uint64_t pixels) {
  if (pixels < 1 || pixels > kMaxPixelsCeiling) {
    throw runtime::ArgumentError("pixel cap " + std::to_string(pixels) + " is outside 1 to " +
                                 std::to_string(kMaxPixelsCeiling));
  }
  // A refused value leaves the old cap in force, and a decode already handed to its coder keeps
  // the cap it was given.
  maxPixels_.store(pixels);
}

std::shared_ptr<const ImageCoder> ImageCodersManager::decoderFor(ByteView data) const {
  // Coders are asked outside the lock, so that one coder's check never holds up another thread.
  for (const auto& coder : coders()) {
    // The first match is final: if its decode then fails, no other coder is tried.
    if (coder->canDecode(data)) return coder;
  }
  return nullptr;
}

std::shared_ptr<const ImageCoder> ImageCodersManager::encoderFor(ImageFormat format) const {
  for (const auto& coder : coders()) {
    if (coder->canEncode(format)) return coder;
  }
  return nullptr;
}

bool ImageCodersManager::canDecode(ByteView data) const { return decoderFor(data) != nullptr; }

Image ImageCodersManager::decode(ByteView data) const { return decode(data, DecodeOptions{}); }

std::shared_ptr<const ImageCoder> ImageCodersManager::requireDecoder(ByteView data) const {
  if (data.empty()) throw ImageError(ImageError::Kind::unsupported, "no image data");
  auto coder = decoderFor(data);
  if (!coder) {
    // The detected format only picks the message; both cases throw the same kind.
    const ImageFormat format = detectFormat(data);
    throw ImageError(ImageError::Kind::unsupported,
                     format == ImageFormat::undefined
                         ? std::string("data is in no known image format")
                         : "no coder for " + std::string(formatName(format)) + " data");
  }
  return coder;
}

Image ImageCodersManager::decode(ByteView data, DecodeOptions options) const {
  const auto coder = requireDecoder(data);
  // Left unset, the coder would use its own default and miss a cap set with setMaxPixels. A cap in
  // the caller's options wins, even one above the manager's.
  if (!options.maxPixels) options.maxPixels = maxPixels();
  return coder->decode(data, options);
}

Image ImageCodersManager::decodeToBox(ByteView data, DecodeOptions options,
                                      const PixelBox& box) const {
  const auto coder = requireDecoder(data);
  if (!options.maxPixels) options.maxPixels = maxPixels();
  return coder->decodeToBox(data, options, box);
}

void ImageCodersManager::readRows(ByteView data, DecodeOptions options, RowSink& sink) const {
  const auto coder = requireDecoder(data);
  if (!options.maxPixels) options.maxPixels = maxPixels();
  coder->readRows(data, options, sink);
}

std::unique_ptr<FrameReader> ImageCodersManager::readFrames(
    std::shared_ptr<const std::vector<std::uint8_t>> data, DecodeOptions options) const {
  // Checked before the dereference below. A vector that is present but empty passes here and fails
  // in requireDecoder with ImageError instead.
  if (!data) throw runtime::ArgumentError("no image data");
  const auto coder = requireDecoder(*data);
  if (!options.maxPixels) options.maxPixels = maxPixels();
  return coder->readFrames(std::move(data), options);
}

bool ImageCodersManager::canEncode(ImageFormat format) const {
  return encoderFor(format) != nullptr;
}

std::vector<std::uint8_t> ImageCodersManager::encode(const Bitmap& bitmap, ImageFormat format,
                                                     const EncodeOptions& options) const {
  const auto coder = encoderFor(format);
  if (!coder) {
    throw ImageError(ImageError::Kind::unsupported,
                     "no coder encodes " + std::string(formatName(format)));
  }
  return coder->encode(bitmap, format, options);
}

}  // namespace imagekit
