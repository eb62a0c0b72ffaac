#pragma once

#include <memory>
#include <utility>

#include "platform/runtime/errors.hpp"
#include "platform/ui/animation/animation.hpp"

namespace ui {

// Base of animations derived from another one: listeners and status listeners are registered on
// the parent itself, so its handles stay valid even if this object goes first.
template <class T>
class AnimationWithParent : public Animation<T> {
 public:
  explicit AnimationWithParent(std::shared_ptr<Animation<double>> parent)
      : parent_(std::move(parent)) {
    if (!parent_) throw runtime::ArgumentError("An animation needs a parent animation");
  }

  const std::shared_ptr<Animation<double>>& parent() const { return parent_; }

  AnimationStatus status() const override { return parent_->status(); }
  ListenerId addListener(VoidCallback listener) override {
    return parent_->addListener(std::move(listener));
  }
  void removeListener(ListenerId id) override { parent_->removeListener(id); }
  ListenerHandle listen(VoidCallback listener) override {
    return parent_->listen(std::move(listener));
  }
  ListenerId addStatusListener(AnimationStatusListener listener) override {
    return parent_->addStatusListener(std::move(listener));
  }
  void removeStatusListener(ListenerId id) override { parent_->removeStatusListener(id); }
  ListenerHandle listenStatus(AnimationStatusListener listener) override {
    return parent_->listenStatus(std::move(listener));
  }

 private:
  std::shared_ptr<Animation<double>> parent_;
};

}  // namespace ui
