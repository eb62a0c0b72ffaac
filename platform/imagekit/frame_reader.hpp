#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/imagekit/image.hpp"
#include "platform/imagekit/image_format.hpp"

namespace imagekit {

// Reads the frames of an image one at a time, for a player that shows them in turn: only the
// frame being made is held in memory, however long the animation. The caps of the options it was
// opened with are checked against the sizes the data declares before any pixel memory is taken;
// they bound the canvas and each frame, not the sum over the animation.
class FrameReader {
 public:
  virtual ~FrameReader() = default;

  virtual ImageFormat format() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Frames in the data; 1 for a still image. Drops to the frames before a broken one once
  // reading meets it, so a damaged tail loops over what was whole (as a full decode keeps it).
  virtual std::size_t frameCount() const = 0;
  // How often the animation plays; 0 means without end (as Image::loopCount).
  virtual int loopCount() const = 0;
  // The next frame, full canvas, composed over the ones before it; after the last one the first
  // again. Throws ImageError when even the first frame cannot be made.
  virtual ImageFrame nextFrame() = 0;
};

// Serves the frames of an image decoded as a whole: the reader of formats read in one go.
class DecodedFrameReader final : public FrameReader {
 public:
  explicit DecodedFrameReader(Image image) : image_(std::move(image)) {}
  ImageFormat format() const override { return image_.format(); }
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  std::size_t frameCount() const override { return image_.frames().size(); }
  int loopCount() const override { return image_.loopCount(); }
  ImageFrame nextFrame() override;

 private:
  Image image_;
  std::size_t next_ = 0;
};

}  // namespace imagekit
