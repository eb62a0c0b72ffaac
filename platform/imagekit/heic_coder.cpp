/*
 * Decodes HEIC and HEIF pictures to RGBA rows with libheif and libde265, and writes HEIC through
 * libheif's HEVC encoder. Decoding goes through readRows, which checks the declared size, picks
 * the primary image or a thumbnail, and takes one of three routes: a grid one row of tiles at a
 * time, a single coded picture with its alpha decoded apart, or the whole picture through libheif.
 * Each route checks its memory estimate before decoding, begins the sink once and adds rows from
 * top to bottom. planesOf gathers borrowed plane pointers for PlaneConverter, so the decoded
 * picture must outlive the converter.
 */
#include "platform/imagekit/heic_coder.hpp"

#include <libheif/heif.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/deflated_plane.hpp"
#include "platform/imagekit/heif_boxes.hpp"
#include "platform/imagekit/hevc_picture.hpp"

namespace imagekit {
// Named, so that its helpers stay apart from the other coders' when sources are built together.
namespace heic_detail {
namespace {

// The deleters below let unique_ptr own libheif's C objects, so that an ImageError thrown halfway
// through a decode or an encode still releases them. unique_ptr does not call its deleter for a
// null pointer, so an empty Handle or HeifImage costs nothing.
struct HeifContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifEncoderDeleter {
  void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HeifOptionsDeleter {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, HeifContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifImage = std::unique_ptr<heif_image, HeifImageDeleter>;

// Turns a failed libheif call into an exception; what names the step for the message. Unsupported
// file types and features keep a kind of their own, and what is left over counts as malformed
// data, so a caller for which that is wrong, such as encode, has to relabel it.
void check(const heif_error& error, const char* what) {
  if (error.code == heif_error_Ok) return;
  // libheif's own limits refuse sizes before anything is allocated for them.
  if (error.subcode == heif_suberror_Security_limit_exceeded) {
    // Decided by subcode, ahead of the memory code below: a limit refusal reported under the
    // allocation error code would otherwise surface as bad_alloc instead of tooLarge.
    throw ImageError(ImageError::Kind::tooLarge, std::string("HEIC ") + what + ": " +
                                                     (error.message ? error.message : "too large"));
  }
  if (error.code == heif_error_Memory_allocation_error) throw std::bad_alloc();
  const ImageError::Kind kind =
      error.code == heif_error_Unsupported_filetype || error.code == heif_error_Unsupported_feature
          ? ImageError::Kind::unsupported
          : ImageError::Kind::malformed;
  throw ImageError(kind,
                   std::string("HEIC ") + what + ": " + (error.message ? error.message : "error"));
}

// The thumbnail to decode for a reduced-size request: the smallest one whose longer side is
// still at least the size asked for; none when no thumbnail is that large.
std::pair<Handle, heif_item_id> thumbnailFor(heif_image_handle* primary,
                                             std::uint32_t maxPixelSize) {
  const int count = heif_image_handle_get_number_of_thumbnails(primary);
  // Gives a null handle and id 0, which readRows takes as "use the primary image".
  if (count <= 0) return {};
  std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
  heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
  Handle best;
  heif_item_id bestId = 0;
  int bestLonger = 0;
  for (const heif_item_id id : ids) {
    heif_image_handle* raw = nullptr;
    // A thumbnail that cannot be opened is passed over, as the primary image can still serve the
    // request.
    if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok) continue;
    Handle thumbnail(raw);
    const int longer =
        std::max(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
    // Compared in 64 bits, because maxPixelSize is unsigned and may be larger than an int holds.
    if (longer < static_cast<std::int64_t>(maxPixelSize)) continue;
    // With 200 asked for and thumbnails of 160, 320 and 512, the 160 is skipped above, and 320
    // wins over 512 in either order. Of two equally large ones the first listed stays.
    if (!best || longer < bestLonger) {
      best = std::move(thumbnail);
      bestId = id;
      bestLonger = longer;
    }
  }
  return {std::move(best), bestId};
}

// The file's bytes as libheif reads them, some runs replaced: a grid made one row of its tiles.
struct PatchedFile {
  // A view, not a copy: the caller's bytes must outlive the context that reads through this
  // object.
  ByteView data;
  // Pairs of a file offset and the bytes that stand there instead. A patch overlays exactly as
  // many bytes as it holds and shifts nothing, so offsets elsewhere in the file stay valid.
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> patches;
  // The read position shared by the callbacks below: seekTo sets it, readFrom advances it and
  // positionOf reports it.
  std::size_t position = 0;
};

std::int64_t positionOf(void* user) {
  return static_cast<std::int64_t>(static_cast<PatchedFile*>(user)->position);
}

// Reader callback: copies the original bytes first and then lays over them whatever part of a
// patch falls in the range read. It returns 0 for success and 1 for failure; a read that would
// pass the end copies nothing and leaves the position alone.
int readFrom(void* out, std::size_t size, void* user) {
  auto* file = static_cast<PatchedFile*>(user);
  // The size is compared with what remains rather than added to the position, since that sum could
  // wrap around. The first test keeps the subtraction from going below zero.
  if (file->position > file->data.size() || size > file->data.size() - file->position) return 1;
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::memcpy(bytes, file->data.data() + file->position, size);
  for (const auto& [at, patch] : file->patches) {
    // The overlap of patch and read. For a patch of 20 bytes at 100 and a read of 50 bytes at 110,
    // from is 110 and to is 120, so the patch's last 10 bytes go to the start of the output.
    // Without an overlap from is not below to, and nothing is copied.
    const std::size_t from = std::max(at, file->position);
    const std::size_t to = std::min(at + patch.size(), file->position + size);
    if (from < to)
      std::memcpy(bytes + (from - file->position), patch.data() + (from - at), to - from);
  }
  file->position += size;
  return 0;
}

int seekTo(std::int64_t position, void* user) {
  auto* file = static_cast<PatchedFile*>(user);
  // The position right at the end is allowed; only a later read of one byte or more fails there.
  if (position < 0 || static_cast<std::uint64_t>(position) > file->data.size()) return 1;
  file->position = static_cast<std::size_t>(position);
  return 0;
}

// All the data is in memory already, so there is nothing to wait for: a size is either reached or
// beyond the end.
heif_reader_grow_status waitForSize(std::int64_t size, void* user) {
  return size >= 0 &&
                 static_cast<std::uint64_t>(size) <= static_cast<PatchedFile*>(user)->data.size()
             ? heif_reader_grow_status_size_reached
             : heif_reader_grow_status_size_beyond_eof;
}

// Tiles libheif decodes side by side.
constexpr int kTileDecoders = 4;
// What the HEVC decoder and libheif hold of a picture they decode, in copies of its planes: the
// decoder's pictures and the copy handed out.
constexpr std::uint64_t kDecodeCopies = 5;

// Bytes a pixel of decoded planes takes: luma, the two chroma planes at their sampling, and
// alpha; 4:4:4 when the layout is not known.
std::uint64_t planeBytes(std::uint64_t width, std::uint64_t height, const heif::ItemInfo& info,
                         bool alpha) {
  // Samples deeper than 8 bits are held in two bytes, which is also how PlaneConverter::sample
  // reads them.
  const std::uint64_t sample = info.bitDepth > 8 ? 2 : 1;
  const std::uint64_t luma = detail::product(width, height, sample);
  std::uint64_t chroma = 0;
  // 0 to 3 are HEVC's chroma format numbers: none, 4:2:0, 4:2:2 and 4:4:4. A 512 by 512 tile of 8
  // bits in 4:2:0 has 262144 bytes of luma and 131072 of chroma, 393216 in all.
  switch (info.chroma.value_or(3)) {
    case 0:
      break;
    case 1:
      chroma = luma / 2;
      break;
    case 2:
      chroma = luma;
      break;
    default:
      chroma = detail::product(luma, 2);
  }
  // Alpha is counted at the size and depth of luma.
  return detail::sum(detail::sum(luma, chroma), alpha ? luma : 0);
}

// A decoded picture's planes, wherever they are held.
struct PlaneSet {
  // The plane pointers are borrowed from the libheif image or hevc::Picture they were taken from
  // and are valid only as long as that lives.
  heif_chroma chroma = heif_chroma_undefined;
  int width = 0;
  int height = 0;
  int bits = 8;
  const std::uint8_t* y = nullptr;
  const std::uint8_t* cb = nullptr;
  const std::uint8_t* cr = nullptr;
  int yStride = 0;
  int cbStride = 0;
  int crStride = 0;
  // Null when there is no alpha, and also when the alpha rows are handed to PlaneConverter::row
  // separately; alphaBits and premultiplied describe the samples in that case too.
  const std::uint8_t* alpha = nullptr;
  int alphaStride = 0;
  int alphaBits = 8;
  bool premultiplied = false;
  // The colour description: full or limited range, and the matrix (its code point).
  bool fullRange = true;
  // 2 is the code point for "unspecified"; PlaneConverter falls back to BT.601 for it.
  int matrix = 2;
};

// The planes of a libheif image, and its colour profile (the handle's when it has none).
PlaneSet planesOf(const heif_image* image, const heif_image_handle* handle) {
  PlaneSet set;
  const heif_colorspace space = heif_image_get_colorspace(image);
  set.chroma = heif_image_get_chroma_format(image);
  // The converter works on Y, Cb and Cr or on Y alone, so an image that comes back in another
  // colour space, such as RGB, is refused here.
  if (space != heif_colorspace_YCbCr && space != heif_colorspace_monochrome) {
    throw ImageError(ImageError::Kind::malformed, "HEIC image decodes to no YCbCr planes");
  }
  set.width = heif_image_get_width(image, heif_channel_Y);
  set.height = heif_image_get_height(image, heif_channel_Y);
  set.bits = heif_image_get_bits_per_pixel_range(image, heif_channel_Y);
  set.y = heif_image_get_plane_readonly(image, heif_channel_Y, &set.yStride);
  if (set.chroma != heif_chroma_monochrome) {
    set.cb = heif_image_get_plane_readonly(image, heif_channel_Cb, &set.cbStride);
    set.cr = heif_image_get_plane_readonly(image, heif_channel_Cr, &set.crStride);
  }
  if (heif_image_has_channel(image, heif_channel_Alpha)) {
    set.alpha = heif_image_get_plane_readonly(image, heif_channel_Alpha, &set.alphaStride);
    set.alphaBits = heif_image_get_bits_per_pixel_range(image, heif_channel_Alpha);
    set.premultiplied = heif_image_is_premultiplied_alpha(const_cast<heif_image*>(image)) != 0;
  }
  heif_color_profile_nclx* nclx = nullptr;
  if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok || !nclx) {
    // Cleared so that only a profile actually read from the handle is used and freed below.
    nclx = nullptr;
    if (handle) heif_image_handle_get_nclx_color_profile(handle, &nclx);
  }
  if (nclx) {
    set.fullRange = nclx->full_range_flag != 0;
    set.matrix = nclx->matrix_coefficients;
    // libheif allocates the profile for the caller; the two fields needed are copied first, then
    // it is released.
    heif_nclx_color_profile_free(nclx);
  }
  return set;
}

// The planes of a picture libde265 decoded, in their place; the colour description of the
// file's "colr" box (without one, full range BT.601, as libheif reads such a file).
PlaneSet planesOf(const hevc::Picture& picture, const heif_image_handle* handle) {
  PlaneSet set;
  // Indexed by HEVC's chroma format number, 0 for monochrome to 3 for 4:4:4, so the order of the
  // entries matters.
  constexpr heif_chroma kChroma[] = {heif_chroma_monochrome, heif_chroma_420, heif_chroma_422,
                                     heif_chroma_444};
  set.chroma = kChroma[picture.chroma()];
  set.width = picture.width(0);
  set.height = picture.height(0);
  set.bits = picture.bits(0);
  set.y = picture.plane(0, set.yStride);
  if (set.chroma != heif_chroma_monochrome) {
    set.cb = picture.plane(1, set.cbStride);
    set.cr = picture.plane(2, set.crStride);
  }
  heif_color_profile_nclx* nclx = nullptr;
  if (handle && heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok &&
      nclx) {
    set.fullRange = nclx->full_range_flag != 0;
    set.matrix = nclx->matrix_coefficients;
    heif_nclx_color_profile_free(nclx);
  }
  return set;
}

// How to make RGBA of a picture's planes.
class PlaneConverter {
 public:
  // Checks the planes once and works out the matrix, so that row() can run without checks of its
  // own. It copies the PlaneSet but not the samples it points to.
  explicit PlaneConverter(const PlaneSet& set) : p_(set) {
    if (p_.chroma != heif_chroma_monochrome && (!p_.cb || !p_.cr)) {
      throw ImageError(ImageError::Kind::malformed, "HEIC image has no colour");
    }
    // row() shifts by the depths and divides by the largest sample value: a depth of 0 would
    // divide by zero, and sample() reads no more than 16 bits.
    if (!p_.y || p_.width <= 0 || p_.height <= 0 || p_.bits < 1 || p_.bits > 16 ||
        p_.alphaBits < 1 || p_.alphaBits > 16) {
      throw ImageError(ImageError::Kind::malformed, "HEIC image has no pixels");
    }
    // Pixel coordinates are shifted right by these to find the chroma sample. In 4:2:0 pixel (5,
    // 3) uses chroma (2, 1), so a block of two by two pixels shares one sample, without
    // interpolation.
    shiftX_ = p_.chroma == heif_chroma_420 || p_.chroma == heif_chroma_422 ? 1 : 0;
    shiftY_ = p_.chroma == heif_chroma_420 ? 1 : 0;
    // The matrix of the picture, as its colour description says; BT.601 when it says nothing
    // (as libheif takes it).
    double kr = 0.299;
    double kb = 0.114;
    // Matrix code points of the colour description; each case sets the weights of red and blue in
    // luma. Numbers without a case, 2, 5 and 6 among them, keep the BT.601 weights.
    switch (set.matrix) {
      case 1:
        kr = 0.2126;
        kb = 0.0722;
        break;
      case 4:
        kr = 0.30;
        kb = 0.11;
        break;
      case 7:
        kr = 0.212;
        kb = 0.087;
        break;
      case 9:
      case 10:
        kr = 0.2627;
        kb = 0.0593;
        break;
      case 0:
        // The planes hold G, B and R themselves, so row() leaves out the matrix and the weights go
        // unused.
        identity_ = true;
        break;
      default:
        break;
    }
    // The three weights add up to 1, and the factors follow from inverting the luma equation. For
    // BT.601 kg is 0.587, which gives 1.402 for Cr in red, about -0.344 and -0.714 for Cb and Cr
    // in green, and 1.772 for Cb in blue.
    const double kg = 1 - kr - kb;
    rCr_ = 2 * (1 - kr);
    gCb_ = -2 * kb * (1 - kb) / kg;
    gCr_ = -2 * kr * (1 - kr) / kg;
    bCb_ = 2 * (1 - kb);
  }

  int width() const { return p_.width; }
  int height() const { return p_.height; }

  // Row y as RGBA with straight alpha.
  void row(int y, std::uint8_t* out) const {
    row(y, out,
        p_.alpha ? p_.alpha + static_cast<std::size_t>(y) * static_cast<std::size_t>(p_.alphaStride)
                 : nullptr);
  }
  // Row y as RGBA with straight alpha, its alpha samples those of alphaRow (none: opaque).
  void row(int y, std::uint8_t* out, const std::uint8_t* alphaRow) const {
    // Brings samples of any depth to 0 to 255. For 8 bits scale is 1 and half is 128; for 10 bits
    // scale is 255/1023 and half, from the middle value 512, is about 127.6. Subtracting half
    // centres chroma on zero.
    const double scale = 255.0 / ((1 << p_.bits) - 1);
    const double half = static_cast<double>(1 << (p_.bits - 1)) * scale;
    const int cy = y >> shiftY_;
    for (int x = 0; x < p_.width; ++x) {
      double luma = sample(p_.y, p_.yStride, x, y, p_.bits) * scale;
      double r = luma;
      double g = luma;
      double b = luma;
      if (p_.cb) {
        double cb = sample(p_.cb, p_.cbStride, x >> shiftX_, cy, p_.bits) * scale - half;
        double cr = sample(p_.cr, p_.crStride, x >> shiftX_, cy, p_.bits) * scale - half;
        if (identity_) {
          // G, B, R stored as Y, Cb, Cr.
          r = cr + half;
          g = luma;
          b = cb + half;
        } else {
          if (!p_.fullRange) {
            // Limited range keeps luma in 16 to 235 and chroma in a span of 224: luma 16 becomes 0
            // and 235 becomes 255. Values outside land below 0 or above 255 and are cut by
            // clamped().
            luma = (luma - 16) * 255.0 / 219.0;
            cb *= 255.0 / 224.0;
            cr *= 255.0 / 224.0;
          }
          r = luma + rCr_ * cr;
          g = luma + gCb_ * cb + gCr_ * cr;
          b = luma + bCb_ * cb;
        }
      } else if (!p_.fullRange) {
        luma = (luma - 16) * 255.0 / 219.0;
        r = g = b = luma;
      }
      std::uint8_t* p = out + static_cast<std::size_t>(x) * 4;
      p[0] = clamped(r);
      p[1] = clamped(g);
      p[2] = clamped(b);
      p[3] = 255;
      if (alphaRow) {
        // alphaRow already points at the row wanted, so sample() is called with row 0 and stride
        // 0.
        const double a =
            sample(alphaRow, 0, x, 0, p_.alphaBits) * 255.0 / ((1 << p_.alphaBits) - 1);
        p[3] = clamped(a);
        // Divides the colour by its alpha to make it straight: a stored 64 at alpha 128 becomes
        // (64 * 255 + 64) / 128 = 128. Alpha 0 is left out because it would divide by zero and 255
        // because it changes nothing; min() holds back a colour larger than its alpha.
        if (p_.premultiplied && p[3] != 0 && p[3] != 255) {
          for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
        }
      }
    }
  }

 private:
  static double sample(const std::uint8_t* plane, int stride, int x, int y, int bits) {
    const std::uint8_t* rowStart =
        plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    if (bits <= 8) return rowStart[x];
    std::uint16_t value = 0;
    // Deep samples are 16-bit values in the machine's byte order; memcpy reads them without asking
    // for an aligned address.
    std::memcpy(&value, rowStart + static_cast<std::size_t>(x) * 2, 2);
    return value;
  }
  // Rounds before limiting: limited range luma of 10 comes out near -6.99, rounds to -7 and is
  // stored as 0.
  static std::uint8_t clamped(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  }

  PlaneSet p_;
  int shiftX_ = 0;
  int shiftY_ = 0;
  bool identity_ = false;
  double rCr_ = 0;
  double gCb_ = 0;
  double gCr_ = 0;
  double bCb_ = 0;
};

// The picture of the handle decoded into its planes as they are coded (no conversion), turned
// by libheif only when asked to (a cropped picture, whose crop it applies too).
HeifImage decodePlanes(heif_image_handle* handle, const heif::ItemInfo& info, bool transform) {
  std::unique_ptr<heif_decoding_options, HeifOptionsDeleter> decoding(
      heif_decoding_options_alloc());
  if (!decoding) throw std::bad_alloc();
  // Rotation and mirroring are normally left to the sink, which gets the orientation in its
  // RowLayout; applying them here as well would turn the picture twice.
  decoding->ignore_transformations = transform ? 0 : 1;
  heif_colorspace space = heif_colorspace_YCbCr;
  heif_chroma chroma = heif_chroma_444;
  switch (info.chroma.value_or(3)) {
    case 0:
      space = heif_colorspace_monochrome;
      chroma = heif_chroma_monochrome;
      break;
    case 1:
      chroma = heif_chroma_420;
      break;
    case 2:
      chroma = heif_chroma_422;
      break;
    default:
      break;
  }
  heif_image* raw = nullptr;
  check(heif_decode_image(handle, &raw, space, chroma, decoding.get()), "image does not decode");
  return HeifImage(raw);
}

// Opens the data for libheif without copying it, so the bytes behind the view must stay in place
// as long as the context is used.
Context contextOf(ByteView data) {
  Context context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_context_set_max_decoding_threads(context.get(), kTileDecoders);
  check(
      heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr),
      "data is malformed");
  return context;
}

// Write callback for heif_context_write: appends, so output delivered in several pieces ends up in
// order in the vector passed as userdata.
heif_error writeToVector(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(userdata);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace
}  // namespace heic_detail

bool HeicCoder::canDecode(ByteView data) const {
  using namespace heic_detail;
  const ImageFormat format = detectFormat(data);
  return format == ImageFormat::heic || format == ImageFormat::heif;
}

bool HeicCoder::canEncode(ImageFormat format) const {
  using namespace heic_detail;
  // Depends on the libheif at run time: without an HEVC encoder plugin the answer is false, and
  // encode() reports the format as unsupported.
  return format == ImageFormat::heic && heif_have_encoder_for_format(heif_compression_HEVC);
}

// Collects the rows into a bitmap. The pixel cap comes from the options here, while the public
// readRows, whose sink need not hold the whole picture, allows up to kMaxPixelsCeiling.
Image HeicCoder::decode(ByteView data, const DecodeOptions& options) const {
  detail::BitmapRowSink sink(options.applyOrientation);
  readRows(data, options, sink, detail::pixelCap(options));
  return std::move(sink).image();
}

void HeicCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  readRows(data, options, sink, kMaxPixelsCeiling);
}

void HeicCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink,
                         std::uint64_t pixelCap) const {
  using namespace heic_detail;
  // The boxes first: what the file declares is checked before libheif reads anything.
  const std::optional<heif::Meta> meta = heif::Meta::read(data);
  if (meta) {
    const heif::ItemInfo declared = meta->item(meta->primary());
    const std::optional<heif::Grid> layout = meta->grid(meta->primary());
    // A grid's size comes from its layout, other images' from their item. This first check uses
    // the ceiling, not pixelCap, because a thumbnail may yet be decoded in place of a primary
    // image that is over the cap.
    const auto size =
        layout ? std::optional(std::pair{layout->width, layout->height}) : declared.size;
    if (size) detail::checkPixels("HEIC", size->first, size->second, 1, kMaxPixelsCeiling);
  }
  Context context = contextOf(data);
  heif_image_handle* rawPrimary = nullptr;
  check(heif_context_get_primary_image_handle(context.get(), &rawPrimary), "has no image");
  Handle primary(rawPrimary);
  heif_item_id primaryId = 0;
  heif_context_get_primary_image_ID(context.get(), &primaryId);

  Handle thumbnail;
  heif_item_id thumbnailId = 0;
  if (options.maxPixelSize && *options.maxPixelSize > 0) {
    std::tie(thumbnail, thumbnailId) = thumbnailFor(primary.get(), *options.maxPixelSize);
  }
  heif_image_handle* handle = thumbnail ? thumbnail.get() : primary.get();
  const heif_item_id id = thumbnail ? thumbnailId : primaryId;
  // Everything from here on describes the image chosen. Without readable boxes info keeps its
  // defaults, and the grid and single-picture routes, which both need meta, are not taken.
  heif::ItemInfo info = meta ? meta->item(id) : heif::ItemInfo{};
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  std::uint64_t width =
      static_cast<std::uint64_t>(std::max(0, heif_image_handle_get_width(handle)));
  std::uint64_t height =
      static_cast<std::uint64_t>(std::max(0, heif_image_handle_get_height(handle)));
  // The grid looked up is the primary image's, so it does not apply once a thumbnail has been
  // chosen.
  const std::optional<heif::Grid> grid =
      meta && !thumbnail ? meta->grid(primaryId) : std::optional<heif::Grid>();
  if (grid) {
    width = grid->width;
    height = grid->height;
  }
  if (width == 0 || height == 0) {
    throw ImageError(ImageError::Kind::malformed, "HEIC image has no size");
  }
  detail::checkPixels("HEIC", width, height, 1, pixelCap);
  // A cropped picture goes through libheif with its transformations applied, and so arrives
  // upright; passing on its orientation would have the sink turn it again.
  const ImageOrientation orientation = info.cropped ? ImageOrientation::up : info.orientation;
  const RowLayout layout{ImageFormat::heic, static_cast<int>(width), static_cast<int>(height),
                         alpha, orientation};
  const std::uint64_t row = detail::product(width, 4);
  // The sink states what it will hold for this layout before begin(), so its share can go into
  // each route's memory check.
  const std::uint64_t sinkMemory = sink.memoryFor(layout);

  // A grid of several rows of tiles, as cameras write, is decoded a row of tiles at a time.
  std::uint32_t tileWidth = 0;
  std::uint32_t tileHeight = 0;
  std::vector<std::uint32_t> tiles;
  // Alpha and cropped pictures are kept out: this route decodes colour only, and the crop is left
  // to libheif, which applies it to the picture as a whole.
  if (grid && grid->rows > 1 && !alpha && !info.cropped) {
    for (const heif::Reference& reference : meta->references()) {
      if (reference.type == heif::fourcc("dimg") && reference.from == primaryId) {
        tiles = reference.to;
      }
    }
    if (!tiles.empty()) {
      if (const auto tile = meta->item(tiles.front()).size) {
        std::tie(tileWidth, tileHeight) = *tile;
      }
    }
  }
  // The order matters: tileHeight is above 0 only if a grid was found, so the later terms may
  // dereference it, and the tile count is confirmed before the first row's tiles are taken by
  // iterator. The last term tries the rewritten reference box once, so a file it cannot be made
  // for falls through to the whole-picture route.
  const bool bands =
      tileHeight > 0 &&
      tiles.size() == std::size_t{grid ? grid->rows : 0} * (grid ? grid->columns : 0) &&
      std::uint64_t{tileHeight} * grid->rows >= height &&
      heif::referencesWithTiles(*meta, primaryId, {tiles.begin(), tiles.begin() + grid->columns});
  if (bands) {
    // Up to four tiles are in work at once, fewer if a row has fewer. For 8-bit 4:2:0 tiles of 512
    // by 512 in four or more columns this is 393216 * 5 * 4 = 7864320 bytes, however many rows the
    // grid has.
    const std::uint64_t decoding =
        detail::product(planeBytes(tileWidth, tileHeight, info, false), kDecodeCopies,
                        std::min<std::uint64_t>(kTileDecoders, grid->columns));
    const std::uint64_t band = planeBytes(width, tileHeight, info, false);
    detail::checkMemory("HEIC", width, height,
                        detail::sum(detail::sum(decoding, band), detail::sum(row, sinkMemory)),
                        options);
    // Begun before the first tile is decoded, so if a later band is broken the exception comes
    // after the sink has already received rows.
    sink.begin(layout);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(row));
    // Also stops once the height is covered, so surplus rows of tiles are not decoded.
    for (std::uint32_t r = 0; r < grid->rows && std::uint64_t{r} * tileHeight < height; ++r) {
      // The last band may be shorter than its tiles: at height 3024 with tiles of 512, row 5
      // starts at 2560 and has 464 rows left.
      const auto bandHeight = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(tileHeight, height - std::uint64_t{r} * tileHeight));
      // Declared ahead of bandContext, which reads through it, and so destroyed after it. Both are
      // made anew for each band, which releases one band's planes before the next is decoded.
      PatchedFile file{data, {}, 0};
      const auto first = tiles.begin() + static_cast<std::ptrdiff_t>(r) * grid->columns;
      const auto references =
          heif::referencesWithTiles(*meta, primaryId, {first, first + grid->columns});
      if (!references) throw ImageError(ImageError::Kind::malformed, "HEIC grid is malformed");
      // Two patches make the primary image a grid of this one row: the reference box names only
      // the row's tiles, and the grid's own data gives one row and the band's height.
      file.patches.emplace_back(meta->referenceBox()->offset, *references);
      file.patches.emplace_back(grid->data.offset, heif::oneRowGrid(*grid, bandHeight));
      Context bandContext(heif_context_alloc());
      if (!bandContext) throw std::bad_alloc();
      heif_context_set_max_decoding_threads(bandContext.get(), kTileDecoders);
      // The 1 is the version of libheif's reader interface; the callbacks follow in the order of
      // its fields.
      const heif_reader reader{1, positionOf, readFrom, seekTo, waitForSize};
      check(heif_context_read_from_reader(bandContext.get(), &reader, &file, nullptr),
            "data is malformed");
      heif_image_handle* rawBand = nullptr;
      check(heif_context_get_primary_image_handle(bandContext.get(), &rawBand), "has no image");
      Handle bandHandle(rawBand);
      const HeifImage image = decodePlanes(bandHandle.get(), info, false);
      // The profile falls back to the primary handle of the unpatched file, so the bands share one
      // colour description when their images carry none.
      const PlaneConverter planes(planesOf(image.get(), primary.get()));
      // The layout given to the sink promised this width, and rgba is sized for it: a wider image
      // would write past the buffer.
      if (static_cast<std::uint64_t>(planes.width()) != width ||
          static_cast<std::uint32_t>(planes.height()) != bandHeight) {
        throw ImageError(ImageError::Kind::malformed, "HEIC grid tiles do not fill the image");
      }
      for (std::uint32_t y = 0; y < bandHeight; ++y) {
        planes.row(static_cast<int>(y), rgba.data());
        sink.addRow(rgba);
      }
    }
    return;
  }

  // A picture coded as one image, as editors and converters write it, is decoded by libde265
  // itself and its planes read where the decoder holds them; its alpha plane, decoded first,
  // is all that is kept beside, deflated.
  const std::optional<heif::CodedImage> coded =
      meta && !grid && !info.cropped ? meta->coded(id) : std::nullopt;
  // Plain values: the compiler cannot follow optionals through the branches below.
  std::uint32_t alphaId = 0;
  heif::CodedImage alphaCoded;
  bool alphaFound = false;
  if (coded && alpha) {
    if (const auto item = meta->alphaOf(id)) {
      if (const auto found = meta->coded(*item)) {
        alphaId = *item;
        alphaCoded = *found;
        alphaFound = true;
      }
    }
  }
  // Both must agree: when libheif reports alpha but no separately coded alpha picture was found,
  // the colour alone would lose it, so the whole-picture route below takes over.
  if (coded && alpha == alphaFound) {
    const auto bytes = [&data](const heif::Span& span) {
      return ByteView(data.data() + span.offset, span.size);
    };
    const std::uint64_t colour =
        hevc::decodeMemory(width, height, info.chroma.value_or(3), info.bitDepth,
                           bytes(coded->config), coded->data.size);
    std::uint64_t peak = colour;
    if (alphaFound) {
      const heif::ItemInfo alphaInfo = meta->item(alphaId);
      // The alpha plane is kept deflated from while its decoder still holds it until the colour
      // is converted; counted as if it did not deflate at all.
      const std::uint64_t kept = detail::DeflatedPlane::memoryFor(
          detail::product(width, alphaInfo.bitDepth > 8 ? 2 : 1), height);
      // The two decoders do not run at the same time, so only the larger counts, on top of the
      // alpha kept throughout. With 12 MB kept, 40 MB for colour and 30 MB for alpha the peak is
      // 52 MB, not 82.
      peak = detail::sum(
          kept, std::max(colour, hevc::decodeMemory(width, height, alphaInfo.chroma.value_or(0),
                                                    alphaInfo.bitDepth, bytes(alphaCoded.config),
                                                    alphaCoded.data.size)));
    }
    detail::checkMemory("HEIC", width, height, detail::sum(peak, detail::sum(row, sinkMemory)),
                        options);
    std::optional<detail::DeflatedPlane> alphaPlane;
    int alphaBits = 8;
    if (alphaFound) {
      // Lives only in this block, so the alpha decoder's picture is gone before the colour picture
      // is decoded; the peak above relies on that.
      const hevc::Picture picture =
          hevc::Picture::decode(bytes(alphaCoded.config), bytes(alphaCoded.data), width, height);
      // Alpha rows are matched to colour rows by index without scaling, so the size has to be
      // exact.
      if (static_cast<std::uint64_t>(picture.width(0)) != width ||
          static_cast<std::uint64_t>(picture.height(0)) != height) {
        throw ImageError(ImageError::Kind::malformed, "HEIC alpha plane is of another size");
      }
      alphaBits = picture.bits(0);
      int stride = 0;
      const std::uint8_t* plane = picture.plane(0, stride);
      if (!plane || stride < 0) {
        throw ImageError(ImageError::Kind::malformed, "HEIC alpha plane has no samples");
      }
      alphaPlane.emplace(plane, static_cast<std::size_t>(stride),
                         static_cast<std::size_t>(width) * (alphaBits > 8 ? 2 : 1),
                         static_cast<int>(height));
    }
#ifdef __GLIBC__
    // The alpha decoder's many small blocks are freed by now, but they lie between blocks still
    // in use and stay resident, beside the colour decoder's whole picture: back to the system.
    if (alphaPlane) malloc_trim(0);
#endif
    const hevc::Picture picture =
        hevc::Picture::decode(bytes(coded->config), bytes(coded->data), width, height);
    // set points into picture, which therefore has to stay in scope until the last row is
    // converted. The alpha pointer in set stays null, as alpha comes from alphaPlane.
    PlaneSet set = planesOf(picture, handle);
    if (alphaPlane) {
      set.alphaBits = alphaBits;
      set.premultiplied = meta->premultiplied(id);
    }
    const PlaneConverter converter(set);
    // A smaller picture is accepted and its real size is given to the sink. A larger one would
    // exceed the memory just checked and ask for alpha beyond the kept plane.
    if (static_cast<std::uint64_t>(converter.width()) > width ||
        static_cast<std::uint64_t>(converter.height()) > height) {
      throw ImageError(ImageError::Kind::malformed, "HEIC image is larger than it declares");
    }
    sink.begin({ImageFormat::heic, converter.width(), converter.height(), alpha, orientation});
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(converter.width()) * 4);
    for (int y = 0; y < converter.height(); ++y) {
      converter.row(y, rgba.data(), alphaPlane ? alphaPlane->row(y) : nullptr);
      sink.addRow(rgba);
    }
    return;
  }

  // Otherwise the picture is decoded whole into its planes, converted a row at a time.
  const std::uint64_t planes = planeBytes(width, height, info, alpha);
  detail::checkMemory(
      "HEIC", width, height,
      detail::sum(detail::product(planes, kDecodeCopies), detail::sum(row, sinkMemory)), options);
  // Reached by cropped pictures, grids not decoded in bands, data without readable boxes, and
  // alpha that is not a plain coded picture. Transformations are applied only for a crop, matching
  // the orientation chosen above.
  const HeifImage image = decodePlanes(handle, info, info.cropped);
  const PlaneConverter converter(planesOf(image.get(), handle));
  // Built from the decoded size, which after a crop may be smaller than the one the checks above
  // used.
  const RowLayout decoded{ImageFormat::heic, converter.width(), converter.height(), alpha,
                          orientation};
  if (static_cast<std::uint64_t>(decoded.width) > width ||
      static_cast<std::uint64_t>(decoded.height) > height) {
    throw ImageError(ImageError::Kind::malformed, "HEIC image is larger than it declares");
  }
  sink.begin(decoded);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(decoded.width) * 4);
  for (int y = 0; y < decoded.height; ++y) {
    converter.row(y, rgba.data());
    sink.addRow(rgba);
  }
}

std::vector<std::uint8_t> HeicCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                            const EncodeOptions& options) const {
  using namespace heic_detail;
  // Other formats go to the base class, which decides how to answer them.
  if (format != ImageFormat::heic) return ImageCoder::encode(bitmap, format, options);
  const double quality = detail::checkedQuality(options.compressionQuality);
  if (!canEncode(format)) {
    throw ImageError(ImageError::Kind::unsupported, "no HEVC encoder");
  }
  Context context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_encoder* rawEncoder = nullptr;
  check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder),
        "has no encoder");
  std::unique_ptr<heif_encoder, HeifEncoderDeleter> encoder(rawEncoder);
  // Scales the fraction to libheif's 0 to 100 and rounds, because a plain cast would cut 0.29 *
  // 100, slightly under 29 in floating point, to 28.
  heif_encoder_set_lossy_quality(rawEncoder, static_cast<int>(std::lround(quality * 100)));
  // An opaque bitmap is handed over as plain RGB, so the file gets no alpha image.
  const bool opaque = bitmap.isOpaque();
  heif_image* rawImage = nullptr;
  check(heif_image_create(bitmap.width(), bitmap.height(), heif_colorspace_RGB,
                          opaque ? heif_chroma_interleaved_RGB : heif_chroma_interleaved_RGBA,
                          &rawImage),
        "image cannot be made");
  // Owned only after check() has passed, and from here released on every way out; rawImage remains
  // as a plain pointer for the calls below.
  HeifImage image(rawImage);
  check(
      heif_image_add_plane(rawImage, heif_channel_interleaved, bitmap.width(), bitmap.height(), 8),
      "plane cannot be made");
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
  if (!plane) throw std::bad_alloc();
  for (int y = 0; y < bitmap.height(); ++y) {
    const auto row = bitmap.row(y);
    // libheif chooses the stride, which may be wider than the pixels, so rows are copied one by
    // one rather than as a block.
    std::uint8_t* out = plane + static_cast<std::size_t>(y) * stride;
    if (opaque) {
      for (int x = 0; x < bitmap.width(); ++x) {
        // Takes three of the four bytes of a pixel: pixel 2 goes from offset 8 in the bitmap to
        // offset 6 in the plane.
        std::memcpy(out + static_cast<std::size_t>(x) * 3,
                    row.data() + static_cast<std::size_t>(x) * 4, 3);
      }
    } else {
      std::memcpy(out, row.data(), row.size());
    }
  }
  try {
    check(heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, nullptr),
          "encoding failed");
  } catch (const ImageError& e) {
    // check() sorts errors as if input data were at fault; while encoding, its kinds are replaced
    // by encodeFailed and the message is kept. bad_alloc is not an ImageError and passes through
    // unchanged.
    throw ImageError(ImageError::Kind::encodeFailed, e.what());
  }
  std::vector<std::uint8_t> out;
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = writeToVector;
  // Runs writeToVector with &out as its userdata, so out must live until this call returns.
  const heif_error written = heif_context_write(context.get(), &writer, &out);
  if (written.code != heif_error_Ok) {
    throw ImageError(ImageError::Kind::encodeFailed, "HEIC data cannot be written");
  }
  return out;
}

}  // namespace imagekit

// The HEVC encoder libheif loads (used to write HEIC files) keeps a few of its first allocations
// for the life of the process; leak checking in sanitizer builds would otherwise fail every
// program that writes one. Weak and the same list as the text layer's, whichever is found first.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
  // One suppression a line: a leak is ignored when a frame of its allocation stack matches the
  // library named.
  return "leak:libfontconfig.so\nleak:libx265.so\n";
}
