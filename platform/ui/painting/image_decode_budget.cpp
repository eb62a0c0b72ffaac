#include "platform/ui/painting/image_decode_budget.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/image_size.hpp"

namespace ui {
namespace {

// Bytes per source pixel a decoder holds when it keeps the whole picture: the coefficients or
// the decoded frame, and the colour-converted copy.
constexpr std::uint64_t kWholePictureBytesPerPixel = 6;
// Bytes per source column a row-streaming decoder holds: its row buffers (an MCU row of a JPEG,
// 16 rows of three components at most, and their upsampled copies), at most.
constexpr std::uint64_t kStreamedBytesPerColumn = 96;

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

std::uint64_t plus(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

std::uint64_t decodeWorkingBytes(std::span<const std::uint8_t> bytes, int boxWidth, int boxHeight) {
  const std::optional<imagekit::ImageSize> source = imagekit::readImageSize(bytes);
  if (!source) return 0;
  return decodeWorkingBytes(*source, imagekit::detectFormat(bytes), boxWidth, boxHeight);
}

std::uint64_t decodeWorkingBytes(const imagekit::ImageSize& source, imagekit::ImageFormat format,
                                 int boxWidth, int boxHeight) {
  const auto sourceWidth = static_cast<std::uint64_t>(source.width);
  const std::uint64_t sourcePixels = times(sourceWidth, static_cast<std::uint64_t>(source.height));
  const bool resized = boxWidth > 0 && boxHeight > 0;
  const std::uint64_t output = resized ? std::min(times(static_cast<std::uint64_t>(boxWidth),
                                                        static_cast<std::uint64_t>(boxHeight)),
                                                  sourcePixels)
                                       : sourcePixels;
  const bool streamsRows =
      resized && (format == imagekit::ImageFormat::png ||
                  (format == imagekit::ImageFormat::jpeg && !source.progressive));
  const std::uint64_t held = streamsRows ? times(sourceWidth, kStreamedBytesPerColumn)
                                         : times(sourcePixels, kWholePictureBytesPerPixel);
  return plus(times(output, 4), held);
}

ImageDecodeBudget::ImageDecodeBudget(std::uint64_t bytes, unsigned slots)
    : budget_(bytes), slots_(std::max(slots, 1u)) {}

ImageDecodeBudget& ImageDecodeBudget::shared() {
  // Never destroyed: a worker may still give its admission back while the process exits.
  static ImageDecodeBudget* budget =
      new ImageDecodeBudget(kImageDecodeBudgetBytes, runtime::backgroundWorkerCount());
  return *budget;
}

bool ImageDecodeBudget::fits(std::uint64_t bytes) const {
  if (running_ == 0) return true;
  return running_ < slots_ && used_ <= budget_ && bytes <= budget_ - used_;
}

ImageDecodeBudget::Admission ImageDecodeBudget::admit(std::uint64_t bytes) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = nextTicket_++;
  turn_.wait(lock, [&] { return ticket == serving_ && fits(bytes); });
  ++serving_;
  ++running_;
  used_ = plus(used_, bytes);
  lock.unlock();
  // The next in line may fit beside this one.
  turn_.notify_all();
  return Admission(this, bytes);
}

std::optional<ImageDecodeBudget::Admission> ImageDecodeBudget::tryAdmit(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  if (nextTicket_ != serving_ || !fits(bytes)) return std::nullopt;
  ++nextTicket_;
  ++serving_;
  ++running_;
  used_ = plus(used_, bytes);
  return Admission(this, bytes);
}

void ImageDecodeBudget::release(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    --running_;
    used_ = running_ == 0 ? 0 : used_ - std::min(used_, bytes);
  }
  turn_.notify_all();
}

ImageDecodeBudget::Admission::Admission(Admission&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_) {}

ImageDecodeBudget::Admission::~Admission() {
  if (budget_) budget_->release(bytes_);
}

}  // namespace ui
