#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_format.hpp"
#include "platform/ui/painting/bitmap.hpp"

namespace share {

// A shared image. It keeps its source (the file, the encoded bytes, or pixels handed over as
// such) and a small thumbnail for the sheet; full-size pixels are made only while an upload or a
// hand-over encodes it, one image at a time, and JPEG sources are re-encoded row by row. So ten
// camera photos cost ten thumbnails, not ten bitmaps. Immutable; safe to share between threads.
class ShareImage {
 public:
  // The longer side of a thumbnail, in pixels (the sheet's 70 pt squares at scale 3).
  static constexpr int kThumbnailPixels = 210;
  // The most pixels a full decode may make (64 MB of pixels).
  static constexpr std::uint64_t kMaxDecodedPixels = 16'000'000;
  // The most pixels of a JPEG that is re-encoded row by row.
  static constexpr std::uint64_t kMaxStreamedPixels = 100'000'000;

  // None when the data does not decode (or is over the caps).
  static std::shared_ptr<const ShareImage> fromData(std::vector<std::uint8_t> data);
  // The file is read again for each encoding; none when it cannot be read or decoded.
  static std::shared_ptr<const ShareImage> fromFile(const std::filesystem::path& path);
  // A raw camera file through its embedded picture, the longer side at most maxPixelSize, turned
  // upright; none without a picture a coder reads.
  static std::shared_ptr<const ShareImage> downsampledFromFile(const std::filesystem::path& path,
                                                               std::uint32_t maxPixelSize);
  static std::shared_ptr<const ShareImage> fromBitmap(imagekit::Bitmap bitmap);

  // Whether the pixels carry transparency.
  bool hasAlphaChannel() const { return alpha_; }
  const std::shared_ptr<const ui::Bitmap>& thumbnail() const { return thumbnail_; }

  // The image as JPEG at the quality (0 to 1), or as PNG; none when it cannot be encoded.
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;
  std::optional<std::vector<std::uint8_t>> pngData() const;

  struct Source;
  ShareImage(std::shared_ptr<const Source> source, bool alpha,
             std::shared_ptr<const ui::Bitmap> thumbnail);

 private:
  std::optional<std::vector<std::uint8_t>> sourceBytes() const;
  std::optional<imagekit::Bitmap> fullBitmap() const;

  std::shared_ptr<const Source> source_;
  bool alpha_;
  std::shared_ptr<const ui::Bitmap> thumbnail_;
};

// The bitmap scaled down (area average) so that its longer side is at most maxSide.
imagekit::Bitmap scaledToFit(const imagekit::Bitmap& bitmap, int maxSide);

}  // namespace share
