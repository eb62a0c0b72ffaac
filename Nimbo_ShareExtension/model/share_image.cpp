#include "Nimbo_ShareExtension/model/share_image.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "Nimbo_ShareExtension/model/share_image_coders.hpp"
#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/mapped_file.hpp"
#include "platform/foundation/uuid.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/runtime/debug_print.hpp"

namespace share {

struct ShareImage::Source {
  // The extension's own copy of a shared file, removed with the source.
  std::optional<std::filesystem::path> copy;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::shared_ptr<const imagekit::Bitmap> pixels;
  imagekit::ImageFormat format = imagekit::ImageFormat::undefined;

  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (!copy) return;
    std::error_code ec;
    std::filesystem::remove(*copy, ec);
  }
};

namespace {

// Files larger than this are not read (a camera photo is a few MB).
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// At most two images are read and decoded at once, whatever the number of loads in flight.
class DecodeSlot {
 public:
  DecodeSlot() { gate().wait(); }
  ~DecodeSlot() { gate().signal(); }
  DecodeSlot(const DecodeSlot&) = delete;
  DecodeSlot& operator=(const DecodeSlot&) = delete;

 private:
  static foundation::DispatchSemaphore& gate() {
    static foundation::DispatchSemaphore semaphore(2);
    return semaphore;
  }
};

// The encoded bytes of a source: its own, or its copy's mapping (kept alive with the view).
struct SourceBytes {
  std::shared_ptr<const foundation::MappedFile> mapping;
  std::shared_ptr<const std::vector<std::uint8_t>> owned;
  imagekit::ByteView view() const {
    if (mapping) return mapping->bytes();
    if (owned) return *owned;
    return {};
  }
};

std::optional<SourceBytes> bytesOf(const ShareImage::Source& source) {
  if (source.bytes) return SourceBytes{nullptr, source.bytes};
  if (source.copy) {
    if (auto mapping = foundation::MappedFile::open(*source.copy, kMaxFileBytes)) {
      return SourceBytes{std::move(mapping), nullptr};
    }
  }
  return std::nullopt;
}

std::shared_ptr<const ui::Bitmap> toUiBitmap(const imagekit::Bitmap& bitmap) {
  const auto span = bitmap.pixels();
  return std::make_shared<const ui::Bitmap>(bitmap.width(), bitmap.height(),
                                            std::vector<std::uint8_t>(span.begin(), span.end()));
}

// A PNG's size from its header (IHDR comes first); none for other data.
std::optional<std::pair<std::uint64_t, std::uint64_t>> pngSize(imagekit::ByteView data) {
  if (imagekit::detectFormat(data) != imagekit::ImageFormat::png || data.size() < 24) {
    return std::nullopt;
  }
  const auto be32 = [&](std::size_t at) {
    return (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) |
           (std::uint64_t{data[at + 2]} << 8) | std::uint64_t{data[at + 3]};
  };
  return std::pair{be32(16), be32(20)};
}

// What a progressive JPEG holds while it decodes: all its DCT coefficients (two bytes each, 64 a
// block of every component). Two decodes run at once, so each gets less than half of the
// system's ceiling.
constexpr std::uint64_t kMaxProgressiveCoefficientBytes = 40u * 1024u * 1024u;

struct ProgressiveJpeg {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t coefficientBytes = 0;
};

// A progressive JPEG's size and coefficient memory from its frame header; none for other data (a
// baseline JPEG too, which decodes a row of blocks at a time).
std::optional<ProgressiveJpeg> progressiveJpeg(imagekit::ByteView data) {
  if (imagekit::detectFormat(data) != imagekit::ImageFormat::jpeg) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= data.size()) {
    if (data[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan or end: no frame seen
    const std::size_t length = (std::size_t{data[at + 2]} << 8) | data[at + 3];
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      if (!progressive || at + 10 > data.size()) return std::nullopt;
      ProgressiveJpeg jpeg;
      jpeg.height = (std::uint64_t{data[at + 5]} << 8) | data[at + 6];
      jpeg.width = (std::uint64_t{data[at + 7]} << 8) | data[at + 8];
      const std::size_t components = data[at + 9];
      if (at + 10 + components * 3 > data.size()) return std::nullopt;
      std::uint64_t maxH = 1;
      std::uint64_t maxV = 1;
      for (std::size_t c = 0; c < components; ++c) {
        const std::uint8_t sampling = data[at + 11 + c * 3];
        maxH = std::max<std::uint64_t>(maxH, sampling >> 4);
        maxV = std::max<std::uint64_t>(maxV, sampling & 0x0F);
      }
      for (std::size_t c = 0; c < components; ++c) {
        const std::uint8_t sampling = data[at + 11 + c * 3];
        const std::uint64_t w = (jpeg.width * (sampling >> 4) + maxH - 1) / maxH;
        const std::uint64_t h = (jpeg.height * (sampling & 0x0F) + maxV - 1) / maxV;
        jpeg.coefficientBytes += ((w + 7) / 8) * ((h + 7) / 8) * 64 * 2;
      }
      return jpeg;
    }
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

// Full-size pixels, or, for a PNG over the pixel cap (a long screenshot), pixels scaled down by
// the smallest whole factor that brings them under it, read row by row.
imagekit::Image decodeForEncoding(imagekit::ByteView data) {
  imagekit::DecodeOptions options;
  options.firstFrameOnly = true;
  options.maxPixels = ShareImage::kMaxDecodedPixels;
  if (const auto size = pngSize(data)) {
    const auto [w, h] = *size;
    if (w > 0 && h > 0 && w * h > ShareImage::kMaxDecodedPixels) {
      std::uint64_t factor = 2;
      while (((w + factor - 1) / factor) * ((h + factor - 1) / factor) >
             ShareImage::kMaxDecodedPixels) {
        ++factor;
      }
      options.maxPixelSize = static_cast<std::uint32_t>(std::max(w, h) / factor);
    }
  }
  return shareImageCoders().decode(data, options);
}

// Thumbnail, size and alpha channel of encoded data. A JPEG or a PNG decodes at a reduced scale;
// other formats decode whole (under the cap) and are scaled down here.
std::shared_ptr<const ShareImage> fromEncoded(std::shared_ptr<const ShareImage::Source> source,
                                              imagekit::ByteView data, const std::string& what) {
  // A large progressive JPEG alone would take the extension past its memory ceiling.
  if (const auto jpeg = progressiveJpeg(data);
      jpeg && jpeg->coefficientBytes > kMaxProgressiveCoefficientBytes) {
    logLeftOut(what, "progressive JPEG of " + std::to_string(jpeg->width) + " x " +
                         std::to_string(jpeg->height) + " pixels needs " +
                         std::to_string(jpeg->coefficientBytes >> 20) +
                         " MB to decode, more than the extension may take");
    return nullptr;
  }
  try {
    imagekit::DecodeOptions options;
    options.firstFrameOnly = true;
    options.maxPixelSize = ShareImage::kThumbnailPixels;
    if (source->format == imagekit::ImageFormat::jpeg ||
        source->format == imagekit::ImageFormat::png) {
      options.maxPixels = ShareImage::kMaxStreamedPixels;
    } else {
      options.maxPixels = ShareImage::kMaxDecodedPixels;
    }
    const auto image = shareImageCoders().decode(data, options);
    const bool alpha = image.hasAlphaChannel();
    auto thumbnail = toUiBitmap(scaledToFit(image.bitmap(), ShareImage::kThumbnailPixels));
    return std::make_shared<const ShareImage>(std::move(source), alpha, std::move(thumbnail));
  } catch (const std::exception& e) {
    logLeftOut(what,
               source->format == imagekit::ImageFormat::undefined
                   ? std::string("not in a picture format the extension reads")
                   : std::string(imagekit::formatName(source->format)) + " data: " + e.what());
    return nullptr;
  }
}

// A copy of the file in the extension's temporary folder; none (logged) when it cannot be made.
std::optional<std::filesystem::path> copyIntoTemporaryFolder(const std::filesystem::path& path) {
  std::error_code ec;
  const auto folder =
      foundation::FileManager::defaultManager().temporaryDirectory() / "SharedImages";
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_regular_file(path, ec)) {
    logLeftOut(path.filename().string(), "no such file");
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) {
    logLeftOut(path.filename().string(), ec ? "cannot be read" : "larger than 64 MB");
    return std::nullopt;
  }
  auto copy = folder / (foundation::UUID().uuidString() + path.extension().string());
  if (!std::filesystem::copy_file(path, copy, ec) || ec) {
    logLeftOut(path.filename().string(), "cannot be copied: " + ec.message());
    std::filesystem::remove(copy, ec);
    return std::nullopt;
  }
  return copy;
}

}  // namespace

// The pixels to encode (see decodeForEncoding); none when the source cannot be read.
std::optional<imagekit::Bitmap> fullBitmapOf(const ShareImage::Source& source);

void logLeftOut(const std::string& what, const std::string& reason) {
  runtime::debugPrint("share: picture left out: " + what + ": " + reason);
}

ShareImage::ShareImage(std::shared_ptr<const Source> source, bool alpha,
                       std::shared_ptr<const ui::Bitmap> thumbnail)
    : source_(std::move(source)), alpha_(alpha), thumbnail_(std::move(thumbnail)) {}

std::shared_ptr<const ShareImage> ShareImage::fromData(std::vector<std::uint8_t> data) {
  const DecodeSlot slot;
  auto source = std::make_shared<Source>();
  source->format = imagekit::detectFormat(data);
  source->bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
  return fromEncoded(source, *source->bytes, "shared data");
}

std::shared_ptr<const ShareImage> ShareImage::fromFile(const std::filesystem::path& path) {
  // Items load side by side; a few camera files at a time is what memory allows.
  const DecodeSlot slot;
  auto source = std::make_shared<Source>();
  source->copy = copyIntoTemporaryFolder(path);
  if (!source->copy) return nullptr;
  const auto bytes = bytesOf(*source);
  if (!bytes) {
    logLeftOut(path.filename().string(), "cannot be read");
    return nullptr;
  }
  source->format = imagekit::detectFormat(bytes->view());
  return fromEncoded(source, bytes->view(), path.filename().string());
}

std::shared_ptr<const ShareImage> ShareImage::downsampledFromFile(const std::filesystem::path& path,
                                                                  std::uint32_t maxPixelSize) {
  const DecodeSlot slot;
  const auto name = path.filename().string();
  if (maxPixelSize == 0) return nullptr;
  const auto mapping = foundation::MappedFile::open(path, kMaxFileBytes);
  if (!mapping) {
    logLeftOut(name, std::filesystem::exists(path) ? "cannot be read" : "no such file");
    return nullptr;
  }
  try {
    imagekit::DecodeOptions options;
    options.firstFrameOnly = true;
    options.maxPixelSize = maxPixelSize;
    options.maxPixels = kMaxStreamedPixels;
    auto image = shareImageCoders().decode(mapping->bytes(), options);
    return fromBitmap(scaledToFit(
        image.bitmap(), static_cast<int>(std::min<std::uint32_t>(maxPixelSize, 1 << 16))));
  } catch (const std::exception& e) {
    logLeftOut(name, std::string("no preview that decodes: ") + e.what());
    return nullptr;
  }
}

std::shared_ptr<const ShareImage> ShareImage::fromBitmap(imagekit::Bitmap bitmap) {
  auto source = std::make_shared<Source>();
  const bool alpha = !bitmap.isOpaque();
  auto thumbnail = toUiBitmap(scaledToFit(bitmap, kThumbnailPixels));
  source->pixels = std::make_shared<const imagekit::Bitmap>(std::move(bitmap));
  return std::make_shared<const ShareImage>(std::move(source), alpha, std::move(thumbnail));
}

std::optional<imagekit::Bitmap> ShareImage::fullBitmap() const { return fullBitmapOf(*source_); }

std::optional<imagekit::Bitmap> fullBitmapOf(const ShareImage::Source& source) {
  if (source.pixels) return *source.pixels;
  const auto bytes = bytesOf(source);
  if (!bytes) return std::nullopt;
  try {
    auto image = decodeForEncoding(bytes->view());
    auto frames = std::move(image).takeFrames();
    return std::move(frames.front().bitmap);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

std::optional<std::vector<std::uint8_t>> encodeJpeg(const imagekit::Bitmap& bitmap,
                                                    double quality) {
  try {
    imagekit::EncodeOptions options;
    options.compressionQuality = std::clamp(quality, 0.0, 1.0);
    return shareImageCoders().encode(bitmap, imagekit::ImageFormat::jpeg, options);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

ShareImage::JpegStreamEncoder ShareImage::jpegStreamEncoder() const {
  if (source_->format == imagekit::ImageFormat::jpeg) {
    auto bytes = bytesOf(*source_);
    if (!bytes) return {};
    auto shared = std::make_shared<const SourceBytes>(std::move(*bytes));
    auto source = source_;
    // CMYK data goes the long way, through a full decode made on first need.
    auto fallback = std::make_shared<std::optional<imagekit::Bitmap>>();
    return [shared, source, fallback](double quality, const JpegSink& sink) {
      try {
        // A photo past the cap (a 200-megapixel camera mode) goes out at a reduced scale: the
        // sheet shows it, so the post and the hand-over must carry it too.
        imagekit::JpegCoder::transcode(shared->view(), quality, kMaxStreamedPixels, sink,
                                       imagekit::JpegCoder::OverCap::scaleDown);
        return true;
      } catch (const imagekit::ImageError& e) {
        if (e.kind() != imagekit::ImageError::Kind::unsupported) return false;
      }
      if (!*fallback) *fallback = fullBitmapOf(*source);
      if (!*fallback) return false;
      const auto data = encodeJpeg(**fallback, quality);
      return data && sink(data->data(), data->size());
    };
  }
  auto bitmap = fullBitmap();
  if (!bitmap) return {};
  auto shared = std::make_shared<const imagekit::Bitmap>(std::move(*bitmap));
  return [shared](double quality, const JpegSink& sink) {
    const auto data = encodeJpeg(*shared, quality);
    return data && sink(data->data(), data->size());
  };
}

ShareImage::JpegEncoder ShareImage::jpegEncoder() const {
  auto stream = jpegStreamEncoder();
  if (!stream) return {};
  return [stream](double quality) -> std::optional<std::vector<std::uint8_t>> {
    std::vector<std::uint8_t> out;
    const bool made = stream(quality, [&out](const std::uint8_t* bytes, std::size_t count) {
      out.insert(out.end(), bytes, bytes + count);
      return true;
    });
    if (!made) return std::nullopt;
    return out;
  };
}

std::optional<std::vector<std::uint8_t>> ShareImage::jpegData(double quality) const {
  const auto encoder = jpegEncoder();
  if (!encoder) return std::nullopt;
  return encoder(quality);
}

std::optional<std::vector<std::uint8_t>> ShareImage::pngData() const {
  auto bitmap = fullBitmap();
  if (!bitmap) return std::nullopt;
  try {
    return shareImageCoders().encode(*bitmap, imagekit::ImageFormat::png);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

imagekit::Bitmap scaledToFit(const imagekit::Bitmap& bitmap, int maxSide) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const int longer = std::max(w, h);
  if (maxSide < 1 || longer <= maxSide) return bitmap;
  const int outW = std::max(1, static_cast<int>(static_cast<long long>(w) * maxSide / longer));
  const int outH = std::max(1, static_cast<int>(static_cast<long long>(h) * maxSide / longer));
  imagekit::Bitmap out(outW, outH);
  const auto src = bitmap.pixels();
  auto dst = out.pixels();
  for (int y = 0; y < outH; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * h / outH);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * h / outH));
    for (int x = 0; x < outW; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * w / outW);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * w / outW));
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const std::size_t row = static_cast<std::size_t>(sy) * bitmap.stride();
        for (int sx = x0; sx < x1; ++sx) {
          const std::size_t at = row + static_cast<std::size_t>(sx) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += src[at + static_cast<std::size_t>(c)];
        }
      }
      const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
      const std::size_t at = (static_cast<std::size_t>(y) * outW + x) * 4;
      for (int c = 0; c < 4; ++c) {
        dst[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(sum[c] / count);
      }
    }
  }
  return out;
}

}  // namespace share
