#pragma once
// Pictures are decoded off the UI thread, several at once, within a memory budget: a decode is
// admitted while the working memory estimated for the decodes running, its own included, stays
// within the budget, and never more than the background workers at once. A decode that alone
// needs more than the budget (a camera photo at its own size, a progressive one) runs with
// nothing beside it, so parallel decodes never multiply the peak of the ones that hold a whole
// picture. The image codec decodes its still pictures this way.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

#include "platform/imagekit/image_format.hpp"
#include "platform/imagekit/image_size.hpp"
#include "platform/runtime/background_work.hpp"
#include "platform/runtime/future.hpp"

namespace ui {

inline constexpr std::uint64_t kImageDecodeBudgetBytes = std::uint64_t{96} << 20;

// The working memory a still decode is charged, from the header of its bytes: the pixels of the
// box it is decoded to (boxWidth x boxHeight, or the picture's own size when they are 0), four
// bytes each, and what the coder holds of the source on the way: a few rows for those that
// stream rows into the box (PNG, a baseline JPEG), the whole picture for the others (a
// progressive JPEG, GIF, WebP) and for any decode at its own size. 0 for a header not read.
std::uint64_t decodeWorkingBytes(std::span<const std::uint8_t> bytes, int boxWidth = 0,
                                 int boxHeight = 0);
// The same, for a caller that has read the header already.
std::uint64_t decodeWorkingBytes(const imagekit::ImageSize& source, imagekit::ImageFormat format,
                                 int boxWidth = 0, int boxHeight = 0);

// Admits decodes first come, first served, by their working memory. Thread-safe.
class ImageDecodeBudget {
 public:
  ImageDecodeBudget(std::uint64_t bytes, unsigned slots);
  ImageDecodeBudget(const ImageDecodeBudget&) = delete;
  ImageDecodeBudget& operator=(const ImageDecodeBudget&) = delete;

  // The shared budget of the image codec: kImageDecodeBudgetBytes over the background workers.
  static ImageDecodeBudget& shared();

  // A decode's place in the budget, given back when it goes.
  class Admission {
   public:
    Admission(Admission&& other) noexcept;
    Admission& operator=(Admission&&) = delete;
    Admission(const Admission&) = delete;
    ~Admission();

   private:
    friend class ImageDecodeBudget;
    Admission(ImageDecodeBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    ImageDecodeBudget* budget_;
    std::uint64_t bytes_;
  };

  // Blocks (on a worker) until the decodes admitted before have their turn and this one fits.
  Admission admit(std::uint64_t bytes);
  // Admits only when admit would not wait.
  std::optional<Admission> tryAdmit(std::uint64_t bytes);

 private:
  bool fits(std::uint64_t bytes) const;
  void release(std::uint64_t bytes);

  const std::uint64_t budget_;
  const unsigned slots_;
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t used_ = 0;
  unsigned running_ = 0;
  // Tickets: the next one handed out, and the one whose turn it is.
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

// Runs a decode on a background worker once the shared budget admits `workingBytes`; the future
// completes on the calling loop (runtime::runInBackground).
template <class T>
runtime::Future<T> decodeInBackground(std::uint64_t workingBytes, std::function<T()> decode) {
  if (!decode) return runtime::Future<T>::error(runtime::ArgumentError("no decode to run"));
  return runtime::runInBackground<T>([workingBytes, decode = std::move(decode)] {
    const ImageDecodeBudget::Admission admission = ImageDecodeBudget::shared().admit(workingBytes);
    return decode();
  });
}

}  // namespace ui
