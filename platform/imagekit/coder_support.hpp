#pragma once

// Shared checks of the coders; not part of the library's interface.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/imagekit/image.hpp"
#include "platform/imagekit/image_coder.hpp"
#include "platform/imagekit/image_error.hpp"
#include "platform/imagekit/row_sink.hpp"

namespace imagekit::detail {

std::uint64_t pixelCap(const DecodeOptions& options);
// The memory ceiling of a decode (DecodeOptions::maxMemory, or its default from the pixel cap).
std::uint64_t memoryCap(const DecodeOptions& options);

// a x b (x c), saturating at the largest value: sizes taken from a header may be anything.
std::uint64_t product(std::uint64_t a, std::uint64_t b, std::uint64_t c = 1) noexcept;
std::uint64_t sum(std::uint64_t a, std::uint64_t b) noexcept;

// Throws ImageError (tooLarge) when a decode of a width x height picture would need more than
// the options' memory ceiling. Call with what the header declares, before allocating.
void checkMemory(std::string_view format, std::uint64_t width, std::uint64_t height,
                 std::uint64_t bytes, const DecodeOptions& options);

// Throws ImageError (tooLarge) when frames x width x height exceeds the cap, and (malformed) for
// a side of 0 or one that does not fit an int. Call before allocating any pixel memory.
void checkPixels(std::string_view format, std::uint64_t width, std::uint64_t height,
                 std::uint64_t frames, std::uint64_t cap);

// Gathers the rows into a bitmap: a whole decode made of a coder's rows. Turns it upright at the
// end when asked to (the memory of the turned copy is counted).
class BitmapRowSink final : public RowSink {
 public:
  explicit BitmapRowSink(bool applyOrientation) : applyOrientation_(applyOrientation) {}
  std::uint64_t memoryFor(const RowLayout& layout) const override;
  void begin(const RowLayout& layout) override;
  void addRow(std::span<const std::uint8_t> row) override;
  // The image of the rows given (a row none reached stays transparent); call after the read.
  Image image() &&;

 private:
  bool applyOrientation_;
  RowLayout layout_;
  std::optional<Bitmap> bitmap_;
  int next_ = 0;
};

// Hands the rows of a decoded bitmap to the sink, after checking the sink's memory with the
// bitmap's against the ceiling.
void sendRows(std::string_view format, const Bitmap& bitmap, const RowLayout& layout,
              const DecodeOptions& options, RowSink& sink);

// Throws ImageError (tooLarge) for more frames than the options allow.
void checkFrames(std::string_view format, std::uint64_t frames, const DecodeOptions& options);

// The quality as a fraction in [0, 1]; runtime::ArgumentError for NaN.
double checkedQuality(double quality);

// A duration in milliseconds as the library's microseconds, clamped at zero.
std::chrono::microseconds milliseconds(double value);

}  // namespace imagekit::detail
