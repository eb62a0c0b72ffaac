/*
 * Decodes, row-reads, frame-reads and encodes WebP pictures through libwebp. Decoding starts from
 * the header features, which choose between the still path and the animation path and supply the
 * sizes for the pixel and memory checks made before the large buffers are allocated. Stills go
 * through one routine that writes straight into a bitmap, either scaled or as a band of rows.
 * Animations go through libwebp's animation decoder, whose canvas is copied out after each frame,
 * either all at once or one frame per call. Failures come out as exceptions, except in the
 * declared-size query, which returns nothing.
 */
#include "platform/imagekit/webp_coder.hpp"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/frame_reader.hpp"

namespace imagekit {
namespace {

// Lets unique_ptr own the decoder, so that a throw halfway through an animation still releases it
// and its canvas.
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// Encoder output is allocated by libwebp and has to go back through WebPFree, not delete.
struct WebPBufferDeleter {
  void operator()(std::uint8_t* buffer) const { WebPFree(buffer); }
};

// Turns a libwebp status into an exception and never returns. Truncated data keeps its own kind,
// so a caller can tell it from malformed data, and lack of memory becomes bad_alloc because it
// says nothing about the picture. Every other status, VP8_STATUS_OK included, would be reported as
// malformed, so call it only after a failure.
[[noreturn]] void fail(VP8StatusCode status) {
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) {
    throw ImageError(ImageError::Kind::truncated, "WebP data is truncated");
  }
  if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();
  throw ImageError(ImageError::Kind::malformed, "WebP data is malformed (status " +
                                                    std::to_string(static_cast<int>(status)) + ")");
}

// Decodes the frames into a list, each a full copy of the canvas after that frame was composed.
// Frames keep the canvas size: maxPixelSize is not applied here. The caller checks the canvas size
// first, because WebPAnimDecoderNew allocates it. Unlike WebPFrameReader, a frame that fails to
// decode fails the whole picture.
Image decodeAnimation(ByteView data, const WebPBitstreamFeatures& features,
                      const DecodeOptions& options) {
  WebPAnimDecoderOptions decoderOptions;
  if (!WebPAnimDecoderOptionsInit(&decoderOptions)) throw std::bad_alloc();
  decoderOptions.color_mode = MODE_RGBA;
  decoderOptions.use_threads = 0;
  // Only a view of the bytes: libwebp keeps reading them while the decoder lives, so data must
  // outlast it.
  const WebPData input{data.data(), data.size()};
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
      WebPAnimDecoderNew(&input, &decoderOptions));
  if (!decoder) throw ImageError(ImageError::Kind::malformed, "WebP animation is malformed");
  WebPAnimInfo info{};
  // The size check was made on the features, and the bitmaps below take their size from them too.
  // A canvas of another size would make the copy read the wrong number of bytes.
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      info.canvas_width != static_cast<std::uint32_t>(features.width) ||
      info.canvas_height != static_cast<std::uint32_t>(features.height) || info.frame_count == 0) {
    throw ImageError(ImageError::Kind::malformed, "WebP animation is malformed");
  }
  const std::uint32_t frameCount = options.firstFrameOnly ? 1 : info.frame_count;
  detail::checkFrames("WebP", frameCount, options);
  // Checked again, now with the frame count, because every decoded frame stays in memory at full
  // canvas size.
  detail::checkPixels("WebP", info.canvas_width, info.canvas_height, frameCount,
                      detail::pixelCap(options));

  std::vector<ImageFrame> frames;
  frames.reserve(frameCount);
  int previousTimestamp = 0;
  // The header's count is an upper bound: the loop also stops when the decoder runs out of frames,
  // and the shorter list is accepted unless it is empty.
  while (frames.size() < frameCount && WebPAnimDecoderHasMoreFrames(decoder.get())) {
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
      throw ImageError(ImageError::Kind::malformed, "WebP animation frame is malformed");
    }
    // The canvas belongs to the decoder and is drawn over by the next call, so each frame needs
    // its own copy.
    Bitmap bitmap(features.width, features.height);
    std::memcpy(bitmap.pixels().data(), canvas, bitmap.pixels().size());
    // libwebp gives the time at which a frame ends, counted from the start of the animation, so
    // the duration is the difference from the previous end. Timestamps 100 and 250 give 100 ms and
    // 150 ms.
    const double duration = static_cast<double>(timestamp) - previousTimestamp;
    previousTimestamp = timestamp;
    frames.push_back({std::move(bitmap), detail::milliseconds(duration)});
  }
  if (frames.empty()) throw ImageError(ImageError::Kind::malformed, "WebP animation has no frame");
  // Zero means loop forever in WebP. A count above 65535 is treated the same way, which also keeps
  // the cast to int in range.
  const int loopCount = info.loop_count > 0xffff ? 0 : static_cast<int>(info.loop_count);
  Image image(ImageFormat::webP, std::move(frames), loopCount);
  // Taken from the header, not from the pixels: the bitmap is RGBA whether or not the file has
  // alpha.
  image.setHasAlphaChannel(features.has_alpha != 0);
  return image;
}

// Reads the header only. Negative sizes are refused here, so the casts to unsigned types in the
// rest of the code cannot turn them into huge values.
WebPBitstreamFeatures featuresOf(ByteView data) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  if (status != VP8_STATUS_OK) fail(status);
  if (features.width < 0 || features.height < 0) fail(VP8_STATUS_BITSTREAM_ERROR);
  return features;
}

WebPBitstreamFeatures checkedFeatures(ByteView data, const DecodeOptions& options) {
  const WebPBitstreamFeatures features = featuresOf(data);
  detail::checkPixels("WebP", static_cast<std::uint64_t>(features.width),
                      static_cast<std::uint64_t>(features.height), 1, detail::pixelCap(options));
  return features;
}

// What libwebp holds while it decodes a still picture of these features, besides the output: a
// lossless picture whole (as ARGB words) with its caches; a lossy one a few rows of
// macroblocks, and its alpha plane whole (twice when the plane is itself compressed).
std::uint64_t libwebpMemory(const WebPBitstreamFeatures& features) {
  const auto width = static_cast<std::uint64_t>(features.width);
  const auto height = static_cast<std::uint64_t>(features.height);
  // Format 1 is lossy. Anything else, mixed or undefined included, is counted at the lossless
  // rate. For 1000 by 500 pixels that is 2,000,000 + 128,000 bytes; a lossy picture counts 64,000,
  // or 1,064,000 with alpha.
  if (features.format != 1) {
    return detail::sum(detail::product(width, height, 4), detail::product(width, 4 * 16 * 2));
  }
  std::uint64_t bytes = detail::product(width, 64);
  if (features.has_alpha) bytes = detail::sum(bytes, detail::product(width, height, 2));
  return bytes;
}

// The size a reduced-scale decode gives: the longer side brought to the size asked for, the
// other in proportion (rounded up); the picture's own size when it is not larger.
std::pair<int, int> scaledSize(const WebPBitstreamFeatures& features,
                               const DecodeOptions& options) {
  const auto width = static_cast<std::uint64_t>(features.width);
  const auto height = static_cast<std::uint64_t>(features.height);
  const std::uint64_t longer = std::max(width, height);
  // No limit, a limit of zero and a picture already small enough all give the size unchanged,
  // which the callers take to mean that no scaling is needed.
  if (!options.maxPixelSize || *options.maxPixelSize == 0 || longer <= *options.maxPixelSize) {
    return {features.width, features.height};
  }
  const std::uint64_t side = *options.maxPixelSize;
  // Adding longer - 1 before dividing rounds up. A 1000 by 333 picture limited to 100 becomes 100
  // by 34, since 34299 / 1000 is 34. The longer side comes out as exactly the limit.
  return {static_cast<int>(std::max<std::uint64_t>(1, (width * side + longer - 1) / longer)),
          static_cast<int>(std::max<std::uint64_t>(1, (height * side + longer - 1) / longer))};
}

// Decodes the still picture into the bitmap: scaled to its size, or the rows [top, top + the
// bitmap's height) of the full size.
enum class Still { scaled, band };
// The bitmap's size selects the work. In band mode it must have the picture's full width, and top
// must be even, because libwebp moves an odd crop position of a lossy picture up to the even row
// above. A band as high as the picture is decoded without cropping, and top is then not used.
void decodeStill(ByteView data, const WebPBitstreamFeatures& features, Bitmap& bitmap, Still still,
                 int top = 0) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw std::bad_alloc();
  if (still == Still::scaled) {
    if (bitmap.width() != features.width || bitmap.height() != features.height) {
      config.options.use_scaling = 1;
      config.options.scaled_width = bitmap.width();
      config.options.scaled_height = bitmap.height();
    }
  } else if (bitmap.height() != features.height) {
    config.options.use_cropping = 1;
    config.options.crop_left = 0;
    config.options.crop_top = top;
    config.options.crop_width = bitmap.width();
    config.options.crop_height = bitmap.height();
  }
  config.output.colorspace = MODE_RGBA;
  // libwebp writes directly into the bitmap, so no second full-size buffer is needed; stride and
  // size tell it the limits of that memory.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = bitmap.pixels().data();
  config.output.u.RGBA.stride = static_cast<int>(bitmap.stride());
  config.output.u.RGBA.size = bitmap.pixels().size();
  const VP8StatusCode decoded = WebPDecode(data.data(), data.size(), &config);
  WebPFreeDecBuffer(&config.output);  // releases nothing of ours: the memory is external
  if (decoded != VP8_STATUS_OK) fail(decoded);
}

// Rows of a full-size read are decoded in bands of about this many bytes: each band decodes the
// picture from its top again, so fewer, larger bands cost less time.
constexpr std::uint64_t kBandBytes = 16u * 1024u * 1024u;
// Rows decoded above and below a band and dropped: libwebp's upsampling of the colour at a
// band's edge needs its neighbours to give the rows of a whole decode.
constexpr int kBandMargin = 2;

// libwebp's animation decoder keeps one canvas and composes each frame on it; the reader copies
// the canvas out frame by frame.
class WebPFrameReader final : public FrameReader {
 public:
  // Opens the decoder on the shared bytes, with the same canvas check as decodeAnimation. No frame
  // is decoded yet. With firstFrameOnly the count is 1, so each nextFrame call returns the first
  // frame again.
  WebPFrameReader(std::shared_ptr<const std::vector<std::uint8_t>> data,
                  const WebPBitstreamFeatures& features, const DecodeOptions& options)
      : data_(std::move(data)), width_(features.width), height_(features.height) {
    WebPAnimDecoderOptions decoderOptions;
    if (!WebPAnimDecoderOptionsInit(&decoderOptions)) throw std::bad_alloc();
    decoderOptions.color_mode = MODE_RGBA;
    decoderOptions.use_threads = 0;
    const WebPData input{data_->data(), data_->size()};
    decoder_.reset(WebPAnimDecoderNew(&input, &decoderOptions));
    if (!decoder_) throw ImageError(ImageError::Kind::malformed, "WebP animation is malformed");
    WebPAnimInfo info{};
    if (!WebPAnimDecoderGetInfo(decoder_.get(), &info) ||
        info.canvas_width != static_cast<std::uint32_t>(width_) ||
        info.canvas_height != static_cast<std::uint32_t>(height_) || info.frame_count == 0) {
      throw ImageError(ImageError::Kind::malformed, "WebP animation is malformed");
    }
    frameCount_ = options.firstFrameOnly ? 1 : info.frame_count;
    detail::checkFrames("WebP", frameCount_, options);
    loopCount_ = info.loop_count > 0xffff ? 0 : static_cast<int>(info.loop_count);
  }

  ImageFormat format() const override { return ImageFormat::webP; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  // Starts as the header's count and can drop during nextFrame, when the data turns out to hold
  // fewer usable frames.
  std::size_t frameCount() const override { return frameCount_; }
  int loopCount() const override { return loopCount_; }

  // Returns the next frame and, after the last one, starts again from the first. Frames build on
  // the canvas left by earlier ones, so they can only be read in order.
  ImageFrame nextFrame() override {
    if (next_ > 0 && next_ < frameCount_ && !WebPAnimDecoderHasMoreFrames(decoder_.get())) {
      frameCount_ = next_;  // fewer frames than the header said
    }
    if (next_ >= frameCount_) restart();
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder_.get(), &canvas, &timestamp)) {
      // With no good frame before it there is nothing to loop, so this throws. It also ends the
      // recursion below: the repeated call restarts at frame 0, and a failure there lands here.
      if (next_ == 0) {
        throw ImageError(ImageError::Kind::malformed, "WebP animation frame is malformed");
      }
      // A broken frame ends the animation: the frames before it loop.
      frameCount_ = next_;
      return nextFrame();
    }
    Bitmap bitmap(width_, height_);
    std::memcpy(bitmap.pixels().data(), canvas, bitmap.pixels().size());
    const double duration = static_cast<double>(timestamp) - previousTimestamp_;
    previousTimestamp_ = timestamp;
    ++next_;
    return {std::move(bitmap), detail::milliseconds(duration)};
  }

 private:
  // Timestamps count from zero again after a reset, so the previous one must be cleared as well.
  // Otherwise a first frame ending at 100 after a last one ending at 300 would get a duration of
  // -200.
  void restart() {
    WebPAnimDecoderReset(decoder_.get());
    next_ = 0;
    previousTimestamp_ = 0;
  }

  // Declared before the decoder, so it is set up first and destroyed last: the decoder points into
  // these bytes.
  std::shared_ptr<const std::vector<std::uint8_t>> data_;  // read by the decoder
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder_;
  int width_;
  int height_;
  std::size_t frameCount_ = 0;
  int loopCount_ = 0;
  std::size_t next_ = 0;
  int previousTimestamp_ = 0;
};

}  // namespace

// Reads the size from the header without decoding or checking it against any limit. Being
// noexcept, it reports every failure, truncated data included, as nullopt instead of going through
// fail.
std::optional<ImageSize> webPDeclaredSize(ByteView data) noexcept {
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  return ImageSize{features.width, features.height, features.has_animation != 0};
}

bool WebPCoder::canDecode(ByteView data) const { return detectFormat(data) == ImageFormat::webP; }

Image WebPCoder::decode(ByteView data, const DecodeOptions& options) const {
  const WebPBitstreamFeatures features = featuresOf(data);
  if (features.has_animation) {
    // The animation decoder allocates its canvas when it is created, so the canvas is checked
    // before that, as a single frame.
    detail::checkPixels("WebP", static_cast<std::uint64_t>(features.width),
                        static_cast<std::uint64_t>(features.height), 1, detail::pixelCap(options));
    return decodeAnimation(data, features, options);
  }
  // A still picture may be decoded scaled by libwebp: the cap is the result's.
  detail::checkPixels("WebP", static_cast<std::uint64_t>(features.width),
                      static_cast<std::uint64_t>(features.height), 1, kMaxPixelsCeiling);
  const auto [width, height] = scaledSize(features, options);
  detail::checkPixels("WebP", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                      1, detail::pixelCap(options));
  // Source and result are held at the same time. The libwebp part is counted from the full source
  // size, so a small result does not make a large lossless source cheap.
  detail::checkMemory(
      "WebP", static_cast<std::uint64_t>(features.width),
      static_cast<std::uint64_t>(features.height),
      detail::sum(libwebpMemory(features), detail::product(static_cast<std::uint64_t>(width),
                                                           static_cast<std::uint64_t>(height), 4)),
      options);
  Bitmap bitmap(width, height);
  decodeStill(data, features, bitmap, Still::scaled);
  Image image(ImageFormat::webP, std::move(bitmap));
  image.setHasAlphaChannel(features.has_alpha != 0);
  return image;
}

// Sends a still picture to the sink from top to bottom. The pixel cap from the options is not
// applied here: the source is held to the fixed ceiling and the buffers to the memory check.
// Animations are left to the base class.
void WebPCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  const WebPBitstreamFeatures features = featuresOf(data);
  if (features.has_animation) {
    ImageCoder::readRows(data, options, sink);
    return;
  }
  const auto sourceWidth = static_cast<std::uint64_t>(features.width);
  const auto sourceHeight = static_cast<std::uint64_t>(features.height);
  detail::checkPixels("WebP", sourceWidth, sourceHeight, 1, kMaxPixelsCeiling);
  const auto [width, height] = scaledSize(features, options);
  const RowLayout layout{ImageFormat::webP, width, height, features.has_alpha != 0,
                         ImageOrientation::up};
  // Scaled, the picture is decoded at its small size; at full size, in bands.
  const bool scaled = width != features.width || height != features.height;
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 4;
  const int bandRows = scaled ? height
                              : static_cast<int>(std::clamp<std::uint64_t>(
                                    kBandBytes / rowBytes, 16, static_cast<std::uint64_t>(height)));
  // The extra row is for rounding the band's start down to even. With bands of 1397 rows, the
  // second starts at 1395 after the margin, then 1394, and ends at 2796: 1402 rows, which is 1397
  // + 4 + 1.
  const int bufferRows = scaled ? height : std::min(height, bandRows + 2 * kBandMargin + 1);
  detail::checkMemory(
      "WebP", sourceWidth, sourceHeight,
      detail::sum(detail::sum(libwebpMemory(features), detail::product(rowBytes, bufferRows)),
                  sink.memoryFor(layout)),
      options);
  // Called after the checks, so a picture they refuse never reaches the sink. Damaged data can
  // still throw later, when some rows have already been delivered.
  sink.begin(layout);
  if (scaled) {
    Bitmap bitmap(width, height);
    decodeStill(data, features, bitmap, Still::scaled);
    for (int y = 0; y < height; ++y) sink.addRow(bitmap.row(y));
    return;
  }
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    // Even, so the band starts on a row of colour samples.
    const int first = std::max(0, top - kBandMargin) & ~1;
    const int last = std::min(height, top + rows + kBandMargin);
    Bitmap band(width, last - first);
    decodeStill(data, features, band, Still::band, first);
    // Only the band's own rows are passed on. The margin rows are skipped by indexing from first,
    // so each row reaches the sink once.
    for (int y = top; y < top + rows; ++y) sink.addRow(band.row(y - first));
  }
}

// The reader shares ownership of the bytes, so the caller may drop its own pointer while frames
// are still being read. Still pictures go to the base class.
std::unique_ptr<FrameReader> WebPCoder::readFrames(
    std::shared_ptr<const std::vector<std::uint8_t>> data, const DecodeOptions& options) const {
  if (!data) throw runtime::ArgumentError("no image data");
  // The canvas is checked before libwebp's animation decoder allocates it.
  const WebPBitstreamFeatures features = checkedFeatures(*data, options);
  if (!features.has_animation) return ImageCoder::readFrames(std::move(data), options);
  return std::make_unique<WebPFrameReader>(std::move(data), features, options);
}

std::vector<std::uint8_t> WebPCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                            const EncodeOptions& options) const {
  if (format != ImageFormat::webP) return ImageCoder::encode(bitmap, format, options);
  const double quality = detail::checkedQuality(options.compressionQuality);
  // Larger sides do not fit the format; checking first gives a clearer error than the encoder's
  // bare zero size.
  if (bitmap.width() > WEBP_MAX_DIMENSION || bitmap.height() > WEBP_MAX_DIMENSION) {
    throw ImageError(ImageError::Kind::encodeFailed, "bitmap is too large for WebP");
  }
  std::uint8_t* output = nullptr;
  const int stride = static_cast<int>(bitmap.stride());
  const std::size_t size =
      quality >= 1.0 ? WebPEncodeLosslessRGBA(bitmap.pixels().data(), bitmap.width(),
                                              bitmap.height(), stride, &output)
                     : WebPEncodeRGBA(bitmap.pixels().data(), bitmap.width(), bitmap.height(),
                                      stride, static_cast<float>(quality * 100), &output);
  // Takes ownership before the result is checked, so the buffer is released on a throw, including
  // one from allocating the returned vector.
  std::unique_ptr<std::uint8_t, WebPBufferDeleter> owned(output);
  if (size == 0 || !output)
    throw ImageError(ImageError::Kind::encodeFailed, "WebP encoding failed");
  return std::vector<std::uint8_t>(output, output + size);
}

}  // namespace imagekit
