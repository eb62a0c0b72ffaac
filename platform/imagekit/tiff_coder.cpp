#include "platform/imagekit/tiff_coder.hpp"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/image_orientation.hpp"

namespace imagekit {
// Named, so that its helpers stay apart from the other coders' when sources are built together.
namespace tiff_detail {
namespace {

// The in-memory file libtiff reads from or writes to.
struct MemoryFile {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::vector<std::uint8_t>* out = nullptr;  // set when writing
  std::size_t offset = 0;
  std::string error;
};

MemoryFile* fileOf(thandle_t handle) { return static_cast<MemoryFile*>(handle); }

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile* file = fileOf(handle);
  const std::size_t total = file->out ? file->out->size() : file->size;
  const std::uint8_t* data = file->out ? file->out->data() : file->data;
  if (size <= 0 || file->offset >= total) return 0;
  const std::size_t count = std::min(static_cast<std::size_t>(size), total - file->offset);
  std::memcpy(buffer, data + file->offset, count);
  file->offset += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile* file = fileOf(handle);
  if (!file->out || size < 0) return -1;
  const auto count = static_cast<std::size_t>(size);
  try {
    if (file->out->size() < file->offset + count) file->out->resize(file->offset + count);
  } catch (...) {
    return -1;
  }
  std::memcpy(file->out->data() + file->offset, buffer, count);
  file->offset += count;
  return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile* file = fileOf(handle);
  const std::size_t total = file->out ? file->out->size() : file->size;
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->offset;
  if (whence == SEEK_END) base = total;
  const std::uint64_t target = base + offset;
  // Reading past the end is refused; writing may leave a gap that the next write fills.
  if (target > std::numeric_limits<std::size_t>::max() || (!file->out && target > total)) {
    return static_cast<toff_t>(-1);
  }
  file->offset = static_cast<std::size_t>(target);
  return target;
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) {
  MemoryFile* file = fileOf(handle);
  return file->out ? file->out->size() : file->size;
}

// Reading, libtiff takes strips straight from the data instead of copying each one first.
int mapProc(thandle_t handle, void** base, toff_t* size) {
  MemoryFile* file = fileOf(handle);
  if (file->out || !file->data) return 0;
  // libtiff only reads a mapped file opened for reading.
  *base = const_cast<std::uint8_t*>(file->data);
  *size = file->size;
  return 1;
}
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* file = static_cast<MemoryFile*>(user);
  if (file->error.empty()) {
    char message[256];
    std::vsnprintf(message, sizeof message, format, args);
    file->error = message;
  }
  return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

Tiff open(MemoryFile* file, const char* mode, tmsize_t maxAllocation = tmsize_t{256} << 20) {
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                       TIFFOpenOptionsFree);
  if (!options) throw std::bad_alloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, file);
  // No single allocation of libtiff's own beyond the ceiling, whatever a header claims.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), maxAllocation);
  return Tiff(TIFFClientOpenExt("memory", mode, file, readProc, writeProc, seekProc, closeProc,
                                sizeProc, mapProc, unmapProc, options.get()));
}

// One image of the file: a directory, or a sub-image of the first directory.
struct Candidate {
  std::uint64_t offset;  // of the directory (sub-images); 0 for a directory by index
  tdir_t index;
  bool subImage;
  std::uint32_t width;
  std::uint32_t height;
};

bool select(TIFF* tif, const Candidate& c) {
  return c.subImage ? TIFFSetSubDirectory(tif, c.offset) != 0 : TIFFSetDirectory(tif, c.index) != 0;
}

// The current directory can be read as RGBA, and its size.
bool readable(TIFF* tif, std::uint32_t* width, std::uint32_t* height) {
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) return false;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) {
    return false;
  }
  if (w == 0 || h == 0) return false;
  *width = w;
  *height = h;
  return true;
}

// Every readable image, the first directory first. A file's directories and the first one's
// sub-images are few; a loop of offsets is cut by libtiff and by the limit here.
std::vector<Candidate> candidates(TIFF* tif) {
  constexpr std::size_t kMaxImages = 64;
  std::vector<Candidate> found;
  std::vector<std::uint64_t> subImages;
  for (tdir_t index = 0; found.size() < kMaxImages; ++index) {
    if (!TIFFSetDirectory(tif, index)) break;
    Candidate c{0, index, false, 0, 0};
    if (readable(tif, &c.width, &c.height)) found.push_back(c);
    if (index == 0) {
      std::uint16_t count = 0;
      std::uint64_t* offsets = nullptr;
      if (TIFFGetField(tif, TIFFTAG_SUBIFD, &count, &offsets) && offsets) {
        subImages.assign(offsets, offsets + std::min<std::size_t>(count, kMaxImages));
      }
    }
  }
  for (const std::uint64_t offset : subImages) {
    if (found.size() >= kMaxImages) break;
    Candidate c{offset, 0, true, 0, 0};
    if (TIFFSetSubDirectory(tif, offset) && readable(tif, &c.width, &c.height)) found.push_back(c);
  }
  return found;
}

const Candidate* choose(const std::vector<Candidate>& found, const DecodeOptions& options) {
  if (found.empty()) return nullptr;
  const bool wantsSize = options.maxPixelSize && *options.maxPixelSize > 0;
  if (!wantsSize && !found.front().subImage && found.front().index == 0) return &found.front();
  const auto longer = [](const Candidate& c) { return std::max(c.width, c.height); };
  const Candidate* best = nullptr;
  if (wantsSize) {
    for (const auto& c : found) {
      if (longer(c) >= *options.maxPixelSize && (!best || longer(c) < longer(*best))) best = &c;
    }
  }
  if (best) return best;
  for (const auto& c : found) {
    if (!best || longer(c) > longer(*best)) best = &c;
  }
  return best;
}

[[noreturn]] void fail(const MemoryFile& file, const char* what) {
  throw ImageError(ImageError::Kind::malformed,
                   std::string("TIFF ") + what + (file.error.empty() ? "" : ": " + file.error));
}

}  // namespace
}  // namespace tiff_detail

namespace tiff_detail {
namespace {

// How the rows of a directory are read.
struct Reading {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // A long strip of a simple layout (8-bit RGB, RGBA or grey, not JPEG) is read a row at a
  // time, converted here; everything else through libtiff's RGBA reader a band at a time: a
  // strip, or a row of tiles.
  bool scanlines = false;
  std::uint32_t bandRows = 1;
  std::uint64_t memory = 0;  // what the reading holds
  // Scan lines: the samples of a pixel, the one that is alpha (none: -1), whether it is
  // premultiplied, and whether grey runs from white.
  int samples = 0;
  int alphaSample = -1;
  bool associated = false;
  bool whiteIsZero = false;
};

// Bands longer than this through the RGBA reader would hold a large strip and its raster.
constexpr std::uint32_t kMaxBandRows = 64;

Reading readingOf(TIFF* tif, std::uint32_t width, std::uint32_t height) {
  Reading reading;
  reading.width = width;
  reading.height = height;
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, compression = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = 0xffff;
  const std::uint64_t rowRaster = detail::product(width, 4);
  if (TIFFIsTiled(tif)) {
    std::uint32_t tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    reading.bandRows = std::clamp<std::uint32_t>(tileHeight, 1, height);
    reading.memory = detail::sum(detail::product(rowRaster, reading.bandRows),
                                 static_cast<std::uint64_t>(TIFFTileSize64(tif)));
    return reading;
  }
  std::uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  reading.bandRows = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
  std::uint16_t extraCount = 0;
  std::uint16_t* extra = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  const bool rgb = photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4);
  const bool grey =
      (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
      samples == 1;
  const bool simple = bits == 8 && planar == PLANARCONFIG_CONTIG && (rgb || grey) &&
                      compression != COMPRESSION_JPEG && compression != COMPRESSION_OJPEG &&
                      (samples != 4 || extraCount == 1);
  if (simple && reading.bandRows > kMaxBandRows) {
    reading.scanlines = true;
    reading.samples = samples;
    if (samples == 4) {
      reading.alphaSample = 3;
      // As libtiff's RGBA reader takes it: unspecified extra samples are premultiplied alpha.
      reading.associated = extra[0] != EXTRASAMPLE_UNASSALPHA;
    }
    reading.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    reading.memory = detail::sum(static_cast<std::uint64_t>(TIFFScanlineSize64(tif)), rowRaster);
    return reading;
  }
  reading.memory = detail::sum(detail::product(rowRaster, reading.bandRows),
                               static_cast<std::uint64_t>(TIFFStripSize64(tif)));
  return reading;
}

// Premultiplied pixels made straight again.
void unpremultiply(std::span<std::uint8_t> pixels) {
  for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
    std::uint8_t* p = pixels.data() + at;
    if (p[3] == 0 || p[3] == 255) continue;
    for (int c = 0; c < 3; ++c) {
      p[c] = static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
    }
  }
}

void readScanlines(TIFF* tif, const MemoryFile& file, const Reading& reading, RowSink& sink) {
  std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize64(tif)));
  std::vector<std::uint8_t> row(std::size_t{reading.width} * 4);
  const auto samples = static_cast<std::size_t>(reading.samples);
  if (line.size() < reading.width * samples) fail(file, "image data is damaged");
  for (std::uint32_t y = 0; y < reading.height; ++y) {
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) fail(file, "image data is damaged");
    for (std::uint32_t x = 0; x < reading.width; ++x) {
      const std::uint8_t* in = &line[x * samples];
      std::uint8_t* out = &row[std::size_t{x} * 4];
      if (samples == 1) {
        const std::uint8_t v = reading.whiteIsZero ? static_cast<std::uint8_t>(255 - in[0]) : in[0];
        out[0] = out[1] = out[2] = v;
        out[3] = 255;
      } else {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = reading.alphaSample >= 0 ? in[reading.alphaSample] : 255;
      }
    }
    if (reading.associated) unpremultiply(row);
    sink.addRow(row);
  }
}

void readBands(const MemoryFile& file, TIFFRGBAImage& reader, const Reading& reading,
               RowSink& sink) {
  // libtiff packs A, B, G, R from the high byte down: on a little-endian machine the bytes in
  // memory are R, G, B, A, which is the bitmap's order.
  static_assert(std::endian::native == std::endian::little);
  std::vector<std::uint32_t> raster(std::size_t{reading.width} * reading.bandRows);
  for (std::uint32_t top = 0; top < reading.height; top += reading.bandRows) {
    const std::uint32_t rows = std::min(reading.bandRows, reading.height - top);
    reader.row_offset = static_cast<int>(top);
    reader.col_offset = 0;
    if (!TIFFRGBAImageGet(&reader, raster.data(), reading.width, rows)) {
      fail(file, "image data is damaged");
    }
    for (std::uint32_t y = 0; y < rows; ++y) {
      auto* bytes = reinterpret_cast<std::uint8_t*>(raster.data() + std::size_t{y} * reading.width);
      const std::span<std::uint8_t> row(bytes, std::size_t{reading.width} * 4);
      // libtiff's RGBA reader gives premultiplied pixels for either kind of alpha.
      if (reader.alpha != 0) unpremultiply(row);
      sink.addRow(row);
    }
  }
}

}  // namespace
}  // namespace tiff_detail

bool TiffCoder::canDecode(ByteView data) const { return detectFormat(data) == ImageFormat::tiff; }

Image TiffCoder::decode(ByteView data, const DecodeOptions& options) const {
  detail::BitmapRowSink sink(options.applyOrientation);
  readRows(data, options, sink, detail::pixelCap(options));
  return std::move(sink).image();
}

void TiffCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  readRows(data, options, sink, kMaxPixelsCeiling);
}

void TiffCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink,
                         std::uint64_t pixelCap) const {
  using namespace tiff_detail;
  MemoryFile file;
  file.data = data.data();
  file.size = data.size();
  const std::uint64_t ceiling = detail::memoryCap(options);
  Tiff tif = open(&file, "r",
                  static_cast<tmsize_t>(std::min<std::uint64_t>(ceiling, std::uint64_t{1} << 40)));
  if (!tif) fail(file, "data is malformed");

  // The orientation of the first directory holds for the previews too.
  std::uint16_t orientationTag = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientationTag);

  const auto found = candidates(tif.get());
  const Candidate* chosen = choose(found, options);
  if (!chosen) {
    throw ImageError(ImageError::Kind::unsupported, "TIFF data has no image that can be read");
  }
  detail::checkPixels("TIFF", chosen->width, chosen->height, 1, pixelCap);
  if (!select(tif.get(), *chosen)) fail(file, "image cannot be read");
  const Reading reading = readingOf(tif.get(), chosen->width, chosen->height);

  TIFFRGBAImage reader{};
  bool readerBegun = false;
  struct EndReader {
    TIFFRGBAImage* reader;
    bool* begun;
    ~EndReader() {
      if (*begun) TIFFRGBAImageEnd(reader);
    }
  } end{&reader, &readerBegun};
  bool alpha = reading.alphaSample >= 0;
  if (!reading.scanlines) {
    char message[1024] = {};
    if (!TIFFRGBAImageBegin(&reader, tif.get(), 1, message)) {
      throw ImageError(ImageError::Kind::unsupported, std::string("TIFF image: ") + message);
    }
    readerBegun = true;
    // Rows in stored order; the orientation goes with them, as every other coder's.
    reader.req_orientation = ORIENTATION_TOPLEFT;
    reader.orientation = ORIENTATION_TOPLEFT;
    alpha = reader.alpha != 0;
  }
  const auto orientation = static_cast<ImageOrientation>(
      orientationTag >= 1 && orientationTag <= 8 ? orientationTag : 1);
  const RowLayout layout{ImageFormat::tiff, static_cast<int>(chosen->width),
                         static_cast<int>(chosen->height), alpha, orientation};
  detail::checkMemory("TIFF", chosen->width, chosen->height,
                      detail::sum(reading.memory, sink.memoryFor(layout)), options);
  sink.begin(layout);
  if (reading.scanlines) {
    readScanlines(tif.get(), file, reading, sink);
  } else {
    readBands(file, reader, reading, sink);
  }
}

std::vector<std::uint8_t> TiffCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                            const EncodeOptions& options) const {
  using namespace tiff_detail;
  if (format != ImageFormat::tiff) return ImageCoder::encode(bitmap, format, options);
  std::vector<std::uint8_t> out;
  MemoryFile file;
  file.out = &out;
  {
    Tiff tif = open(&file, "w");
    if (!tif) throw ImageError(ImageError::Kind::encodeFailed, "TIFF cannot be written");
    const bool opaque = bitmap.isOpaque();
    const std::uint16_t samples = opaque ? 3 : 4;
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(bitmap.width()));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(bitmap.height()));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (!opaque) {
      const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width()) * samples);
    for (int y = 0; y < bitmap.height(); ++y) {
      const auto source = bitmap.row(y);
      if (opaque) {
        for (int x = 0; x < bitmap.width(); ++x) {
          std::memcpy(row.data() + static_cast<std::size_t>(x) * 3,
                      source.data() + static_cast<std::size_t>(x) * 4, 3);
        }
      } else {
        std::memcpy(row.data(), source.data(), row.size());
      }
      if (TIFFWriteScanline(tif.get(), row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
        throw ImageError(ImageError::Kind::encodeFailed, "TIFF row cannot be written");
      }
    }
    if (!TIFFWriteDirectory(tif.get())) {
      throw ImageError(ImageError::Kind::encodeFailed, "TIFF cannot be written");
    }
  }
  return out;
}

}  // namespace imagekit
