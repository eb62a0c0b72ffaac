#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_format.hpp"
#include "platform/ui/painting/bitmap.hpp"

namespace share {

// A shared image. It keeps its source (a copy of the shared file in the extension's temporary
// folder, the encoded bytes, or pixels handed over as such) and a small thumbnail for the sheet;
// full-size pixels are made only while an upload or a hand-over encodes it, one image at a time,
// and JPEG sources are re-encoded row by row. The copy is read through a read-only mapping, so
// its bytes are the file's pages, not the process's. So ten camera photos cost ten thumbnails,
// not ten bitmaps. The copy goes with the last reference to the image. Immutable; safe to share
// between threads.
class ShareImage {
 public:
  // The longer side of a thumbnail, in pixels (the sheet's 70 pt squares at scale 3).
  static constexpr int kThumbnailPixels = 210;
  // The most pixels a full decode may make (64 MB of pixels).
  static constexpr std::uint64_t kMaxDecodedPixels = 16'000'000;
  // The most pixels of a JPEG that is re-encoded row by row at full size; a larger one is
  // re-encoded at the decoder's largest reduced scale that fits.
  static constexpr std::uint64_t kMaxStreamedPixels = 100'000'000;

  // None when the data does not decode (or is over the caps).
  static std::shared_ptr<const ShareImage> fromData(std::vector<std::uint8_t> data);
  // Copies the file into the extension's temporary folder at once (the system may remove the
  // original while the sheet is up); none when it cannot be copied or decoded.
  static std::shared_ptr<const ShareImage> fromFile(const std::filesystem::path& path);
  // A raw camera file through its embedded picture, the longer side at most maxPixelSize, turned
  // upright; none without a picture a coder reads.
  static std::shared_ptr<const ShareImage> downsampledFromFile(const std::filesystem::path& path,
                                                               std::uint32_t maxPixelSize);
  static std::shared_ptr<const ShareImage> fromBitmap(imagekit::Bitmap bitmap);

  // Whether the picture has an alpha channel (as its file declares it, whether or not a pixel
  // is transparent; for pixels handed over as such, whether one is).
  bool hasAlphaChannel() const { return alpha_; }
  const std::shared_ptr<const ui::Bitmap>& thumbnail() const { return thumbnail_; }

  // The image as JPEG at the quality (0 to 1), or as PNG; none when it cannot be encoded.
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;
  std::optional<std::vector<std::uint8_t>> pngData() const;
  // JPEG at a quality, for one upload's re-encodings: the source is opened (or decoded) once
  // and kept as long as the encoder lives. None when the image cannot be read.
  using JpegEncoder = std::function<std::optional<std::vector<std::uint8_t>>(double)>;
  JpegEncoder jpegEncoder() const;
  // The same, each encoding handed to the sink in pieces as it is made (a JPEG source is
  // re-encoded row by row, so no encoding is ever held whole); false when the image cannot be
  // read or encoded. None when the image cannot be read.
  using JpegSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
  using JpegStreamEncoder = std::function<bool(double quality, const JpegSink& sink)>;
  JpegStreamEncoder jpegStreamEncoder() const;

  struct Source;
  ShareImage(std::shared_ptr<const Source> source, bool alpha,
             std::shared_ptr<const ui::Bitmap> thumbnail);

 private:
  std::optional<imagekit::Bitmap> fullBitmap() const;

  std::shared_ptr<const Source> source_;
  bool alpha_;
  std::shared_ptr<const ui::Bitmap> thumbnail_;
};

// Why a picture was left out, in the extension's log ("share: picture left out: ...").
void logLeftOut(const std::string& what, const std::string& reason);

// The bitmap scaled down (area average) so that its longer side is at most maxSide.
imagekit::Bitmap scaledToFit(const imagekit::Bitmap& bitmap, int maxSide);

}  // namespace share
