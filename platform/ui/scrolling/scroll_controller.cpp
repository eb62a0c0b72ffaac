/*
 * Fans jumps and animations out to the positions attached to a controller, and passes their change
 * notifications on to the controller's own listeners. attach() records a position twice, in
 * positions_ for order and access and in attached_ with the listener id needed to unhook it, so
 * both lists must change together. The pointers are not owned: a position has to be detached
 * before it is destroyed, because the destructor and dispose() call into whatever is still listed.
 */
#include "platform/ui/scrolling/scroll_controller.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"

namespace ui {

ScrollController::ScrollController(double initialScrollOffset, bool keepScrollOffset,
                                   std::string debugLabel)
    : initialScrollOffset_(std::isfinite(initialScrollOffset) ? initialScrollOffset : 0.0),
      keepScrollOffset_(keepScrollOffset),
      debugLabel_(std::move(debugLabel)) {}

// The listeners capture this controller and would dangle if they outlived it. After dispose() the
// list is empty and nothing is left to do.
ScrollController::~ScrollController() {
  for (auto& a : attached_) a.position->removeListener(a.listener);
}

ScrollPosition& ScrollController::position() const {
  if (positions_.empty())
    throw runtime::StateError("ScrollController not attached to any scroll views.");
  if (positions_.size() > 1)
    throw runtime::StateError("ScrollController attached to multiple scroll views.");
  return *positions_.front();
}

runtime::Future<void> ScrollController::animateTo(double offset, runtime::Duration duration,
                                                  const Curve& curve) {
  if (positions_.empty())
    throw runtime::StateError("ScrollController not attached to any scroll views.");
  std::vector<runtime::Future<void>> runs;
  // Starting a run can call listeners that attach or detach positions, so the loop walks a copy.
  auto copy = positions_;
  for (auto* p : copy) runs.push_back(p->animateTo(offset, duration, curve));
  if (runs.size() == 1) return runs.front();
  // Wait for each in turn: the whole completes once the slowest has.
  runtime::Future<void> all = runtime::Future<void>::value();
  for (auto& run : runs) {
    // All runs have already started, so chaining adds no time: runs of 100, 300 and 200 ms
    // complete together after about 300 ms.
    all = all.then([run] { return run; });
  }
  return all;
}

void ScrollController::jumpTo(double value) {
  if (positions_.empty())
    throw runtime::StateError("ScrollController not attached to any scroll views.");
  auto copy = positions_;
  for (auto* p : copy) p->jumpTo(value);
}

void ScrollController::attach(ScrollPosition& position) {
  checkNotDisposed();
  // A second registration would add a second listener and notify twice for one move.
  if (std::find(positions_.begin(), positions_.end(), &position) != positions_.end()) return;
  positions_.push_back(&position);
  ListenerId id = position.addListener([this] { notifyListeners(); });
  attached_.push_back({&position, id});
}

void ScrollController::detach(ScrollPosition& position) {
  auto it = std::find_if(attached_.begin(), attached_.end(),
                         [&](const Attached& a) { return a.position == &position; });
  if (it != attached_.end()) {
    position.removeListener(it->listener);
    attached_.erase(it);
  }
  positions_.erase(std::remove(positions_.begin(), positions_.end(), &position), positions_.end());
}

std::unique_ptr<ScrollPosition> ScrollController::createScrollPosition(
    ScrollPhysicsPtr physics, ScrollContext& context, ScrollPosition* oldPosition) {
  return std::make_unique<ScrollPosition>(std::move(physics), context, initialScrollOffset_,
                                          keepScrollOffset_, oldPosition, debugLabel_);
}

void ScrollController::dispose() {
  // Once both lists are cleared, a later detach() from a Scrollable finds nothing and has no
  // effect.
  for (auto& a : attached_) a.position->removeListener(a.listener);
  attached_.clear();
  positions_.clear();
  ChangeNotifier::dispose();
}

std::string ScrollController::toString() const {
  std::string label = debugLabel_.empty() ? "" : "#" + debugLabel_ + ", ";
  if (positions_.empty()) return "ScrollController(" + label + "no clients)";
  if (positions_.size() > 1)
    return fmt::format("ScrollController({}{} clients)", label, positions_.size());
  return fmt::format("ScrollController({}one client, offset {:.1f})", label,
                     positions_.front()->pixels());
}

}  // namespace ui
