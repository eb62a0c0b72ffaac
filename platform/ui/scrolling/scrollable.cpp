/*
 * Joins drag gestures, a scroll position and a viewport into one scrolling widget. A pointer that
 * goes down in the Listener is passed to the drag recognizer, whose callbacks ask the position for
 * a hold or a drag and feed it the later events. The position is given the state as its
 * ScrollContext, through which dragging and hit testing can be switched. The first
 * didChangeDependencies() creates the position, so build() can dereference it; a new controller or
 * a different physics chain replaces it later. Descendants find the state through an inherited
 * scope.
 */
#include "platform/ui/scrolling/scrollable.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.hpp"
#include "platform/ui/rendering/render_pointer.hpp"
#include "platform/ui/scrolling/render_abstract_viewport.hpp"
#include "platform/ui/scrolling/scroll_configuration.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/media_query.hpp"

namespace ui {

namespace {

struct ScrollableScopeArgs {
  KeyPtr key = {};
  ScrollableState* state = nullptr;
  // Used only to notice a replacement; maybeOf() hands out the state instead.
  ScrollPosition* position = nullptr;
  WidgetPtr child = {};
};
// Lets descendants find their Scrollable; they rebuild when its position is replaced.
class ScrollableScope : public InheritedWidgetWith<ScrollableScopeArgs> {
 public:
  using InheritedWidgetWith::InheritedWidgetWith;
  // Comparing addresses is enough: updatePosition() keeps the old position alive while the new one
  // is made, so the two cannot share an address.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const ScrollableScope&>(old).position != position;
  }
};

}  // namespace

std::unique_ptr<StateBase> Scrollable::createState() const {
  return std::make_unique<ScrollableState>();
}

ScrollableState* Scrollable::maybeOf(BuildContext& context) {
  auto* scope = context.dependOnInheritedWidgetOfExactType<ScrollableScope>();
  return scope ? scope->state : nullptr;
}

ScrollableState& Scrollable::of(BuildContext& context) {
  auto* s = maybeOf(context);
  if (!s)
    throw runtime::StateError(
        "Scrollable.of() was called with a context that has no Scrollable above it");
  return *s;
}

// Walks outwards from the innermost Scrollable. Once a viewport is found it becomes the next
// target, so an outer Scrollable brings the inner viewport into view rather than the original
// object. The moves start during the walk, without waiting for each other.
runtime::Future<void> Scrollable::ensureVisible(BuildContext& context, double alignment,
                                                runtime::Duration duration, const Curve& curve) {
  std::vector<runtime::Future<void>> moves;
  RenderObject* target = context.findRenderObject();
  for (Element* e = &context; e && target;) {
    auto* scope = e->getInheritedWidgetOfExactType<ScrollableScope>();
    if (!scope || !scope->state || !scope->state->mounted()) break;
    ScrollableState* state = scope->state;
    // The viewport of this Scrollable that holds the target (a sliver or a single-box one).
    RenderAbstractViewport* viewport = nullptr;
    RenderObject* viewportObject = nullptr;
    for (RenderObject* r = target->parent(); r; r = r->parent()) {
      // Other viewports may lie between the target and this Scrollable, so the match is on the
      // position itself and not on the first viewport met.
      if (auto* v = dynamic_cast<RenderAbstractViewport*>(r);
          v && v->offset() == &state->position()) {
        viewport = v;
        viewportObject = r;
        break;
      }
    }
    if (viewport) {
      if (auto reveal = viewport->getOffsetToReveal(*target, alignment)) {
        ScrollPosition& p = state->position();
        // Near the end of the content the wanted alignment may be out of reach: a reveal offset of
        // 950 in a range of 0 to 800 becomes 800.
        double to = std::clamp(*reveal, p.minScrollExtent(), p.maxScrollExtent());
        if (to != p.pixels()) moves.push_back(p.moveTo(to, duration, curve));
      }
      target = viewportObject;
    }
    // The scope is built below the state's element, so the search resumes above that element;
    // otherwise it would find the same scope again.
    e = state->context().parent();
  }
  runtime::Future<void> all = runtime::Future<void>::value();
  // The result completes after the last of the moves, or is complete from the start when nothing
  // had to move.
  for (auto& m : moves) all = all.then([m] { return m; });
  return all;
}

ScrollableState::ScrollableState()
    : ignorePointerKey_(makeGlobalKey<>("scrollable ignore pointer")) {}

ScrollableState::~ScrollableState() = default;

// The widget's physics are layered over those of the surrounding configuration, with the platform
// default as the base when the configuration has none.
ScrollPhysicsPtr ScrollableState::effectivePhysics() const {
  ScrollPhysicsPtr base = ScrollConfiguration::of(context()).getScrollPhysics(context());
  if (!base) base = ScrollPhysics::platformDefault();
  return widget().physics ? widget().physics->applyTo(base) : base;
}

void ScrollableState::initState() {
  attachedController_ = widget().controller;
  makeRecognizer();
}

void ScrollableState::didChangeDependencies() {
  // Read before the position is created, because the position can ask for the ratio through
  // ScrollContext.
  if (auto* mq = MediaQuery::maybeOf(context())) devicePixelRatio_ = mq->devicePixelRatio;
  if (!position_) {
    updatePosition();
    return;
  }
  // The behaviour above may have changed the physics.
  auto physics = effectivePhysics();
  // Physics with the same description but another identity are swapped in place, which keeps the
  // current position and any scrolling in progress.
  if (physics->describeChain() != physics_->describeChain()) {
    updatePosition();
  } else if (physics != physics_) {
    physics_ = physics;
    position_->setPhysics(physics_);
  }
}

// Replaces the position in a fixed order: detach the old one, create the new one with the old
// still alive to be read, attach the new one, then dispose the old.
void ScrollableState::updatePosition() {
  physics_ = effectivePhysics();
  std::unique_ptr<ScrollPosition> old = std::move(position_);
  // After a widget update widget().controller is already the new one, so the remembered controller
  // is the one to detach from.
  if (old && attachedController_) attachedController_->detach(*old);
  attachedController_ = widget().controller;
  if (attachedController_) {
    position_ = attachedController_->createScrollPosition(physics_, *this, old.get());
  } else {
    position_ = std::make_unique<ScrollPosition>(physics_, *this, 0.0, true, old.get());
  }
  if (!position_) throw runtime::StateError("a scroll controller made no scroll position");
  if (attachedController_) attachedController_->attach(*position_);
  if (old) {
    old->dispose();
    // The viewport still points at the old position until it is rebuilt with the new one.
    retiredPosition_ = std::move(old);
  }
}

void ScrollableState::didUpdateWidget(const Scrollable& oldWidget) {
  bool controllerChanged = widget().controller != oldWidget.controller;
  auto newPhysics = effectivePhysics();
  bool physicsChanged = newPhysics->describeChain() != physics_->describeChain();
  if (controllerChanged || physicsChanged) {
    updatePosition();
  } else if (newPhysics != physics_) {
    physics_ = newPhysics;
    position_->setPhysics(physics_);
  }
  // Going from down to up keeps the axis and the recognizer; going from down to right needs a
  // recognizer of the other kind.
  if (axisDirectionToAxis(widget().axisDirection) != axisDirectionToAxis(oldWidget.axisDirection))
    makeRecognizer();
  if (recognizer_) recognizer_->dragStartBehavior = widget().dragStartBehavior;
}

// The recognizer goes first, so none of its callbacks can reach a position that is already
// disposed.
void ScrollableState::dispose() {
  if (recognizer_) recognizer_->dispose();
  recognizer_.reset();
  if (position_) {
    if (attachedController_) attachedController_->detach(*position_);
    position_->dispose();
  }
  attachedController_.reset();
  hold_.reset();
  drag_.reset();
}

void ScrollableState::makeRecognizer() {
  Axis axis = axisDirectionToAxis(widget().axisDirection);
  if (recognizer_ && recognizerAxis_ == axis) return;
  if (recognizer_) recognizer_->dispose();
  if (axis == Axis::vertical) {
    recognizer_ = std::make_unique<VerticalDragGestureRecognizer>();
  } else {
    recognizer_ = std::make_unique<HorizontalDragGestureRecognizer>();
  }
  recognizerAxis_ = axis;
  recognizer_->dragStartBehavior = widget().dragStartBehavior;
  recognizer_->onDown = [this](const DragDownDetails&) {
    if (!position_) return;
    // The position runs this callback when the hold is over, so hold_ is set only while there is
    // something to cancel.
    hold_ = position_->hold([this] { hold_.reset(); });
  };
  recognizer_->onStart = [this](const DragStartDetails& d) {
    if (!position_) return;
    drag_ = position_->drag(d, [this] { drag_.reset(); });
  };
  recognizer_->onUpdate = [this](const DragUpdateDetails& d) {
    // The local copy keeps the drag alive during the call, since ending it may run the callback
    // that clears drag_.
    if (auto drag = drag_) drag->update(d);
  };
  recognizer_->onEnd = [this](const DragEndDetails& d) {
    if (auto drag = drag_) drag->end(d);
  };
  recognizer_->onCancel = [this] {
    if (auto hold = hold_) hold->cancel();
    if (auto drag = drag_) drag->cancel();
  };
}

void ScrollableState::handlePointerDown(const PointerEvent& event) {
  if (canDrag_ && recognizer_) recognizer_->addPointer(event);
}

// Changes the render object directly, without a rebuild. Before the first build the key has no
// element; the stored value is then picked up by build().
void ScrollableState::setIgnorePointer(bool value) {
  if (shouldIgnorePointer_ == value) return;
  shouldIgnorePointer_ = value;
  if (Element* e = ignorePointerKey_->currentElement()) {
    if (auto* r = dynamic_cast<RenderIgnorePointer*>(e->findRenderObject())) r->setIgnoring(value);
  }
}

// Turning dragging off also cancels a hold or drag under way, as handlePointerDown() only keeps
// new pointers out.
void ScrollableState::setCanDrag(bool value) {
  if (canDrag_ == value) return;
  canDrag_ = value;
  if (!value) {
    if (auto hold = hold_) hold->cancel();
    if (auto drag = drag_) drag->cancel();
  }
}

WidgetPtr ScrollableState::build(BuildContext& context) {
  WidgetPtr viewport =
      widget().viewportBuilder ? widget().viewportBuilder(context, *position_) : nullptr;
  WidgetPtr content = make<IgnorePointer>(
      {.key = ignorePointerKey_, .ignoring = shouldIgnorePointer_, .child = viewport});
  // The Listener sits outside the IgnorePointer, so the Scrollable still receives pointers, and
  // can be dragged, while its content ignores them.
  content =
      make<Listener>({.onPointerDown = [this](const PointerEvent& e) { handlePointerDown(e); },
                      .behavior = HitTestBehavior::opaque,
                      .child = content});
  return make<ScrollableScope>({.state = this, .position = position_.get(), .child = content});
}

}  // namespace ui
