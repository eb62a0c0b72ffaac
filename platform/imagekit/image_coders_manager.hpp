#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// The coders an image loader decodes with, tried in priority order: the coder added last is
// asked first. Safe to use from several threads; decoding runs outside the lock.
class ImageCodersManager {
 public:
  // A manager with no coders.
  ImageCodersManager();
  ImageCodersManager(const ImageCodersManager&) = delete;
  ImageCodersManager& operator=(const ImageCodersManager&) = delete;

  // The process's manager, made on first use with the default coders.
  static ImageCodersManager& shared();
  // Fresh instances of the default coders, lowest priority first: GIF, JPEG, PNG.
  static std::vector<std::shared_ptr<const ImageCoder>> defaultCoders();

  // Adds a coder at the highest priority; one already present moves there.
  void addCoder(std::shared_ptr<const ImageCoder> coder);
  void removeCoder(const std::shared_ptr<const ImageCoder>& coder);
  // Highest priority first.
  std::vector<std::shared_ptr<const ImageCoder>> coders() const;

  // The pixel cap for decodes whose options set none. Throws runtime::ArgumentError outside
  // 1 ... kMaxPixelsCeiling.
  std::uint64_t maxPixels() const noexcept { return maxPixels_.load(); }
  void setMaxPixels(std::uint64_t pixels);

  bool canDecode(ByteView data) const;
  // The image from the first coder that recognises the data. Throws ImageError: unsupported
  // when no coder does, or the coder's error.
  Image decode(ByteView data) const;
  Image decode(ByteView data, DecodeOptions options) const;
  // The first frame brought to the box (ImageCoder::decodeToBox) by the first coder that
  // recognises the data; errors as decode.
  Image decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const;
  // The first frame's rows (ImageCoder::readRows) from the first coder that recognises the
  // data; errors as decode.
  void readRows(ByteView data, DecodeOptions options, RowSink& sink) const;
  // The frames one at a time, from the first coder that recognises the data; errors as decode.
  std::unique_ptr<FrameReader> readFrames(std::shared_ptr<const std::vector<std::uint8_t>> data,
                                          DecodeOptions options = {}) const;

  bool canEncode(ImageFormat format) const;
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options = {}) const;

 private:
  std::shared_ptr<const ImageCoder> decoderFor(ByteView data) const;
  // decoderFor, or ImageError (unsupported).
  std::shared_ptr<const ImageCoder> requireDecoder(ByteView data) const;
  std::shared_ptr<const ImageCoder> encoderFor(ImageFormat format) const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const ImageCoder>> coders_;  // lowest priority first
  std::atomic<std::uint64_t> maxPixels_{kDefaultMaxPixels};
};

}  // namespace imagekit
