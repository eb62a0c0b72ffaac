#pragma once
// An animation that shows another one that can be swapped (a route's secondary animation
// follows whichever route is above it). Without a parent it stands still at its last value.
#include <memory>

#include "platform/ui/animation/animation.hpp"
#include "platform/ui/foundation/callback_list.hpp"

namespace ui {

class ProxyAnimation final : public Animation<double> {
 public:
  explicit ProxyAnimation(std::shared_ptr<Animation<double>> parent = nullptr);
  const std::shared_ptr<Animation<double>>& parent() const { return parent_; }
  void setParent(std::shared_ptr<Animation<double>> parent);

  double value() const override { return parent_ ? parent_->value() : value_; }
  AnimationStatus status() const override { return parent_ ? parent_->status() : status_; }
  ListenerId addListener(VoidCallback listener) override {
    return listeners_.add(std::move(listener));
  }
  void removeListener(ListenerId id) override { listeners_.remove(id); }
  ListenerId addStatusListener(AnimationStatusListener listener) override {
    return statusListeners_.add(std::move(listener));
  }
  void removeStatusListener(ListenerId id) override { statusListeners_.remove(id); }

 private:
  CallbackList<> listeners_;
  CallbackList<AnimationStatus> statusListeners_;
  std::shared_ptr<Animation<double>> parent_;
  ListenerHandle valueHandle_;
  ListenerHandle statusHandle_;
  double value_ = 0;
  AnimationStatus status_ = AnimationStatus::dismissed;
};

}  // namespace ui
