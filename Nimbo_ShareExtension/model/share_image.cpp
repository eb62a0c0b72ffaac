#include "Nimbo_ShareExtension/model/share_image.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "Nimbo_ShareExtension/model/share_image_coders.hpp"
#include "platform/foundation/dispatch_semaphore.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/mapped_file.hpp"
#include "platform/foundation/process_memory.hpp"
#include "platform/foundation/uuid.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/jpeg_coder.hpp"
#include "platform/imagekit/png_coder.hpp"
#include "platform/runtime/debug_print.hpp"

namespace share {

struct ShareImage::Source {
  // The extension's own copy of a shared file, removed with the source.
  std::optional<std::filesystem::path> copy;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::shared_ptr<const imagekit::Bitmap> pixels;
  imagekit::ImageFormat format = imagekit::ImageFormat::undefined;
  // The box the picture is posted within (a raw camera file's preview); none: its own size.
  std::optional<imagekit::PixelBox> postedBox;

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

// One picture is read at a time, whatever the number of loads and uploads in flight: each
// reading may take up to kDecodeMemory, and the extension's whole allowance is not much more.
// What a reading freed goes back to the system before the next one starts: readings run on
// whichever thread loads or uploads, and each thread's freed memory would stay with it.
class DecodeSlot {
 public:
  DecodeSlot() { gate().wait(); }
  ~DecodeSlot() {
    foundation::relieveMemoryPressure();
    gate().signal();
  }
  DecodeSlot(const DecodeSlot&) = delete;
  DecodeSlot& operator=(const DecodeSlot&) = delete;

 private:
  static foundation::DispatchSemaphore& gate() {
    static foundation::DispatchSemaphore semaphore(1);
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
    if (auto mapping = foundation::MappedFile::open(*source.copy, ShareImage::kMaxFileBytes)) {
      return SourceBytes{std::move(mapping), nullptr};
    }
  }
  return std::nullopt;
}

// How every reading of a shared picture is bounded.
imagekit::DecodeOptions readingOptions() {
  imagekit::DecodeOptions options;
  options.firstFrameOnly = true;
  options.maxPixels = ShareImage::kMaxPostedPixels;
  options.maxMemory = ShareImage::kDecodeMemory;
  return options;
}

constexpr imagekit::PixelBox kThumbnailBox{ShareImage::kThumbnailPixels,
                                           ShareImage::kThumbnailPixels, imagekit::BoxFit::fill};

// A fit box for a picture of more pixels than it is posted with: the largest of its shape under
// the count.
imagekit::PixelBox postedBoxFor(std::uint64_t width, std::uint64_t height) {
  const double scale = std::sqrt(static_cast<double>(ShareImage::kMaxPostedPixels) /
                                 static_cast<double>(width * height));
  return {std::max(1, static_cast<int>(std::floor(static_cast<double>(width) * scale))),
          std::max(1, static_cast<int>(std::floor(static_cast<double>(height) * scale))),
          imagekit::BoxFit::fit};
}

// The rows a picture is posted with, handed to an encoder: through a downsampler when the
// picture is posted within a box or over the pixel count, and turned upright first when the
// encoder cannot carry a turn (PNG).
class PostedRows final : public imagekit::RowSink {
 public:
  PostedRows(imagekit::RowSink& encoder, std::optional<imagekit::PixelBox> box, bool turns)
      : encoder_(encoder), box_(box), turns_(turns) {}

  std::uint64_t memoryFor(const imagekit::RowLayout& layout) const override {
    const auto box = boxFor(layout);
    std::uint64_t bytes = encoder_.memoryFor(encodedLayout(layout));
    if (box || mustTurn(layout)) {
      bytes += imagekit::RowDownsampler::memoryFor(layout.width, layout.height, boxOrWhole(box),
                                                   layout.orientation, !mustTurn(layout));
    }
    return bytes;
  }

  void begin(const imagekit::RowLayout& layout) override {
    layout_ = layout;
    const auto box = boxFor(layout);
    if (mustTurn(layout)) {
      // Gathered and turned, then encoded upright.
      rows_.emplace(layout.width, layout.height, boxOrWhole(box), layout.orientation);
      return;
    }
    if (box) {
      rows_.emplace(layout.width, layout.height, *box, layout.orientation,
                    [this](std::span<const std::uint8_t> row) { encoder_.addRow(row); });
    }
    encoder_.begin(encodedLayout(layout));
  }

  void addRow(std::span<const std::uint8_t> row) override {
    if (rows_) {
      rows_->addRow(row);
    } else {
      encoder_.addRow(row);
    }
  }

  // After the last row.
  void finish() {
    if (!rows_) return;
    if (!mustTurn(layout_)) {
      std::move(*rows_).finish();
      return;
    }
    const imagekit::Bitmap upright = std::move(*rows_).finish();
    rows_.reset();
    encoder_.begin({layout_.format, upright.width(), upright.height(), layout_.alpha,
                    imagekit::ImageOrientation::up});
    for (int y = 0; y < upright.height(); ++y) encoder_.addRow(upright.row(y));
  }

 private:
  bool mustTurn(const imagekit::RowLayout& layout) const {
    return turns_ && layout.orientation != imagekit::ImageOrientation::up;
  }
  std::optional<imagekit::PixelBox> boxFor(const imagekit::RowLayout& layout) const {
    if (box_) return box_;
    const auto pixels =
        static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height);
    if (pixels > ShareImage::kMaxPostedPixels) {
      return imagekit::swapsSides(layout.orientation) ? postedBoxFor(layout.height, layout.width)
                                                      : postedBoxFor(layout.width, layout.height);
    }
    return std::nullopt;
  }
  static imagekit::PixelBox boxOrWhole(const std::optional<imagekit::PixelBox>& box) {
    return box.value_or(imagekit::PixelBox{1 << 30, 1 << 30, imagekit::BoxFit::fit});
  }
  imagekit::RowLayout encodedLayout(const imagekit::RowLayout& layout) const {
    imagekit::RowLayout encoded = layout;
    if (const auto box = boxFor(layout); box || mustTurn(layout)) {
      const bool quarter = imagekit::swapsSides(layout.orientation);
      const auto [width, height] = imagekit::RowDownsampler::resultSize(
          layout.width, layout.height, boxOrWhole(box), layout.orientation);
      if (mustTurn(layout)) {
        encoded.width = width;
        encoded.height = height;
        encoded.orientation = imagekit::ImageOrientation::up;
      } else {
        encoded.width = quarter ? height : width;
        encoded.height = quarter ? width : height;
      }
    }
    return encoded;
  }

  imagekit::RowSink& encoder_;
  std::optional<imagekit::PixelBox> box_;
  bool turns_;
  imagekit::RowLayout layout_;
  std::optional<imagekit::RowDownsampler> rows_;
};

// Reads the source's rows into the encoder (finished by `finish`); false when the picture cannot
// be read or encoded. Runs in the decode slot.
template <class Encoder>
bool encodeRows(const ShareImage::Source& source, Encoder& encoder, bool turns) {
  try {
    PostedRows rows(encoder, source.postedBox, turns);
    if (source.pixels) {
      const imagekit::Bitmap& bitmap = *source.pixels;
      const imagekit::RowLayout layout{imagekit::ImageFormat::undefined, bitmap.width(),
                                       bitmap.height(), !bitmap.isOpaque(),
                                       imagekit::ImageOrientation::up};
      rows.begin(layout);
      for (int y = 0; y < bitmap.height(); ++y) rows.addRow(bitmap.row(y));
    } else {
      const auto bytes = bytesOf(source);
      if (!bytes) return false;
      imagekit::DecodeOptions options = readingOptions();
      if (source.postedBox) options.maxPixelSize = imagekit::decodeSizeHintFor(*source.postedBox);
      shareImageCoders().readRows(bytes->view(), options, rows);
    }
    rows.finish();
    encoder.finish();
    return true;
  } catch (const std::exception& e) {
    runtime::debugPrint(std::string("share: a picture cannot be encoded: ") + e.what());
    return false;
  }
}

// The thumbnail of pixels, as the sheet draws it.
std::shared_ptr<const ui::Bitmap> thumbnailOf(const imagekit::Bitmap& bitmap) {
  imagekit::RowDownsampler rows(bitmap.width(), bitmap.height(), kThumbnailBox);
  for (int y = 0; y < bitmap.height(); ++y) rows.addRow(bitmap.row(y));
  return toUiBitmap(std::move(rows).finish());
}

// Thumbnail and alpha channel of encoded data, decoded straight to the sheet's square.
std::shared_ptr<const ShareImage> fromEncoded(std::shared_ptr<ShareImage::Source> source,
                                              imagekit::ByteView data, const std::string& what) {
  try {
    const DecodeSlot slot;
    imagekit::Image image = shareImageCoders().decodeToBox(data, readingOptions(), kThumbnailBox);
    const bool alpha = image.hasAlphaChannel();
    auto frames = std::move(image).takeFrames();
    auto thumbnail = toUiBitmap(std::move(frames.front().bitmap));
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
  if (ec || size > ShareImage::kMaxFileBytes) {
    logLeftOut(path.filename().string(), ec ? "cannot be read" : "larger than 256 MB");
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

// The file's copy as a source, and its bytes; none (logged) when it cannot be made or read.
std::optional<std::pair<std::shared_ptr<ShareImage::Source>, SourceBytes>> copiedSource(
    const std::filesystem::path& path) {
  auto source = std::make_shared<ShareImage::Source>();
  source->copy = copyIntoTemporaryFolder(path);
  if (!source->copy) return std::nullopt;
  auto bytes = bytesOf(*source);
  if (!bytes) {
    logLeftOut(path.filename().string(), "cannot be read");
    return std::nullopt;
  }
  source->format = imagekit::detectFormat(bytes->view());
  return std::pair{std::move(source), std::move(*bytes)};
}

}  // namespace

void logLeftOut(const std::string& what, const std::string& reason) {
  runtime::debugPrint("share: picture left out: " + what + ": " + reason);
}

std::shared_ptr<const ui::Bitmap> toUiBitmap(imagekit::Bitmap bitmap) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  return std::make_shared<const ui::Bitmap>(width, height, std::move(bitmap).takePixels());
}

ShareImage::ShareImage(std::shared_ptr<const Source> source, bool alpha,
                       std::shared_ptr<const ui::Bitmap> thumbnail)
    : source_(std::move(source)), alpha_(alpha), thumbnail_(std::move(thumbnail)) {}

std::shared_ptr<const ShareImage> ShareImage::fromData(std::vector<std::uint8_t> data) {
  auto source = std::make_shared<Source>();
  source->format = imagekit::detectFormat(data);
  source->bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
  return fromEncoded(source, *source->bytes, "shared data");
}

std::shared_ptr<const ShareImage> ShareImage::fromFile(const std::filesystem::path& path) {
  auto copied = copiedSource(path);
  if (!copied) return nullptr;
  return fromEncoded(std::move(copied->first), copied->second.view(), path.filename().string());
}

std::shared_ptr<const ShareImage> ShareImage::downsampledFromFile(const std::filesystem::path& path,
                                                                  std::uint32_t maxPixelSize) {
  if (maxPixelSize == 0) return nullptr;
  auto copied = copiedSource(path);
  if (!copied) return nullptr;
  const int side = static_cast<int>(std::min<std::uint32_t>(maxPixelSize, 1 << 16));
  copied->first->postedBox = imagekit::PixelBox{side, side, imagekit::BoxFit::fit};
  return fromEncoded(std::move(copied->first), copied->second.view(), path.filename().string());
}

std::shared_ptr<const ShareImage> ShareImage::fromBitmap(imagekit::Bitmap bitmap) {
  auto source = std::make_shared<Source>();
  const bool alpha = !bitmap.isOpaque();
  auto thumbnail = thumbnailOf(bitmap);
  source->pixels = std::make_shared<const imagekit::Bitmap>(std::move(bitmap));
  return std::make_shared<const ShareImage>(std::move(source), alpha, std::move(thumbnail));
}

bool ShareImage::writeJpeg(double quality, const JpegSink& sink) const {
  const DecodeSlot slot;
  const double level = std::clamp(quality, 0.0, 1.0);
  if (source_->format == imagekit::ImageFormat::jpeg && !source_->postedBox) {
    const auto bytes = bytesOf(*source_);
    if (!bytes) return false;
    try {
      // A photo past the pixel count (a 200-megapixel camera mode) goes out at a reduced scale:
      // the sheet shows it, so the post and the hand-over must carry it too.
      imagekit::JpegCoder::transcode(bytes->view(), level, kMaxPostedPixels, sink,
                                     imagekit::JpegCoder::OverCap::scaleDown, kDecodeMemory);
      return true;
    } catch (const imagekit::ImageError& e) {
      // CMYK data goes through the rows of the decoder, into an encoder with the standard
      // tables: tables fitted to the picture would keep all its coefficients (three bytes a
      // pixel) until the end.
      if (e.kind() != imagekit::ImageError::Kind::unsupported) {
        runtime::debugPrint(std::string("share: a picture cannot be encoded: ") + e.what());
        return false;
      }
    }
  }
  imagekit::JpegCoder::RowEncoder encoder(level, sink);
  // A raw camera file's preview is taken as its thumbnail is made, turned upright; any other
  // picture keeps its turn as a tag.
  return encodeRows(*source_, encoder, source_->postedBox.has_value());
}

bool ShareImage::writePng(const JpegSink& sink) const {
  const DecodeSlot slot;
  imagekit::PngCoder::RowEncoder encoder(sink);
  return encodeRows(*source_, encoder, true);
}

ShareImage::JpegStreamEncoder ShareImage::jpegStreamEncoder() const {
  if (!source_->pixels && !bytesOf(*source_)) return {};
  auto self = std::make_shared<const ShareImage>(source_, alpha_, thumbnail_);
  return [self](double quality, const JpegSink& sink) { return self->writeJpeg(quality, sink); };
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
  std::vector<std::uint8_t> out;
  const bool made = writePng([&out](const std::uint8_t* bytes, std::size_t count) {
    out.insert(out.end(), bytes, bytes + count);
    return true;
  });
  if (!made) return std::nullopt;
  return out;
}

}  // namespace share
