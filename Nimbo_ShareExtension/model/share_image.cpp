#include "Nimbo_ShareExtension/model/share_image.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/imagekit/image_coders_manager.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/jpeg_coder.hpp"

namespace share {

struct ShareImage::Source {
  std::optional<std::filesystem::path> file;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::shared_ptr<const imagekit::Bitmap> pixels;
  imagekit::ImageFormat format = imagekit::ImageFormat::undefined;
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

std::shared_ptr<const ui::Bitmap> toUiBitmap(const imagekit::Bitmap& bitmap) {
  const auto span = bitmap.pixels();
  return std::make_shared<const ui::Bitmap>(bitmap.width(), bitmap.height(),
                                            std::vector<std::uint8_t>(span.begin(), span.end()));
}

bool formatCarriesAlpha(imagekit::ImageFormat format) {
  return format == imagekit::ImageFormat::png || format == imagekit::ImageFormat::gif ||
         format == imagekit::ImageFormat::webP || format == imagekit::ImageFormat::tiff;
}

// Thumbnail, size and transparency of encoded data. A JPEG decodes at a reduced scale; other
// formats decode whole (under the cap) and are scaled down here.
std::shared_ptr<const ShareImage> fromEncoded(std::shared_ptr<const ShareImage::Source> source,
                                              const std::vector<std::uint8_t>& data) {
  try {
    const auto& coders = imagekit::ImageCodersManager::shared();
    imagekit::DecodeOptions options;
    options.firstFrameOnly = true;
    if (source->format == imagekit::ImageFormat::jpeg) {
      options.maxPixelSize = ShareImage::kThumbnailPixels;
      options.maxPixels = ShareImage::kMaxStreamedPixels;
    } else {
      options.maxPixels = ShareImage::kMaxDecodedPixels;
    }
    const auto image = coders.decode(data, options);
    const bool alpha = formatCarriesAlpha(source->format) && !image.bitmap().isOpaque();
    auto thumbnail = toUiBitmap(scaledToFit(image.bitmap(), ShareImage::kThumbnailPixels));
    return std::make_shared<const ShareImage>(std::move(source), alpha, std::move(thumbnail));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

ShareImage::ShareImage(std::shared_ptr<const Source> source, bool alpha,
                       std::shared_ptr<const ui::Bitmap> thumbnail)
    : source_(std::move(source)), alpha_(alpha), thumbnail_(std::move(thumbnail)) {}

std::shared_ptr<const ShareImage> ShareImage::fromData(std::vector<std::uint8_t> data) {
  const DecodeSlot slot;
  auto source = std::make_shared<Source>();
  source->format = imagekit::detectFormat(data);
  source->bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
  return fromEncoded(source, *source->bytes);
}

std::shared_ptr<const ShareImage> ShareImage::fromFile(const std::filesystem::path& path) {
  // Items load side by side; a few camera files at a time is what memory allows.
  const DecodeSlot slot;
  const auto data = foundation::FileManager::defaultManager().contentsAtPath(path, kMaxFileBytes);
  if (!data) return nullptr;
  auto source = std::make_shared<Source>();
  source->file = path;
  source->format = imagekit::detectFormat(*data);
  return fromEncoded(source, *data);
}

std::shared_ptr<const ShareImage> ShareImage::downsampledFromFile(const std::filesystem::path& path,
                                                                  std::uint32_t maxPixelSize) {
  const DecodeSlot slot;
  const auto data = foundation::FileManager::defaultManager().contentsAtPath(path, kMaxFileBytes);
  if (!data || maxPixelSize == 0) return nullptr;
  try {
    const auto& bytes = *data;
    imagekit::DecodeOptions options;
    options.firstFrameOnly = true;
    options.maxPixelSize = maxPixelSize;
    options.maxPixels = kMaxStreamedPixels;
    auto image = imagekit::ImageCodersManager::shared().decode(bytes, options);
    return fromBitmap(scaledToFit(
        image.bitmap(), static_cast<int>(std::min<std::uint32_t>(maxPixelSize, 1 << 16))));
  } catch (const std::exception&) {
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

std::optional<std::vector<std::uint8_t>> ShareImage::sourceBytes() const {
  if (source_->bytes) return *source_->bytes;
  if (source_->file) {
    return foundation::FileManager::defaultManager().contentsAtPath(*source_->file, kMaxFileBytes);
  }
  return std::nullopt;
}

std::optional<imagekit::Bitmap> ShareImage::fullBitmap() const {
  if (source_->pixels) return *source_->pixels;
  const auto bytes = sourceBytes();
  if (!bytes) return std::nullopt;
  try {
    imagekit::DecodeOptions options;
    options.firstFrameOnly = true;
    options.maxPixels = kMaxDecodedPixels;
    auto image = imagekit::ImageCodersManager::shared().decode(*bytes, options);
    auto frames = std::move(image).takeFrames();
    return std::move(frames.front().bitmap);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> ShareImage::jpegData(double quality) const {
  if (source_->format == imagekit::ImageFormat::jpeg) {
    if (const auto bytes = sourceBytes()) {
      try {
        return imagekit::JpegCoder::transcode(*bytes, quality, kMaxStreamedPixels);
      } catch (const imagekit::ImageError& e) {
        // CMYK data goes the long way, through a full decode.
        if (e.kind() != imagekit::ImageError::Kind::unsupported) return std::nullopt;
      }
    }
  }
  auto bitmap = fullBitmap();
  if (!bitmap) return std::nullopt;
  try {
    imagekit::EncodeOptions options;
    options.compressionQuality = std::clamp(quality, 0.0, 1.0);
    return imagekit::ImageCodersManager::shared().encode(*bitmap, imagekit::ImageFormat::jpeg,
                                                         options);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> ShareImage::pngData() const {
  auto bitmap = fullBitmap();
  if (!bitmap) return std::nullopt;
  try {
    return imagekit::ImageCodersManager::shared().encode(*bitmap, imagekit::ImageFormat::png);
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
