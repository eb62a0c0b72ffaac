/*
 * Ties one widget tree to a view, a scheduler and the platform. The constructor wires the owners,
 * the view, hit testing and the platform callbacks together; the destructor takes them apart in a
 * fixed order. attachRootWidget mounts a root element that adopts the binding's own view, and from
 * then on requests for frames go to the scheduler, which calls drawFrame to run build, layout,
 * compositing, semantics and clean-up in turn. Nested bindings of a thread are linked through
 * previous_, with currentBinding naming the one in use. Observers are raw pointers that the
 * binding does not own.
 */
#include "platform/ui/widgets/widgets_binding.hpp"

#include <algorithm>

#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/gestures/gesture_binding.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/scheduler/scheduler_binding.hpp"
#include "platform/ui/widgets/build_owner.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

namespace {

thread_local WidgetsBinding* currentBinding = nullptr;

// The root of the widget tree; its render object is the view of the binding that made it (with
// several live bindings, the current one need not be this tree's).
struct RootWidgetArgs {
  KeyPtr key = {};
  RenderView* view = nullptr;
  WidgetPtr child = {};
};
class RootWidget : public SingleChildWidgetWith<RootWidgetArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  // Nothing to create: RootElement adopts the binding's existing view in its constructor.
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return nullptr; }
  std::shared_ptr<Element> createElement() const override;
};

class RootElement : public SingleChildRenderObjectElement {
 public:
  explicit RootElement(RenderView& view) { adoptExternalRenderObject(&view); }
};

std::shared_ptr<Element> RootWidget::createElement() const {
  return std::make_shared<RootElement>(*view);
}

ViewConfiguration viewConfiguration() {
  auto& d = PlatformDispatcher::instance();
  return {d.logicalSize(), d.devicePixelRatio()};
}

}  // namespace

WidgetsBinding::WidgetsBinding()
    : previous_(currentBinding), scheduler_(&SchedulerBinding::instance()) {
  currentBinding = this;
  gestures_ = std::make_unique<GestureBinding>();
  pipelineOwner_ = std::make_unique<PipelineOwner>([this] {
    if (!buildingAndLayingOut_) scheduleFrame();
  });
  // Unlike the pipeline owner's callback above, this one asks for a frame even while a frame is
  // being built.
  buildOwner_ = std::make_unique<BuildOwner>([this] { scheduleFrame(); });
  renderView_ = std::make_unique<RenderView>(viewConfiguration());
  pipelineOwner_->setRootNode(renderView_.get());
  renderView_->prepareInitialFrame();
  gestures_->setHitTester(
      [this](HitTestResult& result, Offset position) { renderView_->hitTest(result, position); });
  frameCallbackId_ =
      scheduler_->addPersistentFrameCallback([this](runtime::Duration) { drawFrame(); });
  auto& d = PlatformDispatcher::instance();
  d.setOnMetricsChanged([this] { handleMetricsChanged(); });
  d.setOnPlatformBrightnessChanged([this] { handlePlatformBrightnessChanged(); });
  lifecycleHandle_ =
      d.observeLifecycle([this](AppLifecycleState s) { handleAppLifecycleStateChanged(s); });
}

WidgetsBinding::~WidgetsBinding() {
  // A destructor must not throw, and the steps below have to run even when the teardown fails,
  // since they drop callbacks and pointers that lead back to this object.
  try {
    detachRootWidget();
  } catch (...) {
    reportError(
        {std::current_exception(), "widgets library", "while tearing down the widget tree"});
  }
  lifecycleHandle_.reset();
  scheduler_->removePersistentFrameCallback(frameCallbackId_);
  // The pipeline owner lives longer than the view, so it lets go of its root before the view is
  // destroyed.
  pipelineOwner_->setRootNode(nullptr);
  renderView_.reset();
  if (currentBinding == this) currentBinding = previous_;
}

WidgetsBinding& WidgetsBinding::instance() {
  if (!currentBinding) {
    // The fallback uses the default dispatcher and scheduler: make them first, so that (being
    // thread-locals too) they are destroyed after it, not before.
    PlatformDispatcher::instance();
    SchedulerBinding::instance();
    static thread_local std::unique_ptr<WidgetsBinding> fallback;
    fallback = std::make_unique<WidgetsBinding>();
  }
  return *currentBinding;
}

bool WidgetsBinding::hasInstance() { return currentBinding != nullptr; }

Element* WidgetsBinding::rootElement() const { return root_.get(); }

void WidgetsBinding::attachRootWidget(WidgetPtr app) {
  auto widget = make<RootWidget>({.view = renderView_.get(), .child = std::move(app)});
  // The first mount and later updates both run inside a build scope; on the first call its root is
  // still null.
  buildOwner_->buildScope(root_.get(), [&] {
    if (root_) {
      root_->update(widget);
      return;
    }
    root_ = widget->createElement();
    // The widget and the owner are set before mount, so that mounting finds both in place.
    root_->setWidget(widget);
    root_->assignOwner(buildOwner_.get());
    root_->mount(nullptr, 0);
  });
  scheduleFrame();
}

void WidgetsBinding::detachRootWidget() {
  if (!root_) return;
  // root_ is emptied before the teardown starts: code run by it finds no root element, and a
  // nested detach returns at once.
  auto root = std::move(root_);
  root_.reset();
  root->detachRenderObject();
  root->deactivateRecursively();
  root->unmountRecursively();
  buildOwner_->finalizeTree();
}

void WidgetsBinding::scheduleFrame() { scheduler_->scheduleFrame(); }

void WidgetsBinding::drawFrame() {
  renderView_->setConfiguration(viewConfiguration());
  buildingAndLayingOut_ = true;
  try {
    if (root_) buildOwner_->buildScope(root_.get());
    pipelineOwner_->flushLayout();
  } catch (...) {
    // Left set after a failed build or layout, the flag would keep the pipeline owner from asking
    // for frames until a later drawFrame got through.
    buildingAndLayingOut_ = false;
    throw;
  }
  buildingAndLayingOut_ = false;
  renderView_->compositeFrame();
  pipelineOwner_->flushSemantics();
  buildOwner_->finalizeTree();
}

SemanticsHandle WidgetsBinding::ensureSemantics() { return pipelineOwner_->ensureSemantics(); }

void WidgetsBinding::addObserver(WidgetsBindingObserver* o) {
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
    observers_.push_back(o);
}

void WidgetsBinding::removeObserver(WidgetsBindingObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

namespace {
template <class F>
void notify(const std::vector<WidgetsBindingObserver*>& live, F f, const char* what) {
  // Observers may add or remove others while being told. The walk goes over a copy, so additions
  // wait for the next notification, and checks the live list before each call, so a removed
  // observer, which may be destroyed already, is not touched. One that throws is reported and the
  // rest are still told.
  auto copy = live;
  for (auto* o : copy) {
    if (std::find(live.begin(), live.end(), o) == live.end()) continue;
    try {
      f(*o);
    } catch (...) {
      reportError({std::current_exception(), "widgets library", what});
    }
  }
}
}  // namespace

bool WidgetsBinding::handlePopRoute() {
  auto copy = observers_;
  // With A, B and C added in that order, C is asked first; if B answers true, A is not asked. An
  // exception here goes to the caller, unlike in notify.
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    if (std::find(observers_.begin(), observers_.end(), *it) == observers_.end()) continue;
    if ((*it)->didPopRoute()) return true;
  }
  return false;
}

void WidgetsBinding::handleMetricsChanged() {
  // The view takes the new size before the observers are told, so they find it up to date.
  renderView_->setConfiguration(viewConfiguration());
  notify(
      observers_, [](WidgetsBindingObserver& o) { o.didChangeMetrics(); },
      "while notifying a metrics change");
  scheduleFrame();
}

void WidgetsBinding::handlePlatformBrightnessChanged() {
  notify(
      observers_, [](WidgetsBindingObserver& o) { o.didChangePlatformBrightness(); },
      "while notifying a brightness change");
  scheduleFrame();
}

void WidgetsBinding::handleAppLifecycleStateChanged(AppLifecycleState s) {
  notify(
      observers_, [s](WidgetsBindingObserver& o) { o.didChangeAppLifecycleState(s); },
      "while notifying a lifecycle change");
}

void runApp(WidgetPtr app) {
  auto& b = WidgetsBinding::instance();
  b.attachRootWidget(std::move(app));
  b.scheduleFrame();
}

}  // namespace ui
