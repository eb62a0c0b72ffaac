#pragma once
// Decoding encoded image bytes (PNG, JPEG, GIF, WebP) into toolkit bitmaps with the toolkit's
// image coders: a single picture (decodeImage), or a codec that hands out the frames of an
// animation one at a time, decoding each only when it is asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/painting/bitmap.hpp"

namespace ui {

// Frames that declare less than this are shown for kDefaultFrameDuration, as browsers do: such
// durations were written by tools that meant "as fast as is sensible", not "not at all".
inline constexpr runtime::Duration kMinimumFrameDuration = runtime::milliseconds(11);
inline constexpr runtime::Duration kDefaultFrameDuration = runtime::milliseconds(100);
// A frame's duration as it is played.
runtime::Duration playedFrameDuration(runtime::Duration declared);

// The image the bytes hold; an animation gives its first frame. Throws imagekit::ImageError (a
// runtime::FormatException) for bytes that are not a supported image, are cut short, or declare
// more pixels than the coders' cap (imagekit::kDefaultMaxPixels), which is checked against the
// declared size before any pixel memory is taken.
std::shared_ptr<const Bitmap> decodeImage(std::span<const std::uint8_t> bytes);

// Turns encoded bytes into one picture. Returning null or throwing fails the image.
using ImageDecoder =
    std::function<std::shared_ptr<const Bitmap>(const std::vector<std::uint8_t>& bytes)>;
// Installs a decoder in place of the coders (tests, or an app with a decoder of its own) and
// returns the previous one; an empty one restores the coders.
ImageDecoder setImageDecoder(ImageDecoder decoder);

// The first picture of the bytes, by the installed decoder or decodeImage; fails rather than
// throws.
runtime::Future<std::shared_ptr<const Bitmap>> decodeImageBytes(
    const std::vector<std::uint8_t>& bytes);

struct FrameInfo {
  std::shared_ptr<const Bitmap> image;
  // How long the frame shows (after playedFrameDuration); zero for a still image.
  runtime::Duration duration{0};
};

// The frames of one encoded image.
class Codec {
 public:
  virtual ~Codec() = default;
  // 1 for a still image.
  virtual int frameCount() const = 0;
  // How often the animation repeats after it has played once: 0 plays it once, -1 without end.
  virtual int repetitionCount() const = 0;
  // The next frame; after the last one the first again. Fails for a frame that cannot be made.
  virtual runtime::Future<FrameInfo> getNextFrame() = 0;
};
using CodecPtr = std::shared_ptr<Codec>;

// A codec of the bytes at the image's own size. Fails as decodeImage throws, before any frame is
// decoded; a decoder installed with setImageDecoder (image_provider.hpp) makes a one-frame
// codec of its picture instead.
runtime::Future<CodecPtr> instantiateImageCodec(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes);

// A codec of one picture at hand.
CodecPtr singleFrameCodec(std::shared_ptr<const Bitmap> image);

}  // namespace ui
