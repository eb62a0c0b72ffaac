/*
 * Runs the life of animated, input-blocking routes. TransitionRoute creates a controller in
 * install(), drives it from the push, replace and pop callbacks, and reacts to its status to
 * switch overlay opacity and to finalize a popped route. ModalRoute adds two overlay entries, a
 * barrier and a content scope, and rebuilds them when its state changes. The scope's state
 * registers itself with the route while it lives, which gives the route a way to reach its
 * content.
 */
#include "platform/ui/navigation/modal_route.hpp"

#include <typeinfo>

#include "platform/runtime/type_name.hpp"
#include "platform/ui/animation/curved_animation.hpp"
#include "platform/ui/animation/tween.hpp"
#include "platform/ui/navigation/leaving_route_guard.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/scrolling/primary_scroll_controller.hpp"
#include "platform/ui/scrolling/scroll_controller.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

namespace {

// ---- the content of a modal route ----

struct ModalScopeStatusArgs {
  KeyPtr key = {};
  ModalRoute* route = nullptr;
  bool isCurrent = false;
  bool canPop = false;
  WidgetPtr child = {};
};
class ModalScopeStatus : public InheritedWidgetWith<ModalScopeStatusArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  // Dependents rebuild only for a change of route, isCurrent or canPop; a new child alone doesn't
  // notify them.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    auto& o = static_cast<const ModalScopeStatus&>(old);
    return o.route != route || o.isCurrent != isCurrent || o.canPop != canPop;
  }
};

struct ModalScopeArgs {
  KeyPtr key = {};
  ModalRoute* route = nullptr;
};
class ModalScope : public WidgetWith<StatefulWidget, ModalScopeArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<StateBase> createState() const override;
};

class ModalScopeState : public State<ModalScope> {
 public:
  void initState() override {
    // Lets the route call setState() here through changedInternalState() and
    // changedExternalState(). dispose() must clear it again, or the route would keep a pointer to
    // a dead state.
    route()->setScopeState(this);
    makePage();
    if (route()->animation())
      statusHandle_ = route()->animation()->listenStatus([this](AnimationStatus) { setState(); });
  }
  void dispose() override {
    statusHandle_.reset();
    route()->setScopeState(nullptr);
  }
  // Creates the page widget once, and build() reuses that object, so a rebuild on a status change
  // only renews the wrappers around it.
  void makePage() {
    ModalRoute* r = route();
    page_ = make<Builder>(
        [r](BuildContext& c) { return r->buildPage(c, r->animation(), r->secondaryAnimation()); });
  }
  WidgetPtr build(BuildContext&) override {
    ModalRoute* r = route();
    NavigatorState* nav = r->navigator();
    WidgetPtr page = page_;
    auto content = make<Builder>([r, page](BuildContext& c) {
      auto guarded = make<LeavingRouteGuard>({.animation = r->animation(), .child = page});
      return r->buildTransitions(c, r->animation(), r->secondaryAnimation(), guarded);
    });
    // Each route owns the primary scroll controller that the lists of its page borrow.
    return make<ModalScopeStatus>(
        {.route = r,
         .isCurrent = r->isCurrent(),
         .canPop = nav && nav->canPop(),
         .child =
             make<Offstage>({.offstage = r->offstage(),
                             .child = make<PrimaryScrollController>(
                                 {.controller = primaryScrollController_, .child = content})})});
  }

 private:
  ModalRoute* route() const { return widget().route; }
  WidgetPtr page_;
  ListenerHandle statusHandle_;
  std::shared_ptr<ScrollController> primaryScrollController_ = std::make_shared<ScrollController>();
};

std::unique_ptr<StateBase> ModalScope::createState() const {
  return std::make_unique<ModalScopeState>();
}

class AnimatedModalBarrierState : public State<AnimatedModalBarrier> {
 public:
  void initState() override { subscribe(); }
  void didUpdateWidget(const AnimatedModalBarrier& old) override {
    // Compares the animation pointers, not the colours. buildModalBarrier() makes a new colour
    // animation each time it runs, so a rebuilt barrier subscribes again.
    if (old.color != widget().color) subscribe();
  }
  void dispose() override { handle_.reset(); }
  WidgetPtr build(BuildContext&) override {
    const auto& w = widget();
    return make<ModalBarrier>(
        {.color = w.color ? std::optional<Color>(w.color->value()) : std::nullopt,
         .dismissible = w.dismissible,
         .onDismiss = w.onDismiss});
  }

 private:
  // Drops the old subscription first, so a widget whose colour has become null is left with none.
  void subscribe() {
    handle_.reset();
    if (widget().color) handle_ = widget().color->listen([this] { setState(); });
  }
  ListenerHandle handle_;
};

}  // namespace

// ---- TransitionRoute ----

TransitionRoute::~TransitionRoute() = default;

// Dereferences navigator(), so the route must belong to one before install() runs.
std::shared_ptr<AnimationController> TransitionRoute::createAnimationController() {
  return std::make_shared<AnimationController>(*navigator(), transitionDuration(),
                                               reverseTransitionDuration(), 0.0, 1.0, std::nullopt,
                                               toString());
}

// Has to come before didPush(), didAdd(), didReplace() and didPop(), which use controller_ without
// a check. The controller is set up ahead of Route::install(), so animation() is already valid
// there.
void TransitionRoute::install() {
  controller_ = createAnimationController();
  animation_ = controller_;
  statusHandle_ = controller_->listenStatus([this](AnimationStatus s) { handleStatusChanged(s); });
  Route::install();
}

runtime::Future<void> TransitionRoute::didPush() { return controller_->forward(); }

// Jumps straight to the end: an added route appears in place, without an entrance.
void TransitionRoute::didAdd() { controller_->setValue(controller_->upperBound()); }

// Takes over the progress of the replaced route, so a swap in mid-transition doesn't jump: if the
// old one stood at 0.4, this one starts at 0.4. Without an old transition to copy, it is shown in
// full.
void TransitionRoute::didReplace(Route* oldRoute) {
  if (auto* old = dynamic_cast<TransitionRoute*>(oldRoute); old && old->controller_) {
    controller_->setValue(old->controller_->value());
  } else {
    controller_->setValue(controller_->upperBound());
  }
}

// Only starts the exit. As finishedWhenPopped() is false, the route lives on until
// handleStatusChanged() sees the animation dismissed and finalizes it.
bool TransitionRoute::didPop(const std::any& result) {
  controller_->reverse();
  return Route::didPop(result);
}

// Both routes must agree before this one moves along with the next. For a dialog above a page,
// PageRoute::canTransitionTo() says no, the parent becomes null and the page stays still.
void TransitionRoute::updateSecondary(Route* nextRoute) {
  auto* next = dynamic_cast<TransitionRoute*>(nextRoute);
  if (next && canTransitionTo(*next) && next->canTransitionFrom(*this)) {
    secondary_->setParent(next->animation());
  } else {
    secondary_->setParent(nullptr);
  }
}

void TransitionRoute::didPopNext(Route* nextRoute) {
  updateSecondary(nextRoute);
  Route::didPopNext(nextRoute);
}

void TransitionRoute::didChangeNext(Route* nextRoute) {
  updateSecondary(nextRoute);
  Route::didChangeNext(nextRoute);
}

// The front entry is opaque only once the entrance has completed; while the animation runs in
// either direction, what lies below must stay visible. Dismissed finalizes the route only if it is
// no longer active, so an active route that reaches 0 is kept.
void TransitionRoute::handleStatusChanged(AnimationStatus status) {
  const auto& entries = overlayEntries();
  switch (status) {
    case AnimationStatus::completed:
      if (!entries.empty()) entries.front()->setOpaque(opaque());
      break;
    case AnimationStatus::forward:
    case AnimationStatus::reverse:
      if (!entries.empty()) entries.front()->setOpaque(false);
      break;
    case AnimationStatus::dismissed:
      // Gone from view after a pop: the navigator can let it go.
      if (!isActive() && navigator()) navigator()->finalizeRoute(*this);
      break;
  }
  changedInternalState();
}

// The status handle goes first, so that tearing down the controller can't call back into
// handleStatusChanged(). The secondary animation then lets go of the other route's animation.
void TransitionRoute::dispose() {
  statusHandle_.reset();
  secondary_->setParent(nullptr);
  if (controller_ && !controller_->isDisposed()) controller_->dispose();
  Route::dispose();
}

// ---- ModalRoute ----

std::vector<OverlayEntryPtr> ModalRoute::createOverlayEntries() {
  // Kept in a member so that changedInternalState() can rebuild it. It also comes first in the
  // returned list, which puts it beneath the content and makes it the entry whose opacity
  // handleStatusChanged() sets.
  barrierEntry_ = std::make_shared<OverlayEntry>(
      OverlayEntry::Args{.builder = [this](BuildContext&) { return buildModalBarrier(); }});
  auto content = std::make_shared<OverlayEntry>(OverlayEntry::Args{
      .builder = [this](BuildContext&) { return make<ModalScope>({.route = this}); },
      .maintainState = maintainState()});
  return {barrierEntry_, content};
}

WidgetPtr ModalRoute::buildTransitions(BuildContext&, const AnimationPtr&, const AnimationPtr&,
                                       const WidgetPtr& child) {
  return child;
}

WidgetPtr ModalRoute::buildModalBarrier() {
  // Goes through maybePop() rather than pop(), so willPop() can have its say. The isActive() check
  // ignores a tap that arrives after the route was popped.
  auto dismiss = [this] {
    if (navigator() && isActive()) navigator()->maybePop();
  };
  WidgetPtr barrier;
  auto color = barrierColor();
  // No colour, full transparency or an offstage route leads to the plain barrier, which paints
  // nothing but still takes input.
  if (color && color->alpha() != 0 && !offstage_ && animation()) {
    auto curved = std::make_shared<CurvedAnimation>(animation(), Curves::ease);
    // Fades the alpha alone, from 0 up to the colour's own value, so the hue stays the same
    // throughout. As it follows the route's animation, it fades out again on exit.
    auto colors = ColorTween(color->withAlpha(0), *color).animate(curved);
    barrier = make<AnimatedModalBarrier>(
        {.color = colors, .dismissible = barrierDismissible(), .onDismiss = dismiss});
  } else {
    barrier = make<ModalBarrier>({.dismissible = barrierDismissible(), .onDismiss = dismiss});
  }
  // A route on its way out lets input through to what is below.
  return make<LeavingRouteGuard>({.animation = animation(), .child = barrier});
}

// Also makes the context a dependent of the scope, so it rebuilds when isCurrent or canPop
// changes. Returns null outside a modal route.
ModalRoute* ModalRoute::of(BuildContext& context) {
  auto* s = context.dependOnInheritedWidgetOfExactType<ModalScopeStatus>();
  return s ? s->route : nullptr;
}

void ModalRoute::setOffstage(bool v) {
  if (v == offstage_) return;
  offstage_ = v;
  changedInternalState();
}

RoutePopDisposition ModalRoute::willPop() { return TransitionRoute::willPop(); }

// Does nothing for parts that don't exist yet, as status changes can arrive before the entries are
// created or the scope is mounted.
void ModalRoute::changedInternalState() {
  if (barrierEntry_) barrierEntry_->markNeedsBuild();
  if (scope_ && scope_->mounted()) scope_->setState();
}

void ModalRoute::changedExternalState() {
  if (scope_ && scope_->mounted()) scope_->setState();
}

std::string ModalRoute::toString() const {
  return describe(runtime::unqualifiedTypeName(typeid(*this)));
}

// Pages move only with other pages; a popup on either side leaves the secondary animation without
// a parent.
bool PageRoute::canTransitionTo(const TransitionRoute& next) const {
  return dynamic_cast<const PageRoute*>(&next) != nullptr;
}
bool PageRoute::canTransitionFrom(const TransitionRoute& previous) const {
  return dynamic_cast<const PageRoute*>(&previous) != nullptr;
}

// ---- barriers ----

WidgetPtr ModalBarrier::build(BuildContext&) const {
  WidgetPtr fill = color ? make<ColoredBox>({.color = *color}) : nullptr;
  auto onDismiss = this->onDismiss;
  bool canDismiss = dismissible;
  // The opaque detector takes the tap even when the barrier isn't dismissible, so the tap ends
  // here instead of reaching the route below. The expanding constraints make it cover all its room
  // even without a colour.
  return make<GestureDetector>(
      {.onTap =
           [onDismiss, canDismiss] {
             if (canDismiss && onDismiss) onDismiss();
           },
       .behavior = HitTestBehavior::opaque,
       .child = make<ConstrainedBox>({.constraints = BoxConstraints::expand(), .child = fill})});
}

std::unique_ptr<StateBase> AnimatedModalBarrier::createState() const {
  return std::make_unique<AnimatedModalBarrierState>();
}

}  // namespace ui
