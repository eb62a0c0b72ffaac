#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// JPEG over libjpeg-turbo: greyscale, YCbCr, RGB and (Adobe) CMYK data; the Exif orientation is
// applied unless the options say otherwise. Data that ends before the last row of blocks is an
// error, not a grey-filled picture. Encoding drops alpha as premultiplied pixels would show it
// (over black).
class JpegCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "JPEG"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // The rows one at a time at the DCT scale options.maxPixelSize allows: what is held is a row
  // and libjpeg's rows of blocks (a progressive file's coefficients too).
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  bool canEncode(ImageFormat format) const override { return format == ImageFormat::jpeg; }
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;

  // What a transcode does with data over its pixel cap: fail, or read it at the largest of the
  // decoder's reduced scales (1/2, 1/4, 1/8) that fits the cap, failing only when none does.
  enum class OverCap { fail, scaleDown };

  // The JPEG data decoded and encoded again at the quality (0 to 1) one row at a time, so a large
  // photo costs a row of pixels, not the whole bitmap (a progressive one its coefficients too);
  // the Exif orientation tag is kept. Throws ImageError: unsupported for CMYK data, the
  // decoder's errors, or over the pixel cap or the memory ceiling (as DecodeOptions::maxMemory).
  static std::vector<std::uint8_t> transcode(ByteView data, double quality,
                                             std::uint64_t maxPixels = kDefaultMaxPixels,
                                             OverCap overCap = OverCap::fail,
                                             std::optional<std::uint64_t> maxMemory = std::nullopt);
  // The same, the output handed to the sink in pieces as it is made (false from the sink stops
  // the encoding with an error), so not even the result needs to be held.
  using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
  static void transcode(ByteView data, double quality, std::uint64_t maxPixels, const Sink& sink,
                        OverCap overCap = OverCap::fail,
                        std::optional<std::uint64_t> maxMemory = std::nullopt);

  // Encodes a picture as its rows come (a RowSink for readRows): baseline JPEG at the quality,
  // each piece handed to the sink as it is made, so neither the picture nor its encoding is
  // held. Alpha goes as encode drops it (over black). An orientation other than up is written
  // as an Exif tag, so the picture shows upright without being turned here. Throws ImageError
  // (encodeFailed) when the sink refuses a piece; finish ends the data.
  //
  // Huffman tables optimised for the picture (the encoding encode makes, a little smaller) keep
  // all its coefficients until the end: three bytes a pixel.
  enum class Huffman { standard, optimized };
  class RowEncoder final : public RowSink {
   public:
    RowEncoder(double quality, Sink sink, Huffman huffman = Huffman::standard);
    ~RowEncoder() override;
    RowEncoder(const RowEncoder&) = delete;
    RowEncoder& operator=(const RowEncoder&) = delete;
    std::uint64_t memoryFor(const RowLayout& layout) const override;
    void begin(const RowLayout& layout) override;
    void addRow(std::span<const std::uint8_t> row) override;
    // After the last row; throws ImageError (encodeFailed) when rows are missing.
    void finish();

   private:
    struct State;
    std::unique_ptr<State> state_;
  };
};

}  // namespace imagekit
