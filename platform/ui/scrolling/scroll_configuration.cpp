/*
 * Finds the scroll behaviour in force at a context, and decides whether a replaced one must
 * rebuild the widgets that depend on it.
 */
#include "platform/ui/scrolling/scroll_configuration.hpp"

namespace ui {

bool ScrollConfiguration::updateShouldNotify(const InheritedWidget& old) const {
  const auto& o = static_cast<const ScrollConfiguration&>(old);
  if (o.behavior == behavior) return false;
  if (!o.behavior || !behavior) return true;
  // The type test comes first, so shouldNotify() compares only behaviours of the same dynamic
  // type.
  return typeid(*o.behavior) != typeid(*behavior) || behavior->shouldNotify(*o.behavior);
}

const ScrollBehavior& ScrollConfiguration::of(BuildContext& context) {
  static const ScrollBehavior fallback;
  auto* w = context.dependOnInheritedWidgetOfExactType<ScrollConfiguration>();
  return w && w->behavior ? *w->behavior : fallback;
}

}  // namespace ui
