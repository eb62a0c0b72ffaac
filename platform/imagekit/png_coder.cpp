#include "platform/imagekit/png_coder.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/imagekit/coder_support.hpp"

// libpng reports errors by longjmp. Every function below that calls setjmp keeps only trivially
// destructible locals and calls nothing that owns C++ objects, so the jump skips no destructor;
// buffers are made by the callers, outside the jump's reach.

namespace imagekit {
namespace {

struct Failure {
  char message[256] = {};
  bool truncated = false;
};

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset;
  Failure* failure;
};

// Where encoded bytes go: a vector, or a caller's sink.
struct Output {
  std::vector<std::uint8_t>* out = nullptr;
  const PngCoder::Sink* bytes = nullptr;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "error");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readData(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->offset) {
    source->failure->truncated = true;
    png_error(png, "data ends early");
  }
  std::memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

void writeData(png_structp png, png_bytep data, std::size_t length) {
  auto* sink = static_cast<Output*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    if (sink->bytes) {
      failed = !(*sink->bytes)(data, length);
    } else {
      sink->out->insert(sink->out->end(), data, data + length);
    }
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, sink->bytes ? "the output refused the data" : "out of memory");
}

void flushData(png_structp) {}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  bool interlaced;
  // The colour type has alpha, or a tRNS chunk makes one.
  bool alpha;
};

bool readHeader(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The pixel cap decides; libpng's own million-pixel side limit would hide the reason.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  header->alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                  png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  return true;
}

// What libpng holds while it reads rows of this width: the row being read and the one before
// it, at up to 8 bytes a pixel (16-bit RGBA).
std::uint64_t libpngRowBytes(png_uint_32 width) { return detail::product(width, 16); }

// RGBA8 rows whatever the stored layout.
void setRgbaTransforms(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_channels(png, info) != 4 ||
      png_get_rowbytes(png, info) != std::size_t{png_get_image_width(png, info)} * 4) {
    png_error(png, "unexpected pixel layout");
  }
}

bool readPixels(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  setRgbaTransforms(png, info);
  png_read_image(png, rows);
  return true;
}

// Box-averages rows of `factor` x `factor` source pixels into one output row, weighting colour
// by alpha so transparent pixels lend no colour to the edge of a shape.
struct RowScaler {
  png_uint_32 width;
  png_uint_32 factor;
  png_uint_32 outWidth;
  std::uint64_t* sums;    // outWidth x 4: R*A, G*A, B*A, A
  std::uint32_t* counts;  // source pixels per output pixel so far
  std::uint8_t* out;      // the output bitmap
  std::size_t outStride;
};

void addRow(const RowScaler& s, const std::uint8_t* row) {
  for (png_uint_32 x = 0; x < s.width; ++x) {
    const std::uint8_t* p = row + std::size_t{x} * 4;
    std::uint64_t* sum = s.sums + std::size_t{x / s.factor} * 4;
    const std::uint64_t a = p[3];
    sum[0] += p[0] * a;
    sum[1] += p[1] * a;
    sum[2] += p[2] * a;
    sum[3] += a;
    ++s.counts[x / s.factor];
  }
}

void emitRow(const RowScaler& s, png_uint_32 outY) {
  std::uint8_t* dst = s.out + std::size_t{outY} * s.outStride;
  for (png_uint_32 x = 0; x < s.outWidth; ++x) {
    std::uint64_t* sum = s.sums + std::size_t{x} * 4;
    const std::uint64_t count = s.counts[x] ? s.counts[x] : 1;
    std::uint8_t* d = dst + std::size_t{x} * 4;
    if (sum[3] == 0) {
      d[0] = d[1] = d[2] = d[3] = 0;
    } else {
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / sum[3]);
      d[3] = static_cast<std::uint8_t>(sum[3] / count);
    }
    sum[0] = sum[1] = sum[2] = sum[3] = 0;
    s.counts[x] = 0;
  }
}

// Reads a non-interlaced PNG one row at a time into `row`, scaling as it goes.
bool readScaled(png_structp png, png_infop info, png_uint_32 height, const RowScaler* scaler,
                std::uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  setRgbaTransforms(png, info);
  png_uint_32 inBlock = 0;
  png_uint_32 outY = 0;
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row, nullptr);
    addRow(*scaler, row);
    if (++inBlock == scaler->factor || y + 1 == height) {
      emitRow(*scaler, outY++);
      inBlock = 0;
    }
  }
  return true;
}

// Reads a non-interlaced PNG one row at a time into `row`, handing each to the sink.
bool readToSink(png_structp png, png_infop info, png_uint_32 height, RowSink* sink,
                std::uint8_t* row, std::size_t rowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  setRgbaTransforms(png, info);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row, nullptr);
    sink->addRow({row, rowBytes});
  }
  return true;
}

// Writes the header of RGBA rows (RGB when opaque). Called only from a function that set the
// error jump.
void writeHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                 bool opaque) {
  png_set_IHDR(png, info, width, height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Opaque rows keep their fourth byte in memory; libpng drops it on the way out.
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
}

bool writeImage(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, bool opaque,
                png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  writeHeader(png, info, width, height, opaque);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

bool startWrite(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                bool opaque) {
  if (setjmp(png_jmpbuf(png))) return false;
  writeHeader(png, info, width, height, opaque);
  return true;
}

bool writeRow(png_structp png, png_const_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}

bool endWrite(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, nullptr);
  return true;
}

class ReadStruct {
 public:
  explicit ReadStruct(Failure* failure)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, failure, onError, onWarning)) {
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~ReadStruct() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

class WriteStruct {
 public:
  explicit WriteStruct(Failure* failure)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, onError, onWarning)) {
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~WriteStruct() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
  }
  WriteStruct(const WriteStruct&) = delete;
  WriteStruct& operator=(const WriteStruct&) = delete;
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

[[noreturn]] void fail(const Failure& failure) {
  if (failure.truncated) {
    throw ImageError(ImageError::Kind::truncated, "PNG data is truncated");
  }
  throw ImageError(ImageError::Kind::malformed,
                   std::string("PNG data is malformed: ") + failure.message);
}

// A PNG opened for reading, its header read; a failure throws its ImageError.
struct OpenedPng {
  explicit OpenedPng(ByteView data)
      : read(&failure), source{data.data(), data.size(), 0, &failure} {
    if (!read.png() || !read.info()) throw std::bad_alloc();
    png_set_read_fn(read.png(), &source, readData);
    if (!readHeader(read.png(), read.info(), &header)) fail(failure);
  }
  OpenedPng(const OpenedPng&) = delete;
  OpenedPng& operator=(const OpenedPng&) = delete;

  Failure failure;
  ReadStruct read;
  Source source;
  Header header{};
};

}  // namespace

bool PngCoder::canDecode(ByteView data) const { return detectFormat(data) == ImageFormat::png; }

Image PngCoder::decode(ByteView data, const DecodeOptions& options) const {
  OpenedPng png(data);
  const Header& header = png.header;
  Failure& failure = png.failure;
  ReadStruct& read = png.read;

  // A thumbnail of a non-interlaced PNG is scaled while its rows are read, by the largest whole
  // factor that keeps the longer side at or above the size asked for: a long screenshot costs
  // one source row and the small bitmap, never its full size. Interlaced rows only come
  // together at the end, so those decode whole.
  png_uint_32 factor = 1;
  if (options.maxPixelSize && *options.maxPixelSize > 0 && !header.interlaced) {
    const png_uint_32 longer = std::max(header.width, header.height);
    factor = std::max<png_uint_32>(1, longer / *options.maxPixelSize);
  }
  if (factor > 1) {
    const png_uint_32 outWidth = (header.width + factor - 1) / factor;
    const png_uint_32 outHeight = (header.height + factor - 1) / factor;
    // What is decoded is the small bitmap; the source only has to be a sane size to read.
    detail::checkPixels("PNG", header.width, header.height, 1, kMaxPixelsCeiling);
    detail::checkPixels("PNG", outWidth, outHeight, 1, detail::pixelCap(options));
    // libpng's rows and ours, the sums and counts of an output row (36 bytes a pixel) and the
    // small bitmap.
    const std::uint64_t memory =
        detail::sum(detail::sum(libpngRowBytes(header.width), detail::product(header.width, 4)),
                    detail::product(outWidth, std::uint64_t{outHeight} * 4 + 36));
    detail::checkMemory("PNG", header.width, header.height, memory, options);
    Bitmap bitmap(static_cast<int>(outWidth), static_cast<int>(outHeight));
    std::vector<std::uint8_t> row(std::size_t{header.width} * 4);
    std::vector<std::uint64_t> sums(std::size_t{outWidth} * 4, 0);
    std::vector<std::uint32_t> counts(outWidth, 0);
    const RowScaler scaler{header.width,   factor,        outWidth,
                           sums.data(),    counts.data(), bitmap.pixels().data(),
                           bitmap.stride()};
    if (!readScaled(read.png(), read.info(), header.height, &scaler, row.data())) fail(failure);
    Image image(ImageFormat::png, std::move(bitmap));
    image.setHasAlphaChannel(header.alpha);
    return image;
  }

  detail::checkPixels("PNG", header.width, header.height, 1, detail::pixelCap(options));
  detail::checkMemory("PNG", header.width, header.height,
                      detail::sum(libpngRowBytes(header.width),
                                  detail::product(header.height, std::uint64_t{header.width} * 4 +
                                                                     sizeof(png_bytep))),
                      options);
  Bitmap bitmap(static_cast<int>(header.width), static_cast<int>(header.height));
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) {
    rows[y] = bitmap.pixels().data() + std::size_t{y} * bitmap.stride();
  }
  if (!readPixels(read.png(), read.info(), rows.data())) fail(failure);
  Image image(ImageFormat::png, std::move(bitmap));
  image.setHasAlphaChannel(header.alpha);
  return image;
}

void PngCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  OpenedPng png(data);
  const Header& header = png.header;
  // Interlaced rows only come together at the last pass, so those decode whole first.
  if (header.interlaced) {
    ImageCoder::readRows(data, options, sink);
    return;
  }
  // What is held is a row and what the sink holds; the source only has to be a sane size.
  detail::checkPixels("PNG", header.width, header.height, 1, kMaxPixelsCeiling);
  const RowLayout layout{ImageFormat::png, static_cast<int>(header.width),
                         static_cast<int>(header.height), header.alpha, ImageOrientation::up};
  const std::uint64_t memory =
      detail::sum(detail::sum(libpngRowBytes(header.width), detail::product(header.width, 4)),
                  sink.memoryFor(layout));
  detail::checkMemory("PNG", header.width, header.height, memory, options);
  sink.begin(layout);
  std::vector<std::uint8_t> row(std::size_t{header.width} * 4);
  if (!readToSink(png.read.png(), png.read.info(), header.height, &sink, row.data(), row.size())) {
    fail(png.failure);
  }
}

std::vector<std::uint8_t> PngCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                           const EncodeOptions& options) const {
  if (format != ImageFormat::png) return ImageCoder::encode(bitmap, format, options);
  Failure failure;
  WriteStruct write(&failure);
  if (!write.png() || !write.info()) throw std::bad_alloc();
  std::vector<std::uint8_t> out;
  Output sink{&out, nullptr};
  png_set_write_fn(write.png(), &sink, writeData, flushData);

  std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height()));
  // libpng copies each row before transforming it, so the const pixels are never written.
  auto* pixels = const_cast<std::uint8_t*>(bitmap.pixels().data());
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * bitmap.stride();
  if (!writeImage(write.png(), write.info(), static_cast<png_uint_32>(bitmap.width()),
                  static_cast<png_uint_32>(bitmap.height()), bitmap.isOpaque(), rows.data())) {
    throw ImageError(ImageError::Kind::encodeFailed,
                     std::string("PNG encoding failed: ") + failure.message);
  }
  return out;
}

struct PngCoder::RowEncoder::State {
  explicit State(PngCoder::Sink bytes) : bytesSink(std::move(bytes)), write(&failure) {}
  PngCoder::Sink bytesSink;
  Failure failure;
  WriteStruct write;
  Output sink;
  png_uint_32 height = 0;
  png_uint_32 written = 0;
  int width = 0;
  bool started = false;
  bool finished = false;

  [[noreturn]] void fail() const {
    throw ImageError(ImageError::Kind::encodeFailed,
                     std::string("PNG encoding failed: ") + failure.message);
  }
};

PngCoder::RowEncoder::RowEncoder(Sink sink) : state_(std::make_unique<State>(std::move(sink))) {
  if (!state_->write.png() || !state_->write.info()) throw std::bad_alloc();
  state_->sink.bytes = &state_->bytesSink;
  png_set_write_fn(state_->write.png(), &state_->sink, writeData, flushData);
}

PngCoder::RowEncoder::~RowEncoder() = default;

std::uint64_t PngCoder::RowEncoder::memoryFor(const RowLayout& layout) const {
  // libpng's row and the one before it (for the filters), and zlib's window and state.
  constexpr std::uint64_t kZlib = 512 * 1024;
  return detail::sum(detail::product(static_cast<std::uint64_t>(layout.width), 16), kZlib);
}

void PngCoder::RowEncoder::begin(const RowLayout& layout) {
  State& state = *state_;
  if (state.started) throw runtime::StateError("the PNG encoder has begun already");
  state.started = true;
  state.width = layout.width;
  state.height = static_cast<png_uint_32>(layout.height);
  if (!startWrite(state.write.png(), state.write.info(), static_cast<png_uint_32>(layout.width),
                  state.height, !layout.alpha)) {
    state.fail();
  }
}

void PngCoder::RowEncoder::addRow(std::span<const std::uint8_t> row) {
  State& state = *state_;
  if (!state.started || state.finished) throw runtime::StateError("the PNG encoder is not open");
  if (state.written >= state.height) return;
  if (row.size() < static_cast<std::size_t>(state.width) * 4) {
    throw runtime::ArgumentError("a row is shorter than the picture's width");
  }
  if (!writeRow(state.write.png(), row.data())) state.fail();
  ++state.written;
}

void PngCoder::RowEncoder::finish() {
  State& state = *state_;
  if (!state.started || state.finished) throw runtime::StateError("the PNG encoder is not open");
  if (state.written < state.height) {
    throw ImageError(ImageError::Kind::encodeFailed, "the picture ended before its last row");
  }
  state.finished = true;
  if (!endWrite(state.write.png())) state.fail();
}

}  // namespace imagekit
