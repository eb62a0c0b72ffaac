#include "platform/imagekit/heic_coder.hpp"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/imagekit/coder_support.hpp"

namespace imagekit {
// Named, so that its helpers stay apart from the other coders' when sources are built together.
namespace heic_detail {
namespace {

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

void check(const heif_error& error, const char* what) {
  if (error.code == heif_error_Ok) return;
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
Handle thumbnailFor(heif_image_handle* primary, std::uint32_t maxPixelSize) {
  const int count = heif_image_handle_get_number_of_thumbnails(primary);
  if (count <= 0) return nullptr;
  std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
  heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
  Handle best;
  int bestLonger = 0;
  for (const heif_item_id id : ids) {
    heif_image_handle* raw = nullptr;
    if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok) continue;
    Handle thumbnail(raw);
    const int longer =
        std::max(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
    if (longer < static_cast<std::int64_t>(maxPixelSize)) continue;
    if (!best || longer < bestLonger) {
      best = std::move(thumbnail);
      bestLonger = longer;
    }
  }
  return best;
}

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
  return format == ImageFormat::heic && heif_have_encoder_for_format(heif_compression_HEVC);
}

Image HeicCoder::decode(ByteView data, const DecodeOptions& options) const {
  using namespace heic_detail;
  Context context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  check(
      heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr),
      "data is malformed");
  heif_image_handle* rawPrimary = nullptr;
  check(heif_context_get_primary_image_handle(context.get(), &rawPrimary), "has no image");
  Handle primary(rawPrimary);
  const bool alpha = heif_image_handle_has_alpha_channel(primary.get()) != 0;

  Handle thumbnail;
  if (options.maxPixelSize && *options.maxPixelSize > 0) {
    thumbnail = thumbnailFor(primary.get(), *options.maxPixelSize);
  }
  heif_image_handle* handle = thumbnail ? thumbnail.get() : primary.get();
  const int width = heif_image_handle_get_width(handle);
  const int height = heif_image_handle_get_height(handle);
  if (width <= 0 || height <= 0) {
    throw ImageError(ImageError::Kind::malformed, "HEIC image has no size");
  }
  // Checked before libheif allocates the planes.
  detail::checkPixels("HEIC", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                      1, detail::pixelCap(options));

  std::unique_ptr<heif_decoding_options, HeifOptionsDeleter> decoding(
      heif_decoding_options_alloc());
  if (!decoding) throw std::bad_alloc();
  decoding->ignore_transformations = options.applyOrientation ? 0 : 1;
  heif_image* rawImage = nullptr;
  check(heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          decoding.get()),
        "image does not decode");
  HeifImage image(rawImage);
  const int outWidth = heif_image_get_width(rawImage, heif_channel_interleaved);
  const int outHeight = heif_image_get_height(rawImage, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(rawImage, heif_channel_interleaved, &stride);
  if (!plane || outWidth <= 0 || outHeight <= 0 || stride < outWidth * 4) {
    throw ImageError(ImageError::Kind::malformed, "HEIC image has no pixels");
  }
  detail::checkPixels("HEIC", static_cast<std::uint64_t>(outWidth),
                      static_cast<std::uint64_t>(outHeight), 1, detail::pixelCap(options));
  Bitmap bitmap(outWidth, outHeight);
  for (int y = 0; y < outHeight; ++y) {
    std::memcpy(bitmap.row(y).data(), plane + static_cast<std::size_t>(y) * stride,
                bitmap.stride());
  }
  Image result(ImageFormat::heic, std::move(bitmap));
  result.setHasAlphaChannel(alpha);
  return result;
}

std::vector<std::uint8_t> HeicCoder::encode(const Bitmap& bitmap, ImageFormat format,
                                            const EncodeOptions& options) const {
  using namespace heic_detail;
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
  heif_encoder_set_lossy_quality(rawEncoder, static_cast<int>(std::lround(quality * 100)));
  const bool opaque = bitmap.isOpaque();
  heif_image* rawImage = nullptr;
  check(heif_image_create(bitmap.width(), bitmap.height(), heif_colorspace_RGB,
                          opaque ? heif_chroma_interleaved_RGB : heif_chroma_interleaved_RGBA,
                          &rawImage),
        "image cannot be made");
  HeifImage image(rawImage);
  check(
      heif_image_add_plane(rawImage, heif_channel_interleaved, bitmap.width(), bitmap.height(), 8),
      "plane cannot be made");
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
  if (!plane) throw std::bad_alloc();
  for (int y = 0; y < bitmap.height(); ++y) {
    const auto row = bitmap.row(y);
    std::uint8_t* out = plane + static_cast<std::size_t>(y) * stride;
    if (opaque) {
      for (int x = 0; x < bitmap.width(); ++x) {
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
    throw ImageError(ImageError::Kind::encodeFailed, e.what());
  }
  std::vector<std::uint8_t> out;
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = writeToVector;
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
  return "leak:libfontconfig.so\nleak:libx265.so\n";
}
