#pragma once
// Image streams: what an image provider's load gives, the picture to show now and its changes.
// A still image completes once; an animation then changes its picture frame by frame on the
// scheduler's clock, but only while someone listens, so an image off screen costs nothing.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/foundation/callback_list.hpp"
#include "platform/ui/foundation/listenable.hpp"
#include "platform/ui/painting/bitmap.hpp"
#include "platform/ui/painting/image_codec.hpp"

namespace ui {

class SchedulerBinding;

class ImageStreamCompleter : public Listenable {
 public:
  ~ImageStreamCompleter() override;

  // The picture to show now: null until the first one is there, and after a failure to get it.
  std::shared_ptr<const Bitmap> currentImage() const { return image_; }
  // Why the first picture could not be had.
  std::exception_ptr error() const { return error_; }
  bool isCompleted() const { return image_ || error_; }
  // Device pixels per logical pixel of the pictures. A picture decoded below its own size has
  // the provider's scale times the share of its width decoded, so it takes the same room.
  double scale() const { return scale_; }

  // Listeners hear of every later change of the picture and of the failure. An animation plays
  // while at least one is registered and pauses when the last one goes.
  ListenerId addListener(VoidCallback listener) override;
  void removeListener(ListenerId id) override;
  bool hasListeners() const { return !listeners_.empty(); }

  // Runs once when the first picture or the failure is there, at once if it is already. Not a
  // listener: it does not keep an animation playing.
  void whenComplete(VoidCallback callback);

 protected:
  explicit ImageStreamCompleter(double scale);
  void setImage(std::shared_ptr<const Bitmap> image);
  void setError(std::exception_ptr error);
  void setScale(double scale) { scale_ = scale; }
  // After the first listener came or the last one went.
  virtual void didChangeListening() {}
  // Expires with the completer, for callbacks that may outlive it.
  runtime::LifetimeFlag::Observer lifetime() const { return lifetime_.observer(); }

 private:
  double scale_;
  runtime::LifetimeFlag lifetime_;
  std::shared_ptr<const Bitmap> image_;
  std::exception_ptr error_;
  CallbackList<> listeners_;
  std::vector<VoidCallback> completion_;
};
using ImageStreamCompleterPtr = std::shared_ptr<ImageStreamCompleter>;

// One picture, when the future gives it.
class OneFrameImageStreamCompleter final : public ImageStreamCompleter {
 public:
  explicit OneFrameImageStreamCompleter(runtime::Future<std::shared_ptr<const Bitmap>> image,
                                        double scale = 1.0);
};

// The frames of a codec: a still image completes with its picture; an animation shows its first
// frame as soon as it is decoded, and while listened to shows each frame for its duration,
// timed by the scheduler's frames, decoding the next one while the current one shows. The
// animation repeats as the codec says and then stays at its last frame.
class MultiFrameImageStreamCompleter final : public ImageStreamCompleter {
 public:
  MultiFrameImageStreamCompleter(runtime::Future<CodecPtr> codec, double scale = 1.0);
  ~MultiFrameImageStreamCompleter() override;

 protected:
  void didChangeListening() override;

 private:
  void handleCodecReady(CodecPtr codec);
  void decodeNextFrame();
  void handleFrame(const FrameInfo& frame);
  void scheduleAppFrame();
  void handleAppFrame(runtime::Duration timeStamp);
  void pause();

  CodecPtr codec_;
  bool decoding_ = false;
  bool finished_ = false;  // played out, or failed
  std::optional<FrameInfo> nextFrame_;
  // The frame time from which the current frame counts as shown; unset while paused.
  std::optional<runtime::Duration> shownTimeStamp_;
  runtime::Duration shownDuration_{0};
  std::uint64_t framesEmitted_ = 0;
  runtime::Timer timer_;
  int frameCallbackId_ = 0;
  SchedulerBinding* binding_ = nullptr;
  runtime::LifetimeFlag::Observer bindingAlive_;
};

}  // namespace ui
