/*
 * Looks up the scroll controller for a place in the tree from the nearest enclosing scope widget.
 * A scope with a null controller still ends that search, so it hides the scopes above it.
 */
#include "platform/ui/scrolling/primary_scroll_controller.hpp"

#include "platform/runtime/errors.hpp"

namespace ui {

std::shared_ptr<const PrimaryScrollController> PrimaryScrollController::none(WidgetPtr child) {
  return make<PrimaryScrollController>(
      {.controller = nullptr, .automaticallyInherit = false, .child = std::move(child)});
}

bool PrimaryScrollController::updateShouldNotify(const InheritedWidget& old) const {
  auto& o = static_cast<const PrimaryScrollController&>(old);
  // Controllers compare by pointer, so a different child alone does not notify.
  return o.controller != controller || o.automaticallyInherit != automaticallyInherit;
}

std::shared_ptr<ScrollController> PrimaryScrollController::maybeOf(BuildContext& context) {
  auto* w = context.dependOnInheritedWidgetOfExactType<PrimaryScrollController>();
  return w ? w->controller : nullptr;
}

std::shared_ptr<ScrollController> PrimaryScrollController::of(BuildContext& context) {
  auto c = maybeOf(context);
  if (!c)
    throw runtime::StateError(
        "PrimaryScrollController.of() was called with a context that has no primary scroll "
        "controller");
  return c;
}

bool PrimaryScrollController::shouldInherit(BuildContext& context, Axis axis) {
  auto* w = context.getInheritedWidgetOfExactType<PrimaryScrollController>();
  // A horizontal view gets false even when a controller is in scope, and so does a view whose
  // nearest scope came from none().
  return w && w->controller && w->automaticallyInherit && axis == Axis::vertical;
}

}  // namespace ui
