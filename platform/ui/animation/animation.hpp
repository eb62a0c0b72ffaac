#pragma once

#include "platform/ui/animation/animation_status.hpp"
#include "platform/ui/foundation/value_listenable.hpp"

namespace ui {

// A value of type T that changes over time, with a status. Animations are shared: widgets and
// derived animations hold them by std::shared_ptr.
template <class T>
class Animation : public ValueListenable<T> {
 public:
  virtual AnimationStatus status() const = 0;

  virtual ListenerId addStatusListener(AnimationStatusListener listener) = 0;
  // Unknown ids are ignored.
  virtual void removeStatusListener(ListenerId id) = 0;
  // addStatusListener with an RAII handle.
  virtual ListenerHandle listenStatus(AnimationStatusListener listener) {
    ListenerId id = addStatusListener(std::move(listener));
    return this->makeHandle([this](ListenerId i) { removeStatusListener(i); }, id);
  }

  bool isDismissed() const { return status() == AnimationStatus::dismissed; }
  bool isCompleted() const { return status() == AnimationStatus::completed; }
  virtual bool isAnimating() const {
    auto s = status();
    return s == AnimationStatus::forward || s == AnimationStatus::reverse;
  }
};

}  // namespace ui
