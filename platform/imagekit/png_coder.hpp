#pragma once

#include <functional>
#include <memory>
#include <span>

#include "platform/imagekit/image_coder.hpp"

namespace imagekit {

// PNG over libpng. An animated PNG decodes to its default image: the animation chunks are
// ancillary and skipped. Encodes RGBA, or RGB when every pixel is opaque.
class PngCoder final : public ImageCoder {
 public:
  std::string_view name() const override { return "PNG"; }
  bool canDecode(ByteView data) const override;
  Image decode(ByteView data, const DecodeOptions& options) const override;
  // The rows of a non-interlaced file one at a time as they are read (an interlaced file's only
  // come together at the last pass, so those are decoded whole first): what is held is one
  // source row and libpng's two.
  void readRows(ByteView data, const DecodeOptions& options, RowSink& sink) const override;
  bool canEncode(ImageFormat format) const override { return format == ImageFormat::png; }
  std::vector<std::uint8_t> encode(const Bitmap& bitmap, ImageFormat format,
                                   const EncodeOptions& options) const override;

  // Bytes as the encoder makes them; false stops the encoding.
  using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
  // Encodes a picture as its rows come (a RowSink for readRows): RGBA, or RGB when the layout
  // declares no alpha channel, each piece handed to the sink as it is made. The rows are
  // written as stored: the caller turns a picture whose orientation is not up. Throws
  // ImageError (encodeFailed) when the sink refuses a piece; finish ends the data.
  class RowEncoder final : public RowSink {
   public:
    explicit RowEncoder(Sink sink);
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
