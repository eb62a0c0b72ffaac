/*
 * Builds the pages of several kinds of route and the transitions that bring them in and out. Each
 * constructor rejects an empty builder, so the build methods call it unchecked. The side-sliding
 * route wraps its page in a detector whose left-edge drag writes straight into the route's
 * animation controller. The navigator is told when such a drag starts and stops, and its shared
 * in-progress flag both blocks a second swipe and switches the slide from eased to linear. On
 * release the detector either runs the page back into place or pops the route.
 */
#include "platform/ui/navigation/page_routes.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/ui/animation/curved_animation.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/gestures/drag.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/navigation/transitions.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/stack.hpp"

namespace ui {

// ---- PageRouteBuilder ----

PageRouteBuilder::PageRouteBuilder(PageRouteBuilderArgs a)
    : PageRoute(a.settings, a.fullscreenDialog), args_(std::move(a)) {
  // Checked once here because buildPage calls the function without testing it. The base was given
  // a copy of the settings, so args_ still holds the full set.
  if (!args_.pageBuilder) throw runtime::ArgumentError("PageRouteBuilder needs a pageBuilder");
}

WidgetPtr PageRouteBuilder::buildPage(BuildContext& c, const AnimationPtr& a,
                                      const AnimationPtr& s) {
  return args_.pageBuilder(c, a, s);
}

WidgetPtr PageRouteBuilder::buildTransitions(BuildContext& c, const AnimationPtr& a,
                                             const AnimationPtr& s, const WidgetPtr& child) {
  // With no transitionsBuilder the child is returned as it is, so the page appears without any
  // visual effect.
  return args_.transitionsBuilder ? args_.transitionsBuilder(c, a, s, child) : child;
}

// ---- CupertinoPageRoute ----

namespace {

// A release at or above this speed is decided by direction alone; a slower one by how far the page
// has moved. On a page 400 wide it means 400 pixels per second.
constexpr double kMinFlingVelocity = 1.0;  // screen widths per second
// Full-distance time from which both settling directions are scaled.
constexpr double kMaxDroppedSwipePageForwardMs = 800;
// Upper limit for the run back into place after a swipe that is not carried through; the popping
// branch does not use it.
constexpr double kMaxPageBackMs = 300;

// The route is held by raw pointer and used without a null check, so it must be set and must
// outlive the detector.
struct BackGestureArgs {
  KeyPtr key = {};
  CupertinoPageRoute* route = nullptr;
  WidgetPtr child = {};
};
class BackGestureDetector : public WidgetWith<StatefulWidget, BackGestureArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

// Turns one horizontal drag into controller changes. A pointer enters through the Listener in
// build, start marks the gesture active, update moves the page, and end settles it. active_ stays
// true until the settling animation is over, not merely until the finger lifts, and finishGesture
// balances the navigator call made in start.
class BackGestureState : public State<BackGestureDetector> {
 public:
  void initState() override {
    drag_ = std::make_unique<HorizontalDragGestureRecognizer>();
    drag_->onStart = [this](const DragStartDetails&) { start(); };
    // A missing delta or velocity counts as zero, which leaves the page where it is or lets its
    // position decide the outcome.
    drag_->onUpdate = [this](const DragUpdateDetails& d) { update(d.primaryDelta.value_or(0)); };
    drag_->onEnd = [this](const DragEndDetails& d) { end(d.primaryVelocity.value_or(0)); };
    // A cancel is treated as a release at zero speed. If the drag never started, end returns at
    // once because active_ is false.
    drag_->onCancel = [this] { end(0); };
  }
  void dispose() override {
    drag_->dispose();
    // Removing the widget in mid-swipe must still report the stop, or the navigator would go on
    // counting a gesture as in progress.
    if (active_) finishGesture();
  }
  WidgetPtr build(BuildContext& context) override {
    const auto* mq = MediaQuery::maybeOf(context);
    // The strip grows to cover a left inset, which would otherwise swallow it: an inset of 44
    // gives a strip 44 wide, no inset gives 20.
    double width = std::max(CupertinoPageRoute::kBackGestureWidth, mq ? mq->padding.left : 0.0);
    // The strip comes after the page in the children, so it lies on top; translucent hit testing
    // still lets touches through to the page below.
    return make<Stack>(
        {.fit = StackFit::passthrough,
         .children = {widget().child,
                      make<Positioned>(
                          {.left = 0.0,
                           .top = 0.0,
                           .bottom = 0.0,
                           .width = width,
                           .child = make<Listener>({.onPointerDown =
                                                        [this](const PointerEvent& e) {
                                                          // Asked at each pointer down, since the answer
                                                          // changes with the animations and the navigator. A
                                                          // refused pointer never reaches the recognizer.
                                                          if (widget().route->backGestureEnabled())
                                                            drag_->addPointer(e);
                                                        },
                                                    .behavior = HitTestBehavior::translucent})})}});
  }

 private:
  AnimationController* controller() const { return widget().route->controller(); }
  // Kept at 1 or more because update and end divide by it.
  double width() { return std::max(1.0, context().size().width); }
  void start() {
    if (active_) return;
    active_ = true;
    // Remembered for the whole gesture because Route::dispose clears the route's own pointer, and
    // the stop must reach the same navigator as the start.
    navigator_ = widget().route->navigator();
    if (navigator_) navigator_->didStartUserGesture();
  }
  void update(double delta) {
    if (!active_ || !controller()) return;
    // A rightward drag lowers the value: 100 pixels on a page 400 wide takes 1.0 to 0.75, leaving
    // the page a quarter of its width to the right.
    controller()->setValue(controller()->value() - delta / width());
  }
  void end(double velocityPx) {
    if (!active_ || !controller()) return;
    AnimationController* c = controller();
    double velocity = velocityPx / width();
    // True means the page stays. A fast leftward release keeps it and a fast rightward one pops
    // it; a slow release keeps it only above 0.5, so exactly 0.5 pops.
    bool forward = std::abs(velocity) >= kMinFlingVelocity ? velocity <= 0 : c->value() > 0.5;
    if (forward) {
      // The time shrinks with the distance left: a value of 0.75 gives 200 ms, while 0.5 would
      // give 400 and is cut to 300.
      double ms = std::min(std::floor(lerpDouble(kMaxDroppedSwipePageForwardMs, 0, c->value())),
                           kMaxPageBackMs);
      c->animateTo(1.0, runtime::milliseconds(static_cast<std::int64_t>(std::max(0.0, ms))),
                   Curves::fastLinearToSlowEaseIn);
    } else {
      // Read before the pop, so the time below reflects where the finger left the page.
      double value = c->value();
      if (navigator_) navigator_->pop();
      // If the pop left the controller running, that run is replaced by one timed from the release
      // point: a value of 0.5 takes 400 ms to reach 0. If it is not running, nothing needs timing.
      if (c->isAnimating()) {
        double ms = std::floor(lerpDouble(0, kMaxDroppedSwipePageForwardMs, value));
        c->animateBack(0.0, runtime::milliseconds(static_cast<std::int64_t>(std::max(0.0, ms))),
                       Curves::fastLinearToSlowEaseIn);
      }
    }
    if (c->isAnimating()) {
      // Keep the gesture going until the page has settled, so the transition curve does not jump.
      auto id = std::make_shared<ListenerId>(0);
      NavigatorState* nav = navigator_;
      *id = c->addStatusListener([this, c, id, nav, alive = aliveToken()](AnimationStatus) {
        c->removeStatusListener(*id);
        auto a = alive.lock();
        if (a && *a) {
          finishGesture();
        } else if (nav) {
          nav->didStopUserGesture();
        }
      });
    } else {
      // Nothing is left to wait for, so the gesture ends now.
      finishGesture();
    }
  }
  void finishGesture() {
    // Makes repeated calls harmless: one start leads to one stop from here.
    if (!active_) return;
    active_ = false;
    if (navigator_) navigator_->didStopUserGesture();
    navigator_ = nullptr;
  }

  std::unique_ptr<HorizontalDragGestureRecognizer> drag_;
  bool active_ = false;
  NavigatorState* navigator_ = nullptr;
};

std::unique_ptr<StateBase> BackGestureDetector::createState() const {
  return std::make_unique<BackGestureState>();
}

// A route without a navigator counts as having no gesture. The flag belongs to the navigator, so a
// swipe on another of its routes counts too.
bool gestureInProgress(const Route& r) {
  auto* nav = r.navigator();
  return nav && nav->userGestureInProgress()->value();
}

}  // namespace

CupertinoPageRoute::CupertinoPageRoute(PageRouteArgs a)
    : PageRoute(std::move(a.settings), a.fullscreenDialog),
      builder_(std::move(a.builder)),
      maintainState_(a.maintainState) {
  if (!builder_) throw runtime::ArgumentError("CupertinoPageRoute needs a builder");
}

WidgetPtr CupertinoPageRoute::buildPage(BuildContext& c, const AnimationPtr&, const AnimationPtr&) {
  return builder_(c);
}

bool CupertinoPageRoute::backGestureEnabled() const {
  // The first route has nothing beneath it to return to, and without both animations the checks
  // below have nothing to read.
  if (isFirst() || fullscreenDialog() || !animation() || !secondaryAnimation()) return false;
  // The page must have fully arrived, and by the next check no route above may be shifting it.
  if (animation()->status() != AnimationStatus::completed) return false;
  if (secondaryAnimation()->status() != AnimationStatus::dismissed) return false;
  return !gestureInProgress(*this);
}

WidgetPtr CupertinoPageRoute::buildTransitions(BuildContext&, const AnimationPtr& a,
                                               const AnimationPtr& s, const WidgetPtr& child) {
  // Follow the finger exactly while swiping; ease otherwise.
  bool linear = gestureInProgress(*this);
  AnimationPtr primary = linear ? a
                                : std::make_shared<CurvedAnimation>(a, Curves::linearToEaseOut,
                                                                    Curves::easeInToLinear);
  AnimationPtr secondary = linear ? AnimationPtr(s)
                                  : std::make_shared<CurvedAnimation>(s, Curves::linearToEaseOut,
                                                                      Curves::easeInToLinear);
  // Position in page widths: at a linear value of 0.75 the page sits 0.25 to the right.
  auto in = Tween<Offset>({1, 0}, {0, 0}).animate(primary);
  auto out = Tween<Offset>({0, 0}, {-1.0 / 3.0, 0}).animate(secondary);
  WidgetPtr page = child;
  // A fullscreen dialog gets no detector, matching the refusal in backGestureEnabled.
  if (!fullscreenDialog()) page = make<BackGestureDetector>({.route = this, .child = page});
  // The outer slide follows the route above and the inner one this route's own entrance, so the
  // two offsets add up. The detector sits inside both and moves with the page.
  return make<SlideTransition>({.position = out,
                                .transformHitTests = false,
                                .child = make<SlideTransition>({.position = in, .child = page})});
}

// ---- MaterialPageRoute ----

MaterialPageRoute::MaterialPageRoute(PageRouteArgs a)
    : PageRoute(std::move(a.settings), a.fullscreenDialog),
      builder_(std::move(a.builder)),
      maintainState_(a.maintainState) {
  if (!builder_) throw runtime::ArgumentError("MaterialPageRoute needs a builder");
}

WidgetPtr MaterialPageRoute::buildPage(BuildContext& c, const AnimationPtr&, const AnimationPtr&) {
  return builder_(c);
}

WidgetPtr MaterialPageRoute::buildTransitions(BuildContext&, const AnimationPtr& a,
                                              const AnimationPtr&, const WidgetPtr& child) {
  // The secondary animation is ignored, so this page stays still when another route covers it.
  auto rise = Tween<Offset>({0, 0.25}, {0, 0})
                  .animate(std::make_shared<CurvedAnimation>(a, Curves::fastOutSlowIn));
  auto fade = std::make_shared<CurvedAnimation>(a, Curves::easeIn);
  return make<SlideTransition>(
      {.position = rise, .child = make<FadeTransition>({.opacity = fade, .child = child})});
}

// ---- RawDialogRoute ----

RawDialogRoute::RawDialogRoute(RawDialogRouteArgs a) : PopupRoute(a.settings), args_(std::move(a)) {
  if (!args_.pageBuilder) throw runtime::ArgumentError("RawDialogRoute needs a pageBuilder");
}

WidgetPtr RawDialogRoute::buildPage(BuildContext& c, const AnimationPtr& a, const AnimationPtr& s) {
  return args_.pageBuilder(c, a, s);
}

WidgetPtr RawDialogRoute::buildTransitions(BuildContext& c, const AnimationPtr& a,
                                           const AnimationPtr& s, const WidgetPtr& child) {
  // A custom builder replaces the default fade entirely; it is not layered over it.
  if (args_.transitionBuilder) return args_.transitionBuilder(c, a, s, child);
  return make<FadeTransition>(
      {.opacity = std::make_shared<CurvedAnimation>(a, Curves::linear), .child = child});
}

runtime::Future<std::any> showGeneralDialog(BuildContext& context, GeneralDialogArgs a) {
  // useRootNavigator picks the navigator, so a caller that closes the dialog must pop that same
  // one.
  NavigatorState& nav = Navigator::of(context, a.useRootNavigator);
  // The future returned is the one from the push, through which the dialog's result reaches the
  // caller.
  return nav.push(std::make_shared<RawDialogRoute>(
      RawDialogRouteArgs{.pageBuilder = std::move(a.pageBuilder),
                         .barrierDismissible = a.barrierDismissible,
                         .barrierColor = a.barrierColor,
                         .barrierLabel = a.barrierLabel,
                         .transitionDuration = a.transitionDuration,
                         .transitionBuilder = std::move(a.transitionBuilder),
                         .settings = std::move(a.routeSettings)}));
}

}  // namespace ui
