/*
 * Forwards value and status from a replaceable parent to its own listeners, which stay registered
 * across a swap.
 */
#include "platform/ui/navigation/proxy_animation.hpp"

namespace ui {

ProxyAnimation::ProxyAnimation(std::shared_ptr<Animation<double>> parent) {
  setParent(std::move(parent));
}

void ProxyAnimation::setParent(std::shared_ptr<Animation<double>> parent) {
  if (parent == parent_) return;
  double oldValue = value();
  AnimationStatus oldStatus = status();
  // Freezes the old parent's last state, which value() and status() report if the new parent is
  // null.
  if (parent_) {
    value_ = parent_->value();
    status_ = parent_->status();
  }
  // Drop the old subscriptions before the parent that they belong to is released.
  valueHandle_.reset();
  statusHandle_.reset();
  parent_ = std::move(parent);
  if (parent_) {
    valueHandle_ = parent_->listen(
        [this] { listeners_.notify("animation library", "notifying proxy animation listeners"); });
    statusHandle_ = parent_->listenStatus([this](AnimationStatus s) {
      statusListeners_.notify("animation library", "notifying proxy animation status listeners", s);
    });
  }
  // Listeners hear of a swap only if it changes what they see: 0.7 to null stays silent, 0.7 to
  // 1.0 notifies.
  if (value() != oldValue)
    listeners_.notify("animation library", "notifying proxy animation listeners");
  if (status() != oldStatus)
    statusListeners_.notify("animation library", "notifying proxy animation status listeners",
                            status());
}

}  // namespace ui
