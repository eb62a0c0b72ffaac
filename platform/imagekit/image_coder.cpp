/*
 * Supplies what a coder gets when it overrides only the pure virtual methods: boxed decoding, row
 * delivery and frame reading built on decode, and encoding refused. decodeToBox runs readRows into
 * a BoxSink, which shrinks the rows as they arrive and then gives up the finished image, so
 * overriding readRows alone changes decodeToBox too. The sink needs begin before any row and
 * image() last.
 */
#include "platform/imagekit/image_coder.hpp"

#include <optional>
#include <string>

#include "platform/imagekit/coder_support.hpp"
#include "platform/imagekit/frame_reader.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/runtime/errors.hpp"

namespace imagekit {
namespace {

// Brings the rows to the box as they come.
class BoxSink final : public RowSink {
 public:
  BoxSink(std::string_view format, const PixelBox& box, const DecodeOptions& options)
      : format_(format), box_(box), cap_(detail::pixelCap(options)) {}

  std::uint64_t memoryFor(const RowLayout& layout) const override {
    // False means the result is kept in a bitmap here, so its bytes are counted, twice when the
    // orientation calls for a turned copy.
    return RowDownsampler::memoryFor(layout.width, layout.height, box_, layout.orientation, false);
  }

  void begin(const RowLayout& layout) override {
    layout_ = layout;
    // What is held is the result: the pixel cap is its.
    const auto [width, height] =
        RowDownsampler::resultSize(layout.width, layout.height, box_, layout.orientation);
    // An 8000 x 6000 picture fitted to 200 x 200 counts as 200 x 150 pixels. This stays ahead of
    // the emplace, whose constructor allocates the result bitmap.
    detail::checkPixels(format_, static_cast<std::uint64_t>(width),
                        static_cast<std::uint64_t>(height), 1, cap_);
    rows_.emplace(layout.width, layout.height, box_, layout.orientation);
  }

  void addRow(std::span<const std::uint8_t> row) override { rows_->addRow(row); }

  Image image() && {
    if (!rows_) throw ImageError(ImageError::Kind::malformed, "the picture gave no rows");
    // finish() has already turned the pixels, so the orientation stays at its default, up; passing
    // on the layout's would turn them twice.
    Image image(layout_.format, std::move(*rows_).finish());
    image.setHasAlphaChannel(layout_.alpha);
    return image;
  }

 private:
  std::string_view format_;
  PixelBox box_;
  std::uint64_t cap_;
  RowLayout layout_;
  std::optional<RowDownsampler> rows_;
};

}  // namespace

std::unique_ptr<FrameReader> ImageCoder::readFrames(
    std::shared_ptr<const std::vector<std::uint8_t>> data, const DecodeOptions& options) const {
  if (!data) throw runtime::ArgumentError("no image data");
  return std::make_unique<DecodedFrameReader>(decode(*data, options));
}

Image ImageCoder::decodeToBox(ByteView data, DecodeOptions options, const PixelBox& box) const {
  options.firstFrameOnly = true;
  // A 200 x 100 box asks for a longer side of 200 with fit, 400 with fill or stretch.
  options.maxPixelSize = decodeSizeHintFor(box);
  BoxSink sink(name(), box, options);
  readRows(data, options, sink);
  return std::move(sink).image();
}

void ImageCoder::readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const {
  DecodeOptions whole = options;
  whole.firstFrameOnly = true;
  // The pixels stay as stored so that image.orientation() still holds the turn the layout must
  // report.
  whole.applyOrientation = false;
  const Image image = decode(data, whole);
  const RowLayout layout{image.format(), image.width(), image.height(), image.hasAlphaChannel(),
                         image.orientation()};
  detail::sendRows(name(), image.bitmap(), layout, options, sink);
}

bool ImageCoder::canEncode(ImageFormat) const { return false; }

std::vector<std::uint8_t> ImageCoder::encode(const Bitmap&, ImageFormat format,
                                             const EncodeOptions&) const {
  throw ImageError(ImageError::Kind::unsupported,
                   std::string(name()) + " cannot encode " + std::string(formatName(format)));
}

}  // namespace imagekit
