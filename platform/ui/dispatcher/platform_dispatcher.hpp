#pragma once

#include <functional>

#include "platform/runtime/lifetime_flag.hpp"
#include "platform/ui/dispatcher/app_lifecycle_state.hpp"
#include "platform/ui/dispatcher/brightness.hpp"
#include "platform/ui/foundation/callback_list.hpp"
#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/foundation/listenable.hpp"

namespace ui {

// What the platform tells the toolkit about its environment: the system brightness, the view's
// metrics and the app's lifecycle. The host (or a test) reports changes through the setters; a
// setter that does not change anything calls nobody.
//
// There is one current dispatcher per thread: the innermost live one, or a default one made on
// first use. Tests make their own.
class PlatformDispatcher {
 public:
  PlatformDispatcher();
  ~PlatformDispatcher();
  PlatformDispatcher(const PlatformDispatcher&) = delete;
  PlatformDispatcher& operator=(const PlatformDispatcher&) = delete;

  static PlatformDispatcher& instance();

  // Brightness, with one change callback: setting it replaces the previous callback.
  Brightness platformBrightness() const { return brightness_; }
  void setPlatformBrightness(Brightness brightness);
  const VoidCallback& onPlatformBrightnessChanged() const { return onBrightnessChanged_; }
  void setOnPlatformBrightnessChanged(VoidCallback callback) {
    onBrightnessChanged_ = std::move(callback);
  }

  // View metrics in physical pixels; one change callback for all of them, also replaced when set.
  Size physicalSize() const { return physicalSize_; }
  double devicePixelRatio() const { return devicePixelRatio_; }
  // physicalSize / devicePixelRatio.
  Size logicalSize() const;
  // Parts of the view covered by system UI that cannot be avoided (a notch, a status bar)...
  EdgeInsets padding() const { return padding_; }
  // ...the same including parts covered only for now...
  EdgeInsets viewPadding() const { return viewPadding_; }
  // ...and parts covered by system UI such as the keyboard.
  EdgeInsets viewInsets() const { return viewInsets_; }

  // Sizes and insets must be finite and not negative, the ratio finite and positive: anything
  // else is an ArgumentError and changes nothing.
  void setPhysicalSize(Size size);
  void setDevicePixelRatio(double ratio);
  void setPadding(EdgeInsets padding);
  void setViewPadding(EdgeInsets viewPadding);
  void setViewInsets(EdgeInsets viewInsets);
  const VoidCallback& onMetricsChanged() const { return onMetricsChanged_; }
  void setOnMetricsChanged(VoidCallback callback) { onMetricsChanged_ = std::move(callback); }

  // App lifecycle, with any number of observers.
  AppLifecycleState lifecycleState() const { return lifecycleState_; }
  void setLifecycleState(AppLifecycleState state);
  ListenerId addLifecycleObserver(std::function<void(AppLifecycleState)> observer);
  void removeLifecycleObserver(ListenerId id);
  ListenerHandle observeLifecycle(std::function<void(AppLifecycleState)> observer);

  // A phone-sized view: 1170 x 2532 physical pixels at ratio 3.
  static constexpr Size kDefaultPhysicalSize{1170, 2532};
  static constexpr double kDefaultDevicePixelRatio = 3.0;

 private:
  void invoke(const VoidCallback& callback, const char* context);
  void metricsChanged();

  PlatformDispatcher* previous_;
  runtime::LifetimeFlag lifetime_;
  Brightness brightness_ = Brightness::light;
  VoidCallback onBrightnessChanged_;
  Size physicalSize_ = kDefaultPhysicalSize;
  double devicePixelRatio_ = kDefaultDevicePixelRatio;
  EdgeInsets padding_;
  EdgeInsets viewPadding_;
  EdgeInsets viewInsets_;
  VoidCallback onMetricsChanged_;
  AppLifecycleState lifecycleState_ = AppLifecycleState::resumed;
  CallbackList<AppLifecycleState> lifecycleObservers_;
};

}  // namespace ui
