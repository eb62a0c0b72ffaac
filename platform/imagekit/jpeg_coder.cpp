#include "platform/imagekit/jpeg_coder.hpp"

// jpeglib.h needs size_t and FILE declared first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/jpeg_coefficient_store.hpp"

// libjpeg's error_exit must not return; the default one ends the process. Ours jumps back to the
// function that called setjmp. Those functions keep only trivially destructible locals and call
// nothing that owns C++ objects, so the jump skips no destructor; buffers are made by the callers.

namespace imagekit {
namespace {

// Real progressive files have about ten scans; thousands of tiny scans only burn time.
constexpr int kMaxScans = 256;

struct ErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer to it is one to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
  bool strictEnd;  // data ending early is fatal (not once every row is read)
};

[[noreturn]] void onErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Entropy decoding reads ahead, so data without its end marker runs out while the last row of
// blocks is decoded; only running out before that row means image data is missing.
bool inLastRowOfBlocks(j_common_ptr info) {
  if (!info->is_decompressor) return false;
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->output_height == 0) return false;  // still in the headers
  const JDIMENSION rows = static_cast<JDIMENSION>(decompress->max_v_samp_factor) * DCTSIZE;
  return decompress->output_scanline + rows >= decompress->output_height;
}

void onMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level >= 0) return;
  // The data ended, or its scan did (at a marker): image data is missing.
  const bool ended = info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER;
  if (ended && errors->strictEnd && !inLastRowOfBlocks(info)) {
    errors->truncated = true;
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
  }
  info->err->num_warnings++;
}

void onProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
    std::longjmp(errors->jump, 1);
  }
}

void initErrors(ErrorManager* errors) {
  jpeg_std_error(&errors->base);
  errors->base.error_exit = onErrorExit;
  errors->base.emit_message = onMessage;
  errors->message[0] = '\0';
  errors->truncated = false;
  errors->strictEnd = true;
}

// Compressed output gathers in a fixed buffer that is moved into the vector (or handed to the
// sink) whenever it fills.
struct Destination {
  jpeg_destination_mgr base;  // first
  std::vector<std::uint8_t>* out = nullptr;
  const JpegCoder::Sink* sink = nullptr;
  std::array<JOCTET, 65536> buffer;
};

bool appendOutput(Destination* destination, std::size_t count) {
  try {
    if (destination->sink) return (*destination->sink)(destination->buffer.data(), count);
    destination->out->insert(destination->out->end(), destination->buffer.begin(),
                             destination->buffer.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
  } catch (...) {
    return false;
  }
}

void initDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  destination->base.next_output_byte = destination->buffer.data();
  destination->base.free_in_buffer = destination->buffer.size();
}

boolean emptyOutput(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  if (!appendOutput(destination, destination->buffer.size())) {
    ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
  }
  initDestination(info);
  return TRUE;
}

void termDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<Destination*>(info->dest);
  if (!appendOutput(destination, destination->buffer.size() - destination->base.free_in_buffer)) {
    ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
  }
}

struct Header {
  JDIMENSION width;
  JDIMENSION height;
  bool cmyk;
  bool adobe;
  // What a data of several scans (a progressive file) needs for its coefficients before any is
  // read (see JpegCoefficientStore: the packed coefficients come on top, within what the ceiling
  // leaves them); none for a single scan, read a row of blocks at a time.
  std::uint64_t coefficientBytes;
};

bool readHeader(j_decompress_ptr info, ErrorManager* errors, const std::uint8_t* data,
                std::size_t size, jpeg_progress_mgr* progress, detail::JpegCoefficientStore* store,
                Header* header) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(info);
  detail::installCoefficientStore(info, store);
  info->progress = progress;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  jpeg_save_markers(info, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(info, TRUE);
  header->width = info->image_width;
  header->height = info->image_height;
  header->cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  header->adobe = info->saw_Adobe_marker;
  header->coefficientBytes = detail::coefficientStoreBaseMemory(info);
  return true;
}

// What libjpeg holds besides the coefficients of a many-scan file: its rows of samples (a row of
// blocks of each component, upsampled, converted), at most this much for each pixel of a row.
constexpr std::uint64_t kRowWorkBytesPerPixel = 96;

std::uint64_t workMemory(const Header& header) {
  return detail::sum(header.coefficientBytes, detail::product(header.width, kRowWorkBytesPerPixel));
}

// libjpeg's own bound on what it takes (its arrays fail the decode past it): the ceiling less
// what the caller holds besides.
long libjpegMemory(const DecodeOptions& options, std::uint64_t held) {
  const std::uint64_t cap = detail::memoryCap(options);
  const std::uint64_t left = cap > held ? cap - held : 0;
  return static_cast<long>(
      std::min<std::uint64_t>(left, static_cast<std::uint64_t>(std::numeric_limits<long>::max())));
}

// libjpeg's size of a side decoded at 1/denom.
JDIMENSION scaledSide(JDIMENSION side, unsigned denom) { return (side + denom - 1) / denom; }

// Starts a decompression to RGBA (or CMYK) at 1/denom. Called only from a function that set the
// error jump.
void startDecompress(j_decompress_ptr info, ErrorManager* errors, long maxMemory, bool cmyk,
                     unsigned denom) {
  info->mem->max_memory_to_use = maxMemory;
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  info->scale_num = 1;
  info->scale_denom = denom;
  jpeg_start_decompress(info);
  if (info->output_components != 4 || info->output_width != scaledSide(info->image_width, denom) ||
      info->output_height != scaledSide(info->image_height, denom)) {
    std::snprintf(errors->message, sizeof errors->message, "unexpected output layout");
    std::longjmp(errors->jump, 1);
  }
}

bool readPixels(j_decompress_ptr info, ErrorManager* errors, long maxMemory, bool cmyk,
                unsigned denom, std::uint8_t* pixels, std::size_t stride) {
  if (setjmp(errors->jump)) return false;
  startDecompress(info, errors, maxMemory, cmyk, denom);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = pixels + std::size_t{info->output_scanline} * stride;
    jpeg_read_scanlines(info, &row, 1);
  }
  // A missing end marker after complete image data is harmless.
  errors->strictEnd = false;
  jpeg_finish_decompress(info);
  return true;
}

void cmykToRgba(std::span<std::uint8_t> pixels, bool adobe) {
  // Adobe's files store inverted CMYK; then each stored value is already "how much light".
  for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
    unsigned c = pixels[at], m = pixels[at + 1], y = pixels[at + 2], k = pixels[at + 3];
    if (!adobe) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    pixels[at] = static_cast<std::uint8_t>((c * k + 127) / 255);
    pixels[at + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    pixels[at + 2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    pixels[at + 3] = 255;
  }
}

// The rows one at a time into `row`, each handed to the sink (CMYK made RGBA first).
bool readToSink(j_decompress_ptr info, ErrorManager* errors, long maxMemory, const Header& header,
                unsigned denom, RowSink* sink, std::uint8_t* row, std::size_t rowBytes) {
  if (setjmp(errors->jump)) return false;
  startDecompress(info, errors, maxMemory, header.cmyk, denom);
  while (info->output_scanline < info->output_height) {
    JSAMPROW target = row;
    jpeg_read_scanlines(info, &target, 1);
    if (header.cmyk) cmykToRgba({row, rowBytes}, header.adobe);
    sink->addRow({row, rowBytes});
  }
  errors->strictEnd = false;
  jpeg_finish_decompress(info);
  return true;
}

// Sets a compression of RGB rows up at the quality, on libjpeg's defaults. Called only from a
// function that set the error jump.
void setUpCompress(j_compress_ptr info, Destination* destination, JDIMENSION width,
                   JDIMENSION height, int quality, bool optimize) {
  jpeg_create_compress(info);
  info->dest = &destination->base;
  info->image_width = width;
  info->image_height = height;
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  info->optimize_coding = optimize ? TRUE : FALSE;
}

bool writeJpeg(j_compress_ptr info, ErrorManager* errors, Destination* destination,
               const std::uint8_t* pixels, int width, int height, int quality, JSAMPROW rgb) {
  if (setjmp(errors->jump)) return false;
  setUpCompress(info, destination, static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height),
                quality, true);
  jpeg_start_compress(info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  while (info->next_scanline < info->image_height) {
    const std::uint8_t* source = pixels + std::size_t{info->next_scanline} * stride;
    for (int x = 0; x < width; ++x) {
      const unsigned alpha = source[3];
      for (int c = 0; c < 3; ++c) {
        rgb[x * 3 + c] = static_cast<JSAMPLE>((source[c] * alpha + 127) / 255);
      }
      source += 4;
    }
    jpeg_write_scanlines(info, &rgb, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

// Decodes rows and encodes them again at once, so only one row of pixels is ever held. Exif
// markers are carried over, so the orientation survives. Both structs share the error manager.
bool transcodeRows(j_decompress_ptr in, j_compress_ptr out, ErrorManager* errors,
                   Destination* destination, long maxMemory, int quality, unsigned denom,
                   JSAMPROW row) {
  if (setjmp(errors->jump)) return false;
  in->mem->max_memory_to_use = maxMemory;
  in->out_color_space = JCS_RGB;
  in->scale_num = 1;
  in->scale_denom = denom;
  jpeg_start_decompress(in);
  if (in->output_components != 3 || in->output_width != scaledSide(in->image_width, denom) ||
      in->output_height != scaledSide(in->image_height, denom)) {
    std::snprintf(errors->message, sizeof errors->message, "unexpected output layout");
    std::longjmp(errors->jump, 1);
  }
  // Optimised Huffman tables would keep every coefficient of the image until the end.
  setUpCompress(out, destination, in->output_width, in->output_height, quality, false);
  jpeg_start_compress(out, TRUE);
  for (jpeg_saved_marker_ptr marker = in->marker_list; marker; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1) {
      jpeg_write_marker(out, marker->marker, marker->data, marker->data_length);
    }
  }
  while (in->output_scanline < in->output_height) {
    jpeg_read_scanlines(in, &row, 1);
    jpeg_write_scanlines(out, &row, 1);
  }
  errors->strictEnd = false;
  jpeg_finish_decompress(in);
  jpeg_finish_compress(out);
  return true;
}

ImageOrientation orientationOf(j_decompress_ptr info) {
  for (jpeg_saved_marker_ptr marker = info->marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    const ImageOrientation orientation =
        exifOrientation(ByteView(marker->data, marker->data_length));
    if (orientation != ImageOrientation::up) return orientation;
  }
  return ImageOrientation::up;
}

struct Decompressor {
  jpeg_decompress_struct info{};
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

struct Compressor {
  jpeg_compress_struct info{};
  ~Compressor() { jpeg_destroy_compress(&info); }
};

[[noreturn]] void fail(const ErrorManager& errors) {
  if (errors.truncated) throw ImageError(ImageError::Kind::truncated, "JPEG data is truncated");
  throw ImageError(ImageError::Kind::malformed,
                   std::string("JPEG data is malformed: ") + errors.message);
}

}  // namespace

bool JpegCoder::canDecode(ByteView data) const { return detectFormat(data) == ImageFormat::jpeg; }

namespace {

// A JPEG opened for reading, its header read; a failure throws its ImageError.
struct OpenedJpeg {
  explicit OpenedJpeg(ByteView data) {
    initErrors(&errors);
    decompressor.info.err = &errors.base;
    progress.progress_monitor = onProgress;
    if (!readHeader(&decompressor.info, &errors, data.data(), data.size(), &progress, &store,
                    &header)) {
      imagekit::fail(errors);
    }
  }
  OpenedJpeg(const OpenedJpeg&) = delete;
  OpenedJpeg& operator=(const OpenedJpeg&) = delete;

  // The smallest DCT scale that still keeps the longer side at or above the size asked for; the
  // caller scales the rest of the way.
  unsigned denomFor(const DecodeOptions& options) const {
    unsigned denom = 1;
    if (options.maxPixelSize && *options.maxPixelSize > 0) {
      const JDIMENSION longer = std::max(header.width, header.height);
      while (denom < 8 && scaledSide(longer, denom * 2) >= *options.maxPixelSize) denom *= 2;
    }
    return denom;
  }

  // libjpeg's memory limit for the decode, the ceiling less what the caller holds besides; what
  // is left after the decode's own work is the coefficient store's.
  long allowMemory(const DecodeOptions& options, std::uint64_t held) {
    const long memory = libjpegMemory(options, held);
    const std::uint64_t work = workMemory(header);
    store.limit = static_cast<std::uint64_t>(memory) > work ? memory - work : 0;
    return memory;
  }

  [[noreturn]] void fail() const {
    if (store.overLimit) {
      throw ImageError(ImageError::Kind::tooLarge,
                       fmt::format("JPEG image of {} x {} pixels needs more than the {:.1f} MB its "
                                   "memory ceiling leaves for its coefficients",
                                   header.width, header.height,
                                   static_cast<double>(store.limit) / (1024.0 * 1024.0)));
    }
    imagekit::fail(errors);
  }

  ErrorManager errors;
  // Before the decompressor, which uses it until it is destroyed.
  detail::JpegCoefficientStore store;
  Decompressor decompressor;
  jpeg_progress_mgr progress{};
  Header header{};
};

}  // namespace

Image JpegCoder::decode(ByteView data, const DecodeOptions& options) const {
  OpenedJpeg jpeg(data);
  const Header& header = jpeg.header;
  const unsigned denom = jpeg.denomFor(options);
  const JDIMENSION outWidth = scaledSide(header.width, denom);
  const JDIMENSION outHeight = scaledSide(header.height, denom);
  detail::checkPixels("JPEG", outWidth, outHeight, 1, detail::pixelCap(options));
  const ImageOrientation orientation = orientationOf(&jpeg.decompressor.info);
  const bool turns = options.applyOrientation && orientation != ImageOrientation::up;
  const std::uint64_t held = detail::product(outWidth, outHeight, turns ? 8 : 4);
  detail::checkMemory("JPEG", header.width, header.height, detail::sum(held, workMemory(header)),
                      options);

  Bitmap bitmap(static_cast<int>(outWidth), static_cast<int>(outHeight));
  if (!readPixels(&jpeg.decompressor.info, &jpeg.errors, jpeg.allowMemory(options, held),
                  header.cmyk, denom, bitmap.pixels().data(), bitmap.stride())) {
    jpeg.fail();
  }
  if (header.cmyk) cmykToRgba(bitmap.pixels(), header.adobe);

  // JPEG has no alpha channel.
  if (turns) {
    Image image(ImageFormat::jpeg, applyOrientation(bitmap, orientation));
    image.setHasAlphaChannel(false);
    return image;
  }
  std::vector<ImageFrame> frames;
  frames.push_back({std::move(bitmap), {}});
  Image image(ImageFormat::jpeg, std::move(frames), 0, orientation);
  image.setHasAlphaChannel(false);
  return image;
}

void JpegCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  OpenedJpeg jpeg(data);
  const Header& header = jpeg.header;
  const unsigned denom = jpeg.denomFor(options);
  const JDIMENSION outWidth = scaledSide(header.width, denom);
  const JDIMENSION outHeight = scaledSide(header.height, denom);
  const RowLayout layout{ImageFormat::jpeg, static_cast<int>(outWidth), static_cast<int>(outHeight),
                         false, orientationOf(&jpeg.decompressor.info)};
  const std::uint64_t held = detail::sum(detail::product(outWidth, 4), sink.memoryFor(layout));
  detail::checkMemory("JPEG", header.width, header.height, detail::sum(held, workMemory(header)),
                      options);
  sink.begin(layout);
  std::vector<std::uint8_t> row(std::size_t{outWidth} * 4);
  if (!readToSink(&jpeg.decompressor.info, &jpeg.errors, jpeg.allowMemory(options, held), header,
                  denom, &sink, row.data(), row.size())) {
    jpeg.fail();
  }
}

std::vector<std::uint8_t> JpegCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                            const EncodeOptions& options) const {
  if (format != ImageFormat::jpeg) return ImageCoder::encode(bitmap, format, options);
  // libjpeg's scale: 1 to 100.
  const int quality = std::max(
      1, static_cast<int>(std::lround(detail::checkedQuality(options.compressionQuality) * 100)));
  if (bitmap.width() > JPEG_MAX_DIMENSION || bitmap.height() > JPEG_MAX_DIMENSION) {
    throw ImageError(ImageError::Kind::encodeFailed, "bitmap is too large for JPEG");
  }
  ErrorManager errors;
  initErrors(&errors);
  Compressor compressor;
  compressor.info.err = &errors.base;
  std::vector<std::uint8_t> out;
  auto destination = std::make_unique<Destination>();
  destination->base.init_destination = initDestination;
  destination->base.empty_output_buffer = emptyOutput;
  destination->base.term_destination = termDestination;
  destination->out = &out;
  std::vector<JSAMPLE> rgb(static_cast<std::size_t>(bitmap.width()) * 3);
  if (!writeJpeg(&compressor.info, &errors, destination.get(), bitmap.pixels().data(),
                 bitmap.width(), bitmap.height(), quality, rgb.data())) {
    throw ImageError(ImageError::Kind::encodeFailed,
                     std::string("JPEG encoding failed: ") + errors.message);
  }
  return out;
}

std::vector<std::uint8_t> JpegCoder::transcode(ByteView data, double quality,
                                               std::uint64_t maxPixels, OverCap overCap,
                                               std::optional<std::uint64_t> maxMemory) {
  std::vector<std::uint8_t> out;
  const Sink sink = [&out](const std::uint8_t* bytes, std::size_t count) {
    out.insert(out.end(), bytes, bytes + count);
    return true;
  };
  transcode(data, quality, maxPixels, sink, overCap, maxMemory);
  return out;
}

void JpegCoder::transcode(ByteView data, double quality, std::uint64_t maxPixels, const Sink& sink,
                          OverCap overCap, std::optional<std::uint64_t> maxMemory) {
  const int level =
      std::max(1, static_cast<int>(std::lround(detail::checkedQuality(quality) * 100)));
  OpenedJpeg jpeg(data);
  const Header& header = jpeg.header;
  const DecodeOptions options{.maxPixels = maxPixels, .maxMemory = maxMemory};
  const std::uint64_t cap = detail::pixelCap(options);
  unsigned denom = 1;
  if (overCap == OverCap::scaleDown) {
    const auto pixelsAt = [&header](unsigned d) {
      return std::uint64_t{scaledSide(header.width, d)} * scaledSide(header.height, d);
    };
    while (denom < 8 && pixelsAt(denom) > cap) denom *= 2;
  }
  const JDIMENSION outWidth = scaledSide(header.width, denom);
  detail::checkPixels("JPEG", outWidth, scaledSide(header.height, denom), 1, cap);
  if (header.cmyk) throw ImageError(ImageError::Kind::unsupported, "CMYK JPEG is not transcoded");
  // The row, the encoder's rows of samples and its output buffer.
  const std::uint64_t held =
      detail::sum(detail::product(outWidth, 3 + kRowWorkBytesPerPixel), sizeof(Destination));
  detail::checkMemory("JPEG", header.width, header.height, detail::sum(held, workMemory(header)),
                      options);
  Compressor compressor;
  compressor.info.err = &jpeg.errors.base;
  auto destination = std::make_unique<Destination>();
  destination->base.init_destination = initDestination;
  destination->base.empty_output_buffer = emptyOutput;
  destination->base.term_destination = termDestination;
  destination->sink = &sink;
  std::vector<JSAMPLE> row(std::size_t{header.width} * 3);
  if (!transcodeRows(&jpeg.decompressor.info, &compressor.info, &jpeg.errors, destination.get(),
                     jpeg.allowMemory(options, held), level, denom, row.data())) {
    jpeg.fail();
  }
}

namespace {

// An Exif block (the APP1 payload) that holds only the orientation tag.
std::vector<std::uint8_t> orientationExif(ImageOrientation orientation) {
  const auto value = static_cast<std::uint8_t>(orientation);
  return {'E',  'x',  'i', 'f', 0, 0,        // Exif header
          'M',  'M',  0,   42,  0, 0, 0, 8,  // big-endian TIFF header, first directory at 8
          0,    1,                           // one entry
          0x01, 0x12, 0,   3,   0, 0, 0, 1, 0, value, 0, 0,  // orientation, one short
          0,    0,    0,   0};                               // no next directory
}

bool startCompress(j_compress_ptr info, ErrorManager* errors, Destination* destination, int width,
                   int height, int quality, bool optimize, const std::uint8_t* exif,
                   unsigned exifSize) {
  if (setjmp(errors->jump)) return false;
  setUpCompress(info, destination, static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height),
                quality, optimize);
  jpeg_start_compress(info, TRUE);
  if (exifSize > 0) jpeg_write_marker(info, JPEG_APP0 + 1, exif, exifSize);
  return true;
}

bool writeRow(j_compress_ptr info, ErrorManager* errors, JSAMPROW row) {
  if (setjmp(errors->jump)) return false;
  jpeg_write_scanlines(info, &row, 1);
  return true;
}

bool finishCompress(j_compress_ptr info, ErrorManager* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

struct JpegCoder::RowEncoder::State {
  int quality;
  bool optimize;
  Sink sink;
  ErrorManager errors;
  Compressor compressor;
  Destination destination;
  std::vector<JSAMPLE> rgb;
  int width = 0;
  bool started = false;
  bool finished = false;

  [[noreturn]] void fail() const {
    throw ImageError(ImageError::Kind::encodeFailed,
                     std::string("JPEG encoding failed: ") + errors.message);
  }
};

JpegCoder::RowEncoder::RowEncoder(double quality, Sink sink, Huffman huffman)
    : state_(std::make_unique<State>()) {
  state_->quality =
      std::max(1, static_cast<int>(std::lround(detail::checkedQuality(quality) * 100)));
  state_->optimize = huffman == Huffman::optimized;
  state_->sink = std::move(sink);
  initErrors(&state_->errors);
  state_->compressor.info.err = &state_->errors.base;
  state_->destination.base.init_destination = initDestination;
  state_->destination.base.empty_output_buffer = emptyOutput;
  state_->destination.base.term_destination = termDestination;
  state_->destination.sink = &state_->sink;
}

JpegCoder::RowEncoder::~RowEncoder() = default;

std::uint64_t JpegCoder::RowEncoder::memoryFor(const RowLayout& layout) const {
  const auto width = static_cast<std::uint64_t>(layout.width);
  std::uint64_t bytes =
      detail::sum(detail::product(width, 3 + kRowWorkBytesPerPixel), sizeof(State));
  // Optimised tables keep the picture's coefficients: 4:2:0 colour, two bytes each.
  if (state_->optimize) {
    bytes =
        detail::sum(bytes, detail::product(width, static_cast<std::uint64_t>(layout.height), 3));
  }
  return bytes;
}

void JpegCoder::RowEncoder::begin(const RowLayout& layout) {
  State& state = *state_;
  if (state.started) throw runtime::StateError("the JPEG encoder has begun already");
  if (layout.width > JPEG_MAX_DIMENSION || layout.height > JPEG_MAX_DIMENSION) {
    throw ImageError(ImageError::Kind::encodeFailed, "picture is too large for JPEG");
  }
  state.started = true;
  state.width = layout.width;
  state.rgb.resize(static_cast<std::size_t>(layout.width) * 3);
  const auto exif = layout.orientation == ImageOrientation::up
                        ? std::vector<std::uint8_t>()
                        : orientationExif(layout.orientation);
  if (!startCompress(&state.compressor.info, &state.errors, &state.destination, layout.width,
                     layout.height, state.quality, state.optimize, exif.data(),
                     static_cast<unsigned>(exif.size()))) {
    state.fail();
  }
}

void JpegCoder::RowEncoder::addRow(std::span<const std::uint8_t> row) {
  State& state = *state_;
  if (!state.started || state.finished) throw runtime::StateError("the JPEG encoder is not open");
  if (state.compressor.info.next_scanline >= state.compressor.info.image_height) return;
  if (row.size() < static_cast<std::size_t>(state.width) * 4) {
    throw runtime::ArgumentError("a row is shorter than the picture's width");
  }
  for (int x = 0; x < state.width; ++x) {
    const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
    const unsigned alpha = p[3];
    for (int c = 0; c < 3; ++c) {
      state.rgb[static_cast<std::size_t>(x) * 3 + c] =
          static_cast<JSAMPLE>((p[c] * alpha + 127) / 255);
    }
  }
  if (!writeRow(&state.compressor.info, &state.errors, state.rgb.data())) state.fail();
}

void JpegCoder::RowEncoder::finish() {
  State& state = *state_;
  if (!state.started || state.finished) throw runtime::StateError("the JPEG encoder is not open");
  if (state.compressor.info.next_scanline < state.compressor.info.image_height) {
    throw ImageError(ImageError::Kind::encodeFailed, "the picture ended before its last row");
  }
  state.finished = true;
  if (!finishCompress(&state.compressor.info, &state.errors)) state.fail();
}

}  // namespace imagekit
