/*
 * Builds a decoded image from its frames and answers questions that concern all of them. Both
 * constructors end in the same checks, so a constructed Image has at least one frame, frames of
 * equal size, and no negative duration or loop count. The size and first-frame accessors rely on
 * this and check nothing themselves.
 */
#include "platform/imagekit/image.hpp"

#include "platform/runtime/errors.hpp"

namespace imagekit {

Image::Image(ImageFormat format, std::vector<ImageFrame> frames, int loopCount,
             ImageOrientation orientation)
    : format_(format),
      frames_(std::move(frames)),
      loopCount_(loopCount),
      orientation_(orientation) {
  // Has to come first: width() and height() in the loop below read frames_.front().
  if (frames_.empty()) throw runtime::ArgumentError("an image needs at least one frame");
  if (loopCount_ < 0) throw runtime::ArgumentError("loop count is negative");
  for (const ImageFrame& frame : frames_) {
    if (frame.bitmap.width() != width() || frame.bitmap.height() != height()) {
      throw runtime::ArgumentError("the frames of an image differ in size");
    }
    if (frame.duration.count() < 0) throw runtime::ArgumentError("frame duration is negative");
  }
}

Image::Image(ImageFormat format, Bitmap bitmap)
    : Image(format, [&] {
        // A braced list would copy its elements; pushing the frame lets the bitmap move in.
        std::vector<ImageFrame> frames;
        frames.push_back({std::move(bitmap), {}});
        return frames;
      }()) {}

bool Image::hasAlphaChannel() const noexcept {
  return alphaChannel_ ? *alphaChannel_ : !bitmap().isOpaque();
}

std::chrono::microseconds Image::totalDuration() const noexcept {
  std::chrono::microseconds total{0};
  for (const ImageFrame& frame : frames_) {
    // Durations come from 16- or 32-bit fields and the frame count is capped, so this cannot
    // overflow 64 bits; saturate anyway rather than trust that.
    if (frame.duration > std::chrono::microseconds::max() - total) {
      return std::chrono::microseconds::max();
    }
    total += frame.duration;
  }
  return total;
}

}  // namespace imagekit
