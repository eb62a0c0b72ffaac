#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/image_orientation.hpp"

namespace imagekit {

struct ImageFrame {
  Bitmap bitmap;
  // How long the frame shows; zero for a still image.
  std::chrono::microseconds duration{0};
};

// A decoded image: one frame for a still image, the full canvas of every frame for an animation
// (each frame already composed over the ones before it, so any frame can be shown alone).
class Image {
 public:
  // Throws runtime::ArgumentError when there is no frame or the frames differ in size.
  Image(ImageFormat format, std::vector<ImageFrame> frames, int loopCount = 0,
        ImageOrientation orientation = ImageOrientation::up);
  Image(ImageFormat format, Bitmap bitmap);

  // The format of the data it was decoded from.
  ImageFormat format() const noexcept { return format_; }
  int width() const noexcept { return frames_.front().bitmap.width(); }
  int height() const noexcept { return frames_.front().bitmap.height(); }
  // The image to show when only one is shown: the first frame.
  const Bitmap& bitmap() const noexcept { return frames_.front().bitmap; }
  const std::vector<ImageFrame>& frames() const noexcept { return frames_; }
  // Hands the frames over without a copy; the image is left fit only to be destroyed.
  std::vector<ImageFrame> takeFrames() && noexcept { return std::move(frames_); }
  bool isAnimated() const noexcept { return frames_.size() > 1; }
  // How often an animation plays; 0 means without end.
  int loopCount() const noexcept { return loopCount_; }
  std::chrono::microseconds totalDuration() const noexcept;
  // How the pixels are to be turned when drawn; up when the decoder turned them already.
  ImageOrientation orientation() const noexcept { return orientation_; }
  // Whether the file declares an alpha channel (an RGBA PNG whose pixels are all opaque still
  // has one). Coders that know set it; otherwise it is whether the first frame has a pixel
  // that is not opaque.
  bool hasAlphaChannel() const noexcept;
  void setHasAlphaChannel(bool alpha) noexcept { alphaChannel_ = alpha; }

 private:
  ImageFormat format_;
  std::vector<ImageFrame> frames_;
  int loopCount_;
  ImageOrientation orientation_;
  std::optional<bool> alphaChannel_;
};

}  // namespace imagekit
