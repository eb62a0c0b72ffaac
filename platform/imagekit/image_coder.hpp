#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/row_sink.hpp"

namespace imagekit {

class FrameReader;

// 64 megapixels: 256 MiB of decoded RGBA.
inline constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t{64} * 1024 * 1024;
// The highest cap that can be set.
inline constexpr std::uint64_t kMaxPixelsCeiling = std::uint64_t{1} << 36;
// A decode whose options set no memory ceiling may take this much for each pixel of its pixel cap
// (a full decode at the cap, 4 bytes a pixel, and beside it the most any format needs to read it:
// a progressive JPEG keeps up to 6 bytes of coefficients a pixel), and this much more for the
// libraries' own buffers, whatever the picture's size.
inline constexpr std::uint64_t kDefaultBytesPerCapPixel = 12;
inline constexpr std::uint64_t kDefaultMemoryAllowance = std::uint64_t{4} << 20;
// Longer animations are refused: each frame costs bookkeeping beyond its pixels.
inline constexpr std::uint32_t kDefaultMaxFrames = 10000;

struct DecodeOptions {
  // The most pixels a decode may produce, summed over all frames; checked against the sizes the
  // data declares before any pixel memory is taken. Unset: the manager's cap (kDefaultMaxPixels
  // for a coder used on its own). Clamped to 1 ... kMaxPixelsCeiling.
  std::optional<std::uint64_t> maxPixels = std::nullopt;
  // The most frames an animation may have.
  std::uint32_t maxFrames = kDefaultMaxFrames;
  // Decode only the first frame of an animation.
  bool firstFrameOnly = false;
  // Turn the pixels as the data's orientation tag says (the decoded image is then up).
  bool applyOrientation = true;
  // For thumbnails: a coder that can decode at a reduced scale (JPEG) may give a smaller image
  // whose longer side is still at least this; others ignore it. The pixel cap applies to what
  // is decoded. Unset: full size.
  std::optional<std::uint32_t> maxPixelSize = std::nullopt;
  // The most memory, in bytes, a decode may take at once: its result and what it holds while it
  // reads (rows, strips, planes, coefficients, the library's own buffers), as the data's header
  // declares them. Checked before any of it is taken; a header that claims more (a lie, or a
  // picture too large for the caller) fails with ImageError (tooLarge). Unset:
  // kDefaultBytesPerCapPixel for each pixel of the pixel cap and kDefaultMemoryAllowance.
  std::optional<std::uint64_t> maxMemory = std::nullopt;
};

struct EncodeOptions {
  // 0 (smallest) to 1 (best) for lossy formats; ignored by lossless ones.
  double compressionQuality = 1.0;
};

// Decodes and encodes one family of formats. Coders hold no per-call state: one instance may be
// used from several threads at once.
class ImageCoder {
 public:
  virtual ~ImageCoder() = default;

  virtual std::string_view name() const = 0;
  // Whether the data looks like this coder's format (by signature only).
  virtual bool canDecode(ByteView data) const = 0;
  // Throws ImageError for data that does not give an image.
  virtual Image decode(ByteView data, const DecodeOptions& options) const = 0;
  // The first frame brought to the box: the pixels of downsampledToBox over the first frame of
  // decode (options.maxPixelSize and firstFrameOnly are set here). The rows of readRows at the
  // reduced scale decodeSizeHintFor(box) lets a coder take go through a RowDownsampler as they
  // come, so a coder that reads rows, strips or bands never holds the full size. The pixel cap
  // applies to what is held; the memory ceiling to all of it. Errors as decode.
  virtual Image decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const;
  // The first frame's rows, as stored, to the sink (see RowSink), at the reduced scale
  // options.maxPixelSize lets the coder take, as decode would make it; the rows are not turned
  // (the layout says how they are to be). The default decodes the whole frame, then hands its
  // rows over; coders that read rows, strips, tiles or bands hand them over as they read, so
  // what they hold is that and what the sink holds. Errors as decode; an exception of the
  // sink's comes through.
  virtual void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const;
  // The frames one at a time (see FrameReader), with the same errors as decode for data that
  // gives no first frame. The reader keeps the data. The default decodes the whole image here;
  // coders of animations read lazily. firstFrameOnly gives a one-frame reader.
  virtual std::unique_ptr<FrameReader> readFrames(
      std::shared_ptr<const std::vector<std::uint8_t>> data, const DecodeOptions& options) const;

  virtual bool canEncode(ImageFormat format) const;
  // Throws ImageError (unsupported) unless canEncode(format), runtime::ArgumentError for a
  // quality that is not a number.
  virtual std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                           const EncodeOptions& options) const;
};

}  // namespace imagekit
