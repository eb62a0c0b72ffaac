#pragma once
// Glues the toolkit together: the widget tree's root, the build and layout owners, the render
// view, pointer input, and the frame callback that builds, lays out and paints.
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/future.hpp"
#include "platform/ui/dispatcher/app_lifecycle_state.hpp"
#include "platform/ui/foundation/listenable.hpp"
#include "platform/ui/rendering/semantics_handle.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace ui {

class BuildOwner;
class Element;
class GestureBinding;
class PipelineOwner;
class RenderView;
class SchedulerBinding;

// Told about changes of the platform and the app (register with WidgetsBinding::addObserver).
class WidgetsBindingObserver {
 public:
  virtual ~WidgetsBindingObserver() = default;
  virtual void didChangeMetrics() {}
  virtual void didChangePlatformBrightness() {}
  virtual void didChangeAppLifecycleState(AppLifecycleState) {}
  // The system asks to go back; answer true when handled (the first true stops the walk).
  virtual bool didPopRoute() { return false; }
};

class WidgetsBinding {
 public:
  WidgetsBinding();
  ~WidgetsBinding();
  WidgetsBinding(const WidgetsBinding&) = delete;
  WidgetsBinding& operator=(const WidgetsBinding&) = delete;

  // The innermost live binding of this thread, or a default one made on first use.
  static WidgetsBinding& instance();
  static bool hasInstance();

  BuildOwner& buildOwner() { return *buildOwner_; }
  PipelineOwner& pipelineOwner() { return *pipelineOwner_; }
  RenderView& renderView() { return *renderView_; }
  GestureBinding& gestureBinding() { return *gestures_; }
  Element* rootElement() const;

  // Shows `app` as the whole interface (again: updates the tree in place).
  void attachRootWidget(WidgetPtr app);
  // Removes the whole tree (state disposed, render objects released).
  void detachRootWidget();
  void scheduleFrame();
  // Build, layout, paint, semantics (while wanted) and finalize; the persistent frame callback.
  void drawFrame();
  // Semantics are built after every frame while the handle is held.
  SemanticsHandle ensureSemantics();

  void addObserver(WidgetsBindingObserver* observer);
  void removeObserver(WidgetsBindingObserver* observer);
  // Asks the observers, newest first, to handle a back action.
  bool handlePopRoute();
  void handleMetricsChanged();
  void handlePlatformBrightnessChanged();
  void handleAppLifecycleStateChanged(AppLifecycleState state);

 private:
  WidgetsBinding* previous_;
  std::unique_ptr<GestureBinding> gestures_;
  std::unique_ptr<PipelineOwner> pipelineOwner_;
  std::unique_ptr<BuildOwner> buildOwner_;
  std::unique_ptr<RenderView> renderView_;
  std::shared_ptr<Element> root_;
  std::vector<WidgetsBindingObserver*> observers_;
  int frameCallbackId_ = -1;
  ListenerHandle lifecycleHandle_;
  SchedulerBinding* scheduler_;
  bool firstFrameScheduled_ = false;
  // From the start of a frame's build to the end of its layout: render objects marked dirty
  // then are laid out and painted in this frame and need no other.
  bool buildingAndLayingOut_ = false;
};

// Shows the app: attaches it to the binding and schedules the first frame.
void runApp(WidgetPtr app);

}  // namespace ui
