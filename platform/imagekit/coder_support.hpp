#pragma once

// Shared checks of the coders; not part of the library's interface.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/imagekit/image_coder.hpp"
#include "platform/imagekit/image_error.hpp"

namespace imagekit::detail {

std::uint64_t pixelCap(const DecodeOptions& options);

// Throws ImageError (tooLarge) when frames x width x height exceeds the cap, and (malformed) for
// a side of 0 or one that does not fit an int. Call before allocating any pixel memory.
void checkPixels(std::string_view format, std::uint64_t width, std::uint64_t height,
                 std::uint64_t frames, std::uint64_t cap);

// Throws ImageError (tooLarge) for more frames than the options allow.
void checkFrames(std::string_view format, std::uint64_t frames, const DecodeOptions& options);

// The quality as a fraction in [0, 1]; runtime::ArgumentError for NaN.
double checkedQuality(double quality);

// A duration in milliseconds as the library's microseconds, clamped at zero.
std::chrono::microseconds milliseconds(double value);

}  // namespace imagekit::detail
