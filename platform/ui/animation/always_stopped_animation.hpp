#pragma once

#include <utility>

#include "platform/ui/animation/animation.hpp"

namespace ui {

// A value that never changes, for places that want an animation but have nothing to animate.
// Its status is forward, as it is neither at the start nor at the end of a run.
template <class T>
class AlwaysStoppedAnimation final : public Animation<T> {
 public:
  explicit AlwaysStoppedAnimation(T value) : value_(std::move(value)) {}

  T value() const override { return value_; }
  AnimationStatus status() const override { return AnimationStatus::forward; }
  // Nothing will ever be reported, so nothing is kept.
  ListenerId addListener(VoidCallback) override { return 0; }
  void removeListener(ListenerId) override {}
  ListenerHandle listen(VoidCallback) override { return {}; }
  ListenerId addStatusListener(AnimationStatusListener) override { return 0; }
  void removeStatusListener(ListenerId) override {}
  ListenerHandle listenStatus(AnimationStatusListener) override { return {}; }

 private:
  T value_;
};

}  // namespace ui
