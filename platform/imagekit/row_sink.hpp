#pragma once

#include <cstdint>
#include <span>

#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/image_orientation.hpp"

namespace imagekit {

// The rows a coder is about to hand out (ImageCoder::readRows).
struct RowLayout {
  // The format of the data the rows come from.
  ImageFormat format = ImageFormat::undefined;
  // The rows' size, as stored.
  int width = 1;
  int height = 1;
  // The data declares an alpha channel.
  bool alpha = false;
  // How the rows are to be turned to be seen upright; the coder does not turn them.
  ImageOrientation orientation = ImageOrientation::up;
};

// Takes the rows of a picture as a coder reads them, so that a picture can be brought to a box
// or encoded again without being held whole.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // The memory the sink will take for rows of this layout: the coder checks it with its own
  // against the decode's memory ceiling, before either takes any.
  virtual std::uint64_t memoryFor(const RowLayout& layout) const = 0;
  // Once, after the checks and before the first row.
  virtual void begin(const RowLayout& layout) = 0;
  // The rows top to bottom: layout.width RGBA pixels with straight alpha. May throw to stop the
  // read (the coder lets the exception through).
  virtual void addRow(std::span<const std::uint8_t> row) = 0;
};

}  // namespace imagekit
