/*
 * Stores the brightness, view metrics and lifecycle state that the host reports, and passes real
 * changes on. The setters check the value where it can be invalid, return early if it equals the
 * stored one, store it, and only then notify, so a callback already reads the new state.
 * Brightness and metrics each go to one replaceable callback through invoke(), while lifecycle
 * changes go to a list of observers. Dispatchers on one thread form a stack linked by previous_,
 * with currentDispatcher as its top.
 */
#include "platform/ui/dispatcher/platform_dispatcher.hpp"

#include <cmath>
#include <exception>
#include <utility>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"

namespace ui {

namespace {

// Per thread, so a dispatcher made on one thread is not seen by instance() on another.
thread_local PlatformDispatcher* currentDispatcher = nullptr;

constexpr const char* kLibrary = "platform dispatcher";

// The isfinite test is needed besides the comparison, because positive infinity would pass v >= 0.
bool finiteNonNegative(double v) { return std::isfinite(v) && v >= 0.0; }

// Setters call this before storing, so a rejected value leaves the old insets in place and
// notifies nobody.
void checkInsets(const EdgeInsets& e, const char* what) {
  if (!finiteNonNegative(e.left) || !finiteNonNegative(e.top) || !finiteNonNegative(e.right) ||
      !finiteNonNegative(e.bottom)) {
    throw runtime::ArgumentError(std::string(what) + " must be finite and not negative");
  }
}

}  // namespace

const char* toString(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::resumed:
      return "AppLifecycleState.resumed";
    case AppLifecycleState::inactive:
      return "AppLifecycleState.inactive";
    case AppLifecycleState::hidden:
      return "AppLifecycleState.hidden";
    case AppLifecycleState::paused:
      return "AppLifecycleState.paused";
    case AppLifecycleState::detached:
      return "AppLifecycleState.detached";
  }
  // Reached only for a value outside the enumerators, such as a cast integer.
  return "AppLifecycleState.resumed";
}

// Pushes this dispatcher: with A current, making B stores A in B's previous_ and makes B current.
PlatformDispatcher::PlatformDispatcher() : previous_(currentDispatcher) {
  currentDispatcher = this;
}

PlatformDispatcher::~PlatformDispatcher() {
  // Only the top of the stack hands its place back. previous_ does not own its target, so nested
  // dispatchers must be destroyed in reverse order of construction.
  if (currentDispatcher == this) currentDispatcher = previous_;
}

PlatformDispatcher& PlatformDispatcher::instance() {
  if (currentDispatcher) return *currentDispatcher;
  // The constructor registers the fallback as current, so later calls return above without
  // reaching this line.
  thread_local PlatformDispatcher fallback;
  return fallback;
}

void PlatformDispatcher::invoke(const VoidCallback& callback, const char* context) {
  if (!callback) return;
  // A copy: the callback may replace itself.
  VoidCallback copy = callback;
  try {
    copy();
  } catch (...) {
    // The new state is already stored, so a throwing callback is reported and the setter still
    // returns normally.
    reportError(ErrorDetails{std::current_exception(), kLibrary, context});
  }
}

void PlatformDispatcher::setPlatformBrightness(Brightness brightness) {
  if (brightness == brightness_) return;
  brightness_ = brightness;
  invoke(onBrightnessChanged_, "while notifying a platform brightness change");
}

// With the defaults this is 1170 / 3 by 2532 / 3, or 390 x 844. The divisor cannot be zero because
// setDevicePixelRatio() refuses it.
Size PlatformDispatcher::logicalSize() const { return physicalSize_ / devicePixelRatio_; }

// The callback is not told which metric changed; updating three metrics in a row calls it three
// times.
void PlatformDispatcher::metricsChanged() {
  invoke(onMetricsChanged_, "while notifying a metrics change");
}

void PlatformDispatcher::setPhysicalSize(Size size) {
  if (!finiteNonNegative(size.width) || !finiteNonNegative(size.height)) {
    throw runtime::ArgumentError("physicalSize must be finite and not negative");
  }
  if (size == physicalSize_) return;
  physicalSize_ = size;
  metricsChanged();
}

void PlatformDispatcher::setDevicePixelRatio(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0.0) {
    throw runtime::ArgumentError("devicePixelRatio must be finite and positive");
  }
  if (ratio == devicePixelRatio_) return;
  devicePixelRatio_ = ratio;
  metricsChanged();
}

void PlatformDispatcher::setPadding(EdgeInsets padding) {
  checkInsets(padding, "padding");
  if (padding == padding_) return;
  padding_ = padding;
  metricsChanged();
}

void PlatformDispatcher::setViewPadding(EdgeInsets viewPadding) {
  checkInsets(viewPadding, "viewPadding");
  if (viewPadding == viewPadding_) return;
  viewPadding_ = viewPadding;
  metricsChanged();
}

void PlatformDispatcher::setViewInsets(EdgeInsets viewInsets) {
  checkInsets(viewInsets, "viewInsets");
  if (viewInsets == viewInsets_) return;
  viewInsets_ = viewInsets;
  metricsChanged();
}

void PlatformDispatcher::setLifecycleState(AppLifecycleState state) {
  if (state == lifecycleState_) return;
  lifecycleState_ = state;
  lifecycleObservers_.notify(kLibrary, "while notifying app lifecycle observers", state);
}

ListenerId PlatformDispatcher::addLifecycleObserver(
    std::function<void(AppLifecycleState)> observer) {
  return lifecycleObservers_.add(std::move(observer));
}

// An id that is unknown or already removed is ignored.
void PlatformDispatcher::removeLifecycleObserver(ListenerId id) { lifecycleObservers_.remove(id); }

ListenerHandle PlatformDispatcher::observeLifecycle(
    std::function<void(AppLifecycleState)> observer) {
  ListenerId id = addLifecycleObserver(std::move(observer));
  const auto alive = lifetime_.observer();
  // The handle may outlive the dispatcher. Its callback tests this observer first, since using the
  // captured this after destruction would be invalid.
  return ListenerHandle([this, alive, id] {
    if (alive.alive()) removeLifecycleObserver(id);
  });
}

}  // namespace ui
