#pragma once

#include <memory>

#include "platform/ui/animation/animation_with_parent.hpp"

namespace ui {

// 1 - the parent's value, with the status mirrored (forward <-> reverse, dismissed <-> completed).
class ReverseAnimation : public AnimationWithParent<double> {
 public:
  explicit ReverseAnimation(std::shared_ptr<Animation<double>> parent);

  double value() const override { return 1.0 - parent()->value(); }
  AnimationStatus status() const override;
  ListenerId addStatusListener(AnimationStatusListener listener) override;
  ListenerHandle listenStatus(AnimationStatusListener listener) override;
};

}  // namespace ui
