#pragma once
// A widget that scrolls: it owns a scroll position (made by its controller when it has one),
// turns drags into position changes with its physics, and builds a viewport for the position.
#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/clock.hpp"
#include "platform/runtime/future.hpp"
#include "platform/ui/animation/curves.hpp"
#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/scrolling/scroll_context.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/ticker_provider.hpp"

namespace ui {

class ScrollableState;

using ViewportBuilder = std::function<WidgetPtr(BuildContext&, ScrollPosition&)>;

struct ScrollableArgs {
  KeyPtr key = {};
  AxisDirection axisDirection = AxisDirection::down;
  // None: the Scrollable makes its own position.
  std::shared_ptr<ScrollController> controller = {};
  // Applied over the platform's default physics (bouncing ends).
  ScrollPhysicsPtr physics = {};
  ViewportBuilder viewportBuilder = {};
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
};

class Scrollable : public WidgetWith<StatefulWidget, ScrollableArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;

  // The nearest Scrollable above the context (the context depends on it), or nothing.
  static ScrollableState* maybeOf(BuildContext& context);
  // The same; a StateError when there is none.
  static ScrollableState& of(BuildContext& context);
  // Scrolls every Scrollable above the context so that its render object is in view: at the
  // leading edge (alignment 0), the trailing edge (1) or in between.
  static runtime::Future<void> ensureVisible(BuildContext& context, double alignment = 0.0,
                                             runtime::Duration duration = runtime::Duration(0),
                                             const Curve& curve = Curves::ease);
};

class ScrollableState : public State<Scrollable>,
                        public ScrollContext,
                        public TickerProviderStateMixin {
 public:
  ScrollableState();
  ~ScrollableState() override;

  ScrollPosition& position() const { return *position_; }
  const ScrollPhysicsPtr& physics() const { return physics_; }
  bool canDrag() const { return canDrag_; }

  // ---- ScrollContext ----
  Element* notificationContext() override { return mounted() ? &context() : nullptr; }
  TickerProvider& vsync() override { return *this; }
  AxisDirection axisDirection() const override { return widget().axisDirection; }
  void setIgnorePointer(bool value) override;
  void setCanDrag(bool value) override;
  double devicePixelRatio() const override { return devicePixelRatio_; }

  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const Scrollable& oldWidget) override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

 private:
  ScrollPhysicsPtr effectivePhysics() const;
  void updatePosition();
  void makeRecognizer();
  void handlePointerDown(const PointerEvent& event);

  std::unique_ptr<ScrollPosition> position_;
  std::unique_ptr<ScrollPosition> retiredPosition_;
  std::shared_ptr<ScrollController> attachedController_;
  ScrollPhysicsPtr physics_;
  std::unique_ptr<DragGestureRecognizer> recognizer_;
  std::optional<Axis> recognizerAxis_;
  std::shared_ptr<ScrollHoldController> hold_;
  std::shared_ptr<Drag> drag_;
  bool canDrag_ = false;
  bool shouldIgnorePointer_ = false;
  double devicePixelRatio_ = 1.0;
  std::shared_ptr<GlobalKey<>> ignorePointerKey_;
};

}  // namespace ui
