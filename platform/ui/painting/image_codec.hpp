#pragma once
// Decoding encoded image bytes (PNG, JPEG, GIF, WebP) into toolkit bitmaps with the toolkit's
// image coders: a single picture (decodeImage), or a codec that hands out the frames of an
// animation one at a time, decoding each only when it is asked for. Either may decode at a size
// below the picture's own, chosen from it: a picture drawn in a small box costs the pixels of
// the box, not those of the file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// The size to decode a picture at, in pixels: the picture is brought inside it with its aspect
// kept. A side left unset does not bound it; with both unset the picture keeps its own size, as
// it does when it already fits: pictures are made smaller, never larger.
struct TargetImageSize {
  std::optional<int> width = {};
  std::optional<int> height = {};
};
// Chooses the size to decode at from the picture's own size (upright, as it is shown).
using TargetImageSizeCallback =
    std::function<TargetImageSize(int intrinsicWidth, int intrinsicHeight)>;

// The image the bytes hold; an animation gives its first frame. Throws imagekit::ImageError (a
// runtime::FormatException) for bytes that are not a supported image, are cut short, or declare
// more pixels than the coders' cap (imagekit::kDefaultMaxPixels), which is checked against the
// declared size before any pixel memory is taken. With getTargetSize, a picture larger than the
// size it asks for is decoded to that size (its aspect kept; JPEG at a reduced scale, PNG row by
// row, so the full size is never held), and a smaller one exactly as without it.
std::shared_ptr<const Bitmap> decodeImage(std::span<const std::uint8_t> bytes,
                                          const TargetImageSizeCallback& getTargetSize = {});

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
  // The picture's own width: wider than the frames when they are decoded smaller; 0 when it is
  // the frames' width.
  virtual int intrinsicWidth() const { return 0; }
};
using CodecPtr = std::shared_ptr<Codec>;

// A codec of the bytes at the image's own size. Fails as decodeImage throws, before any frame is
// decoded; a decoder installed with setImageDecoder (image_provider.hpp) makes a one-frame
// codec of its picture instead, at once, on the calling thread.
runtime::Future<CodecPtr> instantiateImageCodec(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes);
// A codec of the bytes at the size getTargetSize chooses (as decodeImage), which is asked on the
// calling thread. A still picture is decoded to it on a background worker, as memory allows
// (image_decode_budget.hpp), with the pixels decodeImage gives; the future completes on the
// calling loop once it is done. The frames of an animation are each brought to it as they are
// read. An empty callback decodes at the picture's own size.
runtime::Future<CodecPtr> instantiateImageCodecWithSize(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes,
    const TargetImageSizeCallback& getTargetSize);

// A codec of one picture at hand.
CodecPtr singleFrameCodec(std::shared_ptr<const Bitmap> image);

}  // namespace ui
