/*
 * Returns copies of a decoded image's frames in order, then starts over.
 */
#include "platform/imagekit/frame_reader.hpp"

namespace imagekit {

ImageFrame DecodedFrameReader::nextFrame() {
  if (next_ >= image_.frames().size()) next_ = 0;
  return image_.frames()[next_++];
}

}  // namespace imagekit
