/*
 * Holds the selected index and drives an animation towards it. setIndex and animateTo check their
 * input and meet in changeIndex, which updates the index first and then either jumps or animates.
 * setOffset moves the animation alone, without notifying this controller's listeners, so a drag
 * shows in animation() while index() stays put. None of these three may be called after dispose.
 */
#include "platform/ui/tabs/tab_controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/errors.hpp"

namespace ui {

TabController::TabController(int length, TickerProvider& vsync, int initialIndex,
                             std::optional<runtime::Duration> animationDuration)
    : length_(length),
      index_(initialIndex),
      previousIndex_(initialIndex),
      animationDuration_(animationDuration.value_or(kTabScrollDuration)) {
  if (length < 0) throw runtime::ArgumentError("a tab controller needs a length of 0 or more");
  if (initialIndex < 0 || (length > 0 && initialIndex >= length) ||
      (length == 0 && initialIndex != 0))
    throw runtime::ArgumentError("initial tab index " + std::to_string(initialIndex) +
                                 " outside 0.." + std::to_string(std::max(0, length - 1)));
  if (animationDuration_ < runtime::Duration(0)) animationDuration_ = runtime::Duration(0);
  animation_ = std::make_unique<AnimationController>(vsync, std::nullopt, std::nullopt, 0.0,
                                                     static_cast<double>(std::max(0, length - 1)),
                                                     static_cast<double>(initialIndex));
}

// Ended before the members go, so a continuation that fires while animation_ is destroyed stops at
// its first test.
TabController::~TabController() { alive_.end(); }

void TabController::checkIndex(int value) const {
  // Without tabs, index 0 still passes, matching the constructor's rule; changeIndex then does
  // nothing.
  if (value < 0 || value >= std::max(1, length_))
    throw runtime::ArgumentError("tab index " + std::to_string(value) + " outside 0.." +
                                 std::to_string(std::max(0, length_ - 1)));
}

void TabController::setIndex(int value) {
  checkNotDisposed();
  checkIndex(value);
  changeIndex(value, std::nullopt, Curves::ease);
}

void TabController::animateTo(int value, std::optional<runtime::Duration> duration,
                              const Curve& curve) {
  checkNotDisposed();
  checkIndex(value);
  changeIndex(value, duration.value_or(animationDuration_), curve);
}

void TabController::changeIndex(int value, std::optional<runtime::Duration> duration,
                                const Curve& curve) {
  if (value == index_ || length_ < 2) return;
  previousIndex_ = index_;
  index_ = value;
  // A change still running is interrupted by this one.
  if (indexIsChangingCount_ > 0) indexIsChangingCount_ = 0;
  // Marks older continuations as stale: after animateTo(2) as run 1 and setIndex(1) as run 2, the
  // end of run 1 no longer matches and leaves the count alone. The count thus stays 0 or 1.
  int run = ++changeRun_;
  if (duration && *duration > runtime::Duration(0)) {
    indexIsChangingCount_ += 1;
    // Sent while the count is raised, so listeners see indexIsChanging() and can animate along.
    notifyListeners();
    const auto alive = alive_.observer();
    animation_->animateTo(static_cast<double>(index_), duration, curve).then([this, alive, run] {
      if (!alive.alive() || isDisposed() || run != changeRun_) return;
      indexIsChangingCount_ -= 1;
      notifyListeners();
    });
  } else {
    // Raised around setValue so that a setOffset made in reaction to the new value is ignored;
    // listeners are told after it has dropped.
    indexIsChangingCount_ += 1;
    animation_->setValue(static_cast<double>(index_));
    indexIsChangingCount_ -= 1;
    notifyListeners();
  }
}

// Goes beyond -1..1 during a longer animated change: from tab 0 to tab 3 it starts at -3.
double TabController::offset() const { return animation_->value() - static_cast<double>(index_); }

void TabController::setOffset(double value) {
  checkNotDisposed();
  // isfinite catches NaN, which both comparisons would let through.
  if (!std::isfinite(value) || value < -1.0 || value > 1.0)
    throw runtime::ArgumentError("tab offset must lie in -1..1");
  if (indexIsChanging() || value == offset()) return;
  animation_->setValue(value + static_cast<double>(index_));
}

void TabController::dispose() {
  animation_->dispose();
  ChangeNotifier::dispose();
}

}  // namespace ui
