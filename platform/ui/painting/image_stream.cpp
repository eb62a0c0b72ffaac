/*
 * Carries pictures from a future or a codec to whoever shows them. The base class keeps the
 * current picture or the failure and tells two groups: completion callbacks, run once, and
 * listeners, told again at later changes. The one-frame completer feeds it from a single future.
 * The multi-frame one runs a loop: a decoded frame waits in nextFrame_, a scheduler frame shows it
 * once the one before has had its time, and showing it starts the next decode. The loop rests
 * while nobody listens. Callbacks may destroy the completer, so the code checks a lifetime
 * observer before it goes on using members.
 */
#include "platform/ui/painting/image_stream.hpp"

#include <utility>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"

namespace ui {

ImageStreamCompleter::ImageStreamCompleter(double scale) : scale_(scale) {}

ImageStreamCompleter::~ImageStreamCompleter() = default;

// Emptiness is read before the add and the hook runs after it, so an override of
// didChangeListening already sees hasListeners() as true.
ListenerId ImageStreamCompleter::addListener(VoidCallback listener) {
  const bool first = listeners_.empty();
  const ListenerId id = listeners_.add(std::move(listener));
  if (first) didChangeListening();
  return id;
}

void ImageStreamCompleter::removeListener(ListenerId id) {
  if (listeners_.remove(id) && listeners_.empty()) didChangeListening();
}

// An empty callback is dropped here, so setImage and setError can call what is stored without
// checking it.
void ImageStreamCompleter::whenComplete(VoidCallback callback) {
  if (!callback) return;
  if (isCompleted()) {
    callback();
    return;
  }
  completion_.push_back(std::move(callback));
}

// A null picture takes the failure path before image_ is touched, so a null later frame leaves the
// picture on show in place.
void ImageStreamCompleter::setImage(std::shared_ptr<const Bitmap> image) {
  if (!image) {
    setError(std::make_exception_ptr(runtime::StateError("the image provider gave no image")));
    return;
  }
  image_ = std::move(image);
  // A completion callback may drop the last hold on this completer.
  runtime::LifetimeFlag::Observer alive = lifetime_.observer();
  // The list is moved out first: a later frame's setImage does not run these again, and a
  // whenComplete made from inside a callback runs at once, since image_ is set, instead of growing
  // the vector being walked.
  auto completion = std::exchange(completion_, {});
  for (auto& callback : completion) callback();
  if (!alive.alive()) return;
  listeners_.notify("image resource service", "while notifying the listeners of an image");
}

void ImageStreamCompleter::setError(std::exception_ptr error) {
  if (isCompleted()) {
    // The picture stays; the failure of a later frame is reported like any toolkit error.
    reportError({error, "image resource service", "while decoding the next frame of an image"});
    return;
  }
  // Reached for the first failure only; image_ stays null, and isCompleted() is true from here on.
  error_ = error;
  runtime::LifetimeFlag::Observer alive = lifetime_.observer();
  auto completion = std::exchange(completion_, {});
  for (auto& callback : completion) callback();
  if (!alive.alive()) return;
  listeners_.notify("image resource service", "while notifying the listeners of an image");
}

OneFrameImageStreamCompleter::OneFrameImageStreamCompleter(
    runtime::Future<std::shared_ptr<const Bitmap>> image, double scale)
    : ImageStreamCompleter(scale) {
  // The callback holds an observer, not a shared pointer, so a pending load does not keep the
  // completer alive.
  image.onComplete(
      [this, alive = lifetime()](const std::shared_ptr<const Bitmap>* b, std::exception_ptr error) {
        if (!alive.alive()) return;
        if (error) {
          setError(error);
        } else {
          setImage(b ? *b : nullptr);
        }
      });
}

MultiFrameImageStreamCompleter::MultiFrameImageStreamCompleter(runtime::Future<CodecPtr> codec,
                                                               double scale)
    : ImageStreamCompleter(scale) {
  codec.onComplete([this, alive = lifetime()](const CodecPtr* c, std::exception_ptr error) {
    if (!alive.alive()) return;
    // A missing or null codec becomes an error, so handleCodecReady can count on a real one.
    if (!error && !(c && *c))
      error = std::make_exception_ptr(runtime::StateError("the image codec is missing"));
    if (error) {
      finished_ = true;
      setError(error);
      return;
    }
    handleCodecReady(*c);
  });
}

// Takes back the pending timer and frame callback instead of leaving them to the scheduler.
MultiFrameImageStreamCompleter::~MultiFrameImageStreamCompleter() { pause(); }

void MultiFrameImageStreamCompleter::handleCodecReady(CodecPtr codec) {
  codec_ = std::move(codec);
  // The first frame is decoded at once, so the image is complete (and can be kept) whether or
  // not anyone shows it yet.
  decodeNextFrame();
}

void MultiFrameImageStreamCompleter::decodeNextFrame() {
  // Decoding runs at most one frame ahead: nothing starts while a decode is under way or a decoded
  // frame still waits. codec_ must be set by now; handleCodecReady sets it and didChangeListening
  // checks it.
  if (decoding_ || finished_ || nextFrame_) return;
  // An animation whose later frames turned out broken is left with its first: a still image.
  if (currentImage() && codec_->frameCount() <= 1) {
    finished_ = true;
    return;
  }
  decoding_ = true;
  runtime::Future<FrameInfo> next;
  try {
    next = codec_->getNextFrame();
  } catch (...) {
    // A codec that throws joins the same failure path as one whose future fails.
    next = runtime::Future<FrameInfo>::error(std::current_exception());
  }
  next.onComplete([this, alive = lifetime()](const FrameInfo* frame, std::exception_ptr error) {
    if (!alive.alive()) return;
    decoding_ = false;
    if (!error && !(frame && frame->image))
      error = std::make_exception_ptr(runtime::StateError("the image codec gave no frame"));
    if (error) {
      finished_ = true;
      // Pausing comes before setError, whose callbacks may destroy this object.
      pause();
      setError(error);
      return;
    }
    handleFrame(*frame);
  });
}

void MultiFrameImageStreamCompleter::handleFrame(const FrameInfo& frame) {
  if (!currentImage()) {
    // The first frame shows at once, from now.
    shownTimeStamp_ = SchedulerBinding::instance().timeStampNow();
    shownDuration_ = frame.duration;
    framesEmitted_ = 1;
    if (codec_->frameCount() <= 1) finished_ = true;
    // Frames decoded smaller than the picture show in the room of its own size.
    const int own = codec_->intrinsicWidth();
    // A picture 400 pixels wide decoded at 200, with a provider scale of 2, gets 2 * 200 / 400 =
    // 1: it shows 200 logical pixels wide, as the full one would at scale 2.
    if (own > 0 && frame.image->width() != own)
      setScale(scale() * frame.image->width() / static_cast<double>(own));
    runtime::LifetimeFlag::Observer alive = lifetime();
    setImage(frame.image);
    if (!alive.alive() || finished_) return;
    // A listener added during setImage may have started this decode already; decodeNextFrame then
    // returns at once.
    if (hasListeners()) decodeNextFrame();
    return;
  }
  // Without listeners the frame just waits here, and didChangeListening schedules it when someone
  // comes back.
  nextFrame_ = frame;
  if (hasListeners()) scheduleAppFrame();
}

void MultiFrameImageStreamCompleter::scheduleAppFrame() {
  // An id of 0 means no callback is pending, so at most one is asked for at a time.
  if (frameCallbackId_ != 0) return;
  binding_ = &SchedulerBinding::instance();
  bindingAlive_ = binding_->lifetimeToken();
  frameCallbackId_ =
      binding_->scheduleFrameCallback([this, alive = lifetime()](runtime::Duration timeStamp) {
        if (!alive.alive()) return;
        frameCallbackId_ = 0;
        handleAppFrame(timeStamp);
      });
}

void MultiFrameImageStreamCompleter::handleAppFrame(runtime::Duration timeStamp) {
  if (!hasListeners() || !nextFrame_) return;
  if (!shownTimeStamp_) shownTimeStamp_ = timeStamp;
  const runtime::Duration shownFor = timeStamp - *shownTimeStamp_;
  // With a duration of 100 ms and 32 ms gone, the timer waits 68 ms and then asks for a scheduler
  // frame, so the change lands on the first such frame after the time is up.
  if (shownFor < shownDuration_) {
    timer_.cancel();
    timer_ = runtime::Timer::run(shownDuration_ - shownFor, [this, alive = lifetime()] {
      if (alive.alive()) scheduleAppFrame();
    });
    return;
  }
  FrameInfo frame = std::move(*nextFrame_);
  // Cleared before decodeNextFrame below, which would otherwise take the slot as full and stop the
  // loop.
  nextFrame_.reset();
  // The next duration counts from the time of this frame, so a late frame delays the rest and none
  // is skipped to catch up.
  shownTimeStamp_ = timeStamp;
  shownDuration_ = frame.duration;
  ++framesEmitted_;
  const int frames = codec_->frameCount();
  const int repetitions = codec_->repetitionCount();
  // Plays the animation repetitions + 1 times in all, ending on its last frame.
  if (repetitions >= 0 && frames > 0 &&
      framesEmitted_ >= static_cast<std::uint64_t>(frames) * (std::uint64_t(repetitions) + 1))
    finished_ = true;
  runtime::LifetimeFlag::Observer alive = lifetime();
  setImage(std::move(frame.image));
  if (!alive.alive()) return;
  decodeNextFrame();
}

void MultiFrameImageStreamCompleter::didChangeListening() {
  if (!hasListeners()) {
    pause();
    return;
  }
  if (!codec_ || finished_ || !currentImage()) return;
  // Shown again from now, for the whole of its duration.
  if (!shownTimeStamp_) shownTimeStamp_ = SchedulerBinding::instance().timeStampNow();
  if (nextFrame_) {
    scheduleAppFrame();
  } else {
    decodeNextFrame();
  }
}

// A decode under way is not stopped; its frame lands in nextFrame_ and waits there.
void MultiFrameImageStreamCompleter::pause() {
  timer_.cancel();
  if (frameCallbackId_ != 0 && bindingAlive_.alive())
    binding_->cancelFrameCallbackWithId(frameCallbackId_);
  frameCallbackId_ = 0;
  // The frame on screen shows for its whole duration again once the animation resumes.
  shownTimeStamp_.reset();
}

}  // namespace ui
