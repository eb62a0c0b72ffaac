#pragma once

// One HEVC still picture decoded with libde265 straight from a HEIF item's decoder configuration
// and coded data, its planes read where the decoder left them: no copy of the picture is made,
// as libheif would. Not part of the library's interface.

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/imagekit/image_format.hpp"

struct de265_image;

namespace imagekit::hevc {

class Picture {
 public:
  // The picture of the size the file declares for it. Throws ImageError (malformed) when the
  // data does not decode to a picture, or its parameters give another size (checked before the
  // decoder allocates anything for it).
  static Picture decode(ByteView config, ByteView data, std::uint64_t width, std::uint64_t height);

  // Channel 0 is luma, 1 and 2 the chroma planes.
  int width(int channel) const;
  int height(int channel) const;
  int bits(int channel) const;
  // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4.
  int chroma() const;
  const std::uint8_t* plane(int channel, int& stride) const;

  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;
  ~Picture();

 private:
  // libde265's decoder context, an opaque pointer.
  struct DecoderDeleter {
    void operator()(void* decoder) const;
  };
  using Decoder = std::unique_ptr<void, DecoderDeleter>;
  Picture(Decoder decoder, const de265_image* image)
      : decoder_(std::move(decoder)), image_(image) {}
  Decoder decoder_;
  const de265_image* image_ = nullptr;
};

// What decode holds at its peak for a picture of that size, layout (chroma as above), sample
// depth and decoder configuration, coded in that many bytes: the decoder's copy of the coded
// data, the picture's planes, the in-loop filter's copy of one plane (when its sequence runs
// that filter) and the decoder's tables of the picture's blocks.
std::uint64_t decodeMemory(std::uint64_t width, std::uint64_t height, int chroma, int bitDepth,
                           ByteView config, std::uint64_t codedBytes);

}  // namespace imagekit::hevc
