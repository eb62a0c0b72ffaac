/*
 * Reads AVIF data into whole RGBA frames or a stream of rows, and writes bitmaps as AVIF, through
 * libavif. Both ways of reading parse the container first, check the declared size and the memory
 * needed, and only then decode pixels. The decoder steps from frame to frame and reuses its image,
 * so each frame is converted before the next is asked for. Owning wrappers release libavif's
 * objects when an error is thrown midway.
 */
#include "platform/imagekit/avif_coder.hpp"

#include <avif/avif.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/imagekit/coder_support.hpp"

namespace imagekit {
// Named, so that its helpers stay apart from the other coders' when sources are built together.
namespace avif_detail {
namespace {

struct DecoderDeleter {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};
struct EncoderDeleter {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
struct ImageDeleter {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};
// Owns the buffer that the encoder allocates, so it is freed on a throw as well as on a normal
// return.
struct RWData {
  avifRWData data = AVIF_DATA_EMPTY;
  ~RWData() { avifRWDataFree(&data); }
};

// Call only with a result other than OK. Truncated data gets a kind of its own, so callers can
// tell it from broken data. The diagnostics belong to the decoder, so their text is copied into
// the message before unwinding destroys it.
[[noreturn]] void fail(avifResult result, const avifDiagnostics& diagnostics) {
  if (result == AVIF_RESULT_TRUNCATED_DATA) {
    throw ImageError(ImageError::Kind::truncated, "AVIF data is truncated");
  }
  if (result == AVIF_RESULT_OUT_OF_MEMORY) throw std::bad_alloc();
  std::string message = std::string("AVIF data is malformed: ") + avifResultToString(result);
  if (diagnostics.error[0] != '\0') message += std::string(" (") + diagnostics.error + ")";
  throw ImageError(ImageError::Kind::malformed, message);
}

// Saturates instead of wrapping: 4294967296 becomes 4294967295, where a plain cast would give 0.
std::uint32_t clampedLimit(std::uint64_t pixels) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(pixels, std::numeric_limits<std::uint32_t>::max()));
}

// What libavif and the AV1 decoder hold of a picture they decode, in copies of its planes.
constexpr std::uint64_t kDecodeCopies = 3;
// Rows converted to RGBA at a time, and those converted beside them and dropped: the upsampling
// of the colour at a band's edge needs its neighbours to give the rows of a whole conversion.
constexpr std::uint32_t kBandRows = 64;
constexpr std::uint32_t kBandMargin = 2;

// Bytes of one decoded picture's planes; samples deeper than 8 bits take two bytes. For 100 x 100
// at 8 bits in 4:2:0 with alpha: 10000 luma + 5000 chroma + 10000 alpha = 25000. Formats outside
// the three cases, such as monochrome, count no chroma.
std::uint64_t planeBytes(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                         avifPixelFormat format, bool alpha) {
  const std::uint64_t luma = detail::product(width, height, depth > 8 ? 2 : 1);
  std::uint64_t chroma = 0;
  switch (format) {
    case AVIF_PIXEL_FORMAT_YUV444:
      chroma = detail::product(luma, 2);
      break;
    case AVIF_PIXEL_FORMAT_YUV422:
      chroma = luma;
      break;
    case AVIF_PIXEL_FORMAT_YUV420:
      chroma = luma / 2;
      break;
    default:
      break;
  }
  return detail::sum(detail::sum(luma, chroma), alpha ? luma : 0);
}

using Decoder = std::unique_ptr<avifDecoder, DecoderDeleter>;

// A decoder over the data, its container parsed (no pixel decoded yet).
Decoder parsed(ByteView data, std::uint64_t pixelLimit) {
  Decoder decoder(avifDecoderCreate());
  if (!decoder) throw std::bad_alloc();
  decoder->maxThreads = 1;
  decoder->ignoreExif = AVIF_TRUE;
  decoder->ignoreXMP = AVIF_TRUE;
  // libavif checks the declared size while parsing and hands the limit to the AV1 decoder, which
  // checks each frame's own size before allocating it.
  decoder->imageSizeLimit =
      clampedLimit(std::min<std::uint64_t>(pixelLimit, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
  // libavif reads from these bytes without copying them, so `data` must outlive the returned
  // decoder.
  avifResult result = avifDecoderSetIOMemory(decoder.get(), data.data(), data.size());
  if (result != AVIF_RESULT_OK) fail(result, decoder->diag);
  result = avifDecoderParse(decoder.get());
  // An oversized image arrives under the same result code as other parse failures, so only the
  // diagnostic text tells them apart. This depends on libavif's wording: without "too large" in
  // it, the error would be reported as malformed.
  if (result == AVIF_RESULT_BMFF_PARSE_FAILED &&
      std::string_view(decoder->diag.error).find("too large") != std::string_view::npos) {
    throw ImageError(ImageError::Kind::tooLarge, "AVIF image exceeds the pixel cap of " +
                                                     std::to_string(pixelLimit) + " (" +
                                                     decoder->diag.error + ")");
  }
  if (result != AVIF_RESULT_OK) fail(result, decoder->diag);
  // Callers go on to decode a first frame, so a container without one is refused here.
  if (decoder->imageCount < 1) fail(AVIF_RESULT_NO_CONTENT, decoder->diag);
  return decoder;
}

}  // namespace
}  // namespace avif_detail

bool AvifCoder::canDecode(ByteView data) const { return detectFormat(data) == ImageFormat::avif; }

// libavif can be built with decoders only; the codec name is then null and encoding is not
// offered.
bool AvifCoder::canEncode(ImageFormat format) const {
  return format == ImageFormat::avif &&
         avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) != nullptr;
}

Image AvifCoder::decode(ByteView data, const DecodeOptions& options) const {
  using namespace avif_detail;
  const std::uint64_t cap = detail::pixelCap(options);
  const Decoder decoder = parsed(data, cap);
  const std::uint32_t width = decoder->image->width;
  const std::uint32_t height = decoder->image->height;
  detail::checkPixels("AVIF", width, height, 1, cap);
  const std::uint32_t frameCount =
      options.firstFrameOnly ? 1 : static_cast<std::uint32_t>(decoder->imageCount);
  detail::checkFrames("AVIF", frameCount, options);
  // Repeats the size check with the frame count included, since decode keeps every requested frame
  // in memory at once.
  detail::checkPixels("AVIF", width, height, frameCount, cap);
  // Counts the decoder's planes once, as they are reused, but the RGBA output per frame. For two
  // 100 x 100 frames in 8-bit 4:2:0 without alpha: 3 x 15000 + 2 x 40000 = 125000 bytes.
  detail::checkMemory(
      "AVIF", width, height,
      detail::sum(detail::product(planeBytes(width, height, decoder->image->depth,
                                             decoder->image->yuvFormat, decoder->alphaPresent),
                                  kDecodeCopies),
                  detail::product(width, height, std::uint64_t{frameCount} * 4)),
      options);
  avifResult result = AVIF_RESULT_OK;

  std::vector<ImageFrame> frames;
  frames.reserve(frameCount);
  while (frames.size() < frameCount) {
    result = avifDecoderNextImage(decoder.get());
    if (result != AVIF_RESULT_OK) fail(result, decoder->diag);
    // The bitmap is sized from the container's dimensions while the conversion takes its size from
    // the decoded image. A larger frame would be written past the end of the bitmap.
    if (decoder->image->width != width || decoder->image->height != height) {
      fail(AVIF_RESULT_ISPE_SIZE_MISMATCH, decoder->diag);
    }
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    avifRGBImage rgb;
    // Takes the size and depth from the image, so the fields below must be set after it. A depth
    // of 8 makes deeper pictures come out as 8-bit too.
    avifRGBImageSetDefaults(&rgb, decoder->image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = bitmap.pixels().data();
    rgb.rowBytes = static_cast<std::uint32_t>(bitmap.stride());
    result = avifImageYUVToRGB(decoder->image, &rgb);
    if (result != AVIF_RESULT_OK) fail(result, decoder->diag);
    // libavif gives seconds: 0.04 becomes 40 milliseconds. The test is on the file's image count,
    // so a sequence's first frame keeps its duration even when it is the only one asked for.
    const std::chrono::microseconds duration =
        decoder->imageCount > 1 ? detail::milliseconds(decoder->imageTiming.duration * 1000)
                                : std::chrono::microseconds{0};
    frames.push_back({std::move(bitmap), duration});
  }
  return Image(ImageFormat::avif, std::move(frames));
}

void AvifCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  using namespace avif_detail;
  // Parses under libavif's own default limit rather than the caller's pixel cap, as no whole RGBA
  // picture is built here; `options` count in the memory check below.
  const Decoder decoder = parsed(data, AVIF_DEFAULT_IMAGE_SIZE_LIMIT);
  const std::uint32_t width = decoder->image->width;
  const std::uint32_t height = decoder->image->height;
  detail::checkPixels("AVIF", width, height, 1, kMaxPixelsCeiling);
  const RowLayout layout{ImageFormat::avif, static_cast<int>(width), static_cast<int>(height),
                         decoder->alphaPresent != 0, ImageOrientation::up};
  // At most 69 rows: 64 delivered, 2 of margin on each side and 1 spare for rounding the first row
  // down to even. A picture of 40 rows needs just 40.
  const std::uint32_t bufferRows = std::min(height, kBandRows + 2 * kBandMargin + 1);
  detail::checkMemory(
      "AVIF", width, height,
      detail::sum(detail::product(planeBytes(width, height, decoder->image->depth,
                                             decoder->image->yuvFormat, decoder->alphaPresent),
                                  kDecodeCopies),
                  detail::sum(detail::product(width, bufferRows, 4), sink.memoryFor(layout))),
      options);
  const avifResult result = avifDecoderNextImage(decoder.get());
  if (result != AVIF_RESULT_OK) fail(result, decoder->diag);
  const avifImage* image = decoder->image;
  if (image->width != width || image->height != height) {
    fail(AVIF_RESULT_ISPE_SIZE_MISMATCH, decoder->diag);
  }
  // Comes after the decode and the size check, so a sink is not started for a picture that fails
  // either. A conversion can still fail later, when some rows have been delivered.
  sink.begin(layout);
  std::vector<std::uint8_t> band(std::size_t{width} * bufferRows * 4);
  for (std::uint32_t top = 0; top < height; top += kBandRows) {
    // For a height of 100, the first band converts rows 0 to 65 and delivers 0 to 63; the second
    // converts 62 to 99 and delivers 64 to 99, so row 64 is found at row 2 of the buffer.
    const std::uint32_t rows = std::min(kBandRows, height - top);
    // Even, so the band starts on a row of colour samples.
    const std::uint32_t first = (top >= kBandMargin ? top - kBandMargin : 0) & ~1u;
    const std::uint32_t last = std::min(height, top + rows + kBandMargin);
    // The view borrows the decoded planes instead of copying them, so `image` must stay alive and
    // unchanged while the view is used.
    std::unique_ptr<avifImage, ImageDeleter> view(avifImageCreateEmpty());
    if (!view) throw std::bad_alloc();
    const avifCropRect rect{0, first, width, last - first};
    if (avifImageSetViewRect(view.get(), image, &rect) != AVIF_RESULT_OK) {
      fail(AVIF_RESULT_INVALID_ARGUMENT, decoder->diag);
    }
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, view.get());
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = band.data();
    rgb.rowBytes = width * 4;
    const avifResult converted = avifImageYUVToRGB(view.get(), &rgb);
    if (converted != AVIF_RESULT_OK) fail(converted, decoder->diag);
    for (std::uint32_t y = top; y < top + rows; ++y) {
      // The span points into `band`, which the next round overwrites, so a sink has to use or copy
      // the row before the band changes.
      sink.addRow({band.data() + std::size_t{y - first} * width * 4, std::size_t{width} * 4});
    }
  }
}

std::vector<std::uint8_t> AvifCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                            const EncodeOptions& options) const {
  using namespace avif_detail;
  if (!canEncode(format)) return ImageCoder::encode(bitmap, format, options);
  const double quality = detail::checkedQuality(options.compressionQuality);
  std::unique_ptr<avifImage, ImageDeleter> image(
      avifImageCreate(static_cast<std::uint32_t>(bitmap.width()),
                      static_cast<std::uint32_t>(bitmap.height()), 8, AVIF_PIXEL_FORMAT_YUV444));
  if (!image) throw std::bad_alloc();
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image.get());
  rgb.format = AVIF_RGB_FORMAT_RGBA;
  rgb.depth = 8;
  // libavif reads the pixels only.
  rgb.pixels = const_cast<std::uint8_t*>(bitmap.pixels().data());
  rgb.rowBytes = static_cast<std::uint32_t>(bitmap.stride());
  // Allocates and fills the image's planes, so it has to precede avifEncoderWrite, which reads
  // them.
  avifResult result = avifImageRGBToYUV(image.get(), &rgb);
  if (result != AVIF_RESULT_OK) {
    throw ImageError(ImageError::Kind::encodeFailed,
                     std::string("AVIF encoding failed: ") + avifResultToString(result));
  }
  std::unique_ptr<avifEncoder, EncoderDeleter> encoder(avifEncoderCreate());
  if (!encoder) throw std::bad_alloc();
  encoder->maxThreads = 1;
  encoder->speed = 8;
  // Maps quality to libavif's reversed scale, where 0 is best and 63 worst: 1.0 gives 0, 0.75
  // gives 15.75, rounded to 16, and 0 gives 63. Equal minimum and maximum pin the quantizer to
  // that value, for alpha as well as colour.
  const int quantizer =
      static_cast<int>(std::lround((1.0 - quality) * AVIF_QUANTIZER_WORST_QUALITY));
  encoder->minQuantizer = quantizer;
  encoder->maxQuantizer = quantizer;
  encoder->minQuantizerAlpha = quantizer;
  encoder->maxQuantizerAlpha = quantizer;
  RWData output;
  result = avifEncoderWrite(encoder.get(), image.get(), &output.data);
  if (result != AVIF_RESULT_OK) {
    throw ImageError(ImageError::Kind::encodeFailed,
                     std::string("AVIF encoding failed: ") + avifResultToString(result));
  }
  // Copied out, since `output` frees its buffer when the function returns.
  return std::vector<std::uint8_t>(output.data.data, output.data.data + output.data.size);
}

}  // namespace imagekit
