#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/imagekit/bitmap.hpp"
#include "platform/imagekit/image_downsampler.hpp"
#include "platform/imagekit/image_format.hpp"
#include "platform/ui/painting/bitmap.hpp"

namespace share {

// A shared image. It keeps its source (a copy of the shared file in the extension's temporary
// folder, the encoded bytes, or pixels handed over as such) and its thumbnail for the sheet,
// decoded at the size the sheet draws it; the picture is read again from the source, a row (or
// a band of rows) at a time, only while an upload or a hand-over encodes it, and each encoding
// goes to its file as it is made. The copy is read through a read-only mapping, so its bytes
// are the file's pages, not the process's. So ten camera photos cost ten thumbnails, not ten
// bitmaps. Pictures are read one at a time, each within kDecodeMemory. The copy goes with the
// last reference to the image. Immutable; safe to share between threads.
class ShareImage {
 public:
  // The thumbnail's side in pixels: the sheet's 70 pt squares at scale 3, which it fills.
  static constexpr int kThumbnailPixels = 210;
  // The most pixels a picture is posted or handed over with; a larger one goes at the largest
  // size under it (a JPEG at the decoder's largest reduced scale that fits).
  static constexpr std::uint64_t kMaxPostedPixels = 100'000'000;
  // What one reading of a picture may take (the system ends a share extension past about
  // 120 MB, and one reading runs at a time): a progressive 12-megapixel JPEG with full colour
  // keeps 74 MB of coefficients while it decodes, unavoidably.
  static constexpr std::uint64_t kDecodeMemory = 80u * 1024u * 1024u;
  // Files larger than this are not read. They are copied and mapped, never read into memory,
  // so the cap only keeps a share from filling the disk: a 48-megapixel PNG is about 100 MB.
  static constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

  // None when the data does not decode (or is over the caps); the reason goes to the log.
  static std::shared_ptr<const ShareImage> fromData(std::vector<std::uint8_t> data);
  // Copies the file into the extension's temporary folder at once (the system may remove the
  // original while the sheet is up); none when it cannot be copied or decoded.
  static std::shared_ptr<const ShareImage> fromFile(const std::filesystem::path& path);
  // A raw camera file through its embedded picture, the longer side at most maxPixelSize, turned
  // upright; none without a picture a coder reads. The file is copied as fromFile does, and the
  // picture posted and handed over at that size, upright (no turn left to a tag).
  static std::shared_ptr<const ShareImage> downsampledFromFile(const std::filesystem::path& path,
                                                               std::uint32_t maxPixelSize);
  static std::shared_ptr<const ShareImage> fromBitmap(imagekit::Bitmap bitmap);

  // Whether the picture has an alpha channel (as its file declares it, whether or not a pixel
  // is transparent; for pixels handed over as such, whether one is).
  bool hasAlphaChannel() const { return alpha_; }
  const std::shared_ptr<const ui::Bitmap>& thumbnail() const { return thumbnail_; }

  // Where an encoding goes, piece by piece; false stops it.
  using JpegSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
  // The picture as JPEG at the quality (0 to 1) or as PNG, each piece handed to the sink as it
  // is made: a JPEG source is re-encoded row by row (its bytes as before), any other source
  // read a row or a band at a time into the encoder, so neither the picture nor its encoding
  // is held. A turned picture keeps its turn as an Exif tag in a JPEG (but for a raw camera
  // file's preview, which is turned); a PNG is turned before it is written. False when the image
  // cannot be read or encoded, or the sink refused.
  bool writeJpeg(double quality, const JpegSink& sink) const;
  bool writePng(const JpegSink& sink) const;

  // The image as JPEG at the quality (0 to 1), or as PNG, in memory; none when it cannot be
  // encoded. Only for what has no file to write to.
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;
  std::optional<std::vector<std::uint8_t>> pngData() const;
  // JPEG at a quality, for one upload's re-encodings; none when the image cannot be read.
  using JpegEncoder = std::function<std::optional<std::vector<std::uint8_t>>(double)>;
  JpegEncoder jpegEncoder() const;
  // writeJpeg for one upload's re-encodings; none when the image cannot be read.
  using JpegStreamEncoder = std::function<bool(double quality, const JpegSink& sink)>;
  JpegStreamEncoder jpegStreamEncoder() const;

  struct Source;
  ShareImage(std::shared_ptr<const Source> source, bool alpha,
             std::shared_ptr<const ui::Bitmap> thumbnail);

 private:
  std::shared_ptr<const Source> source_;
  bool alpha_;
  std::shared_ptr<const ui::Bitmap> thumbnail_;
};

// Why a picture was left out, in the extension's log ("share: picture left out: ...").
void logLeftOut(const std::string& what, const std::string& reason);

// A picture's pixels as the sheet draws them.
std::shared_ptr<const ui::Bitmap> toUiBitmap(imagekit::Bitmap bitmap);

}  // namespace share
