/*
 * Presents a parent animation's status as if it ran the other way. The same swap serves both
 * direct reads and notifications, so a listener and status() agree.
 */
#include "platform/ui/animation/reverse_animation.hpp"

#include <utility>

namespace ui {

namespace {

AnimationStatus reversed(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::forward:
      return AnimationStatus::reverse;
    case AnimationStatus::reverse:
      return AnimationStatus::forward;
    case AnimationStatus::completed:
      return AnimationStatus::dismissed;
    case AnimationStatus::dismissed:
      return AnimationStatus::completed;
  }
  return status;
}

// The wrapper owns the listener, because it must outlive this call once registered.
AnimationStatusListener reversing(AnimationStatusListener listener) {
  return [listener = std::move(listener)](AnimationStatus s) { listener(reversed(s)); };
}

}  // namespace

ReverseAnimation::ReverseAnimation(std::shared_ptr<Animation<double>> parent)
    : AnimationWithParent<double>(std::move(parent)) {}

AnimationStatus ReverseAnimation::status() const { return reversed(parent()->status()); }

ListenerId ReverseAnimation::addStatusListener(AnimationStatusListener listener) {
  // The id is issued by the parent, so removal has to go to the parent as well.
  return parent()->addStatusListener(reversing(std::move(listener)));
}

ListenerHandle ReverseAnimation::listenStatus(AnimationStatusListener listener) {
  return parent()->listenStatus(reversing(std::move(listener)));
}

}  // namespace ui
