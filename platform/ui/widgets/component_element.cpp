/*
 * Rebuilds an element that has one child: build the widget, then reconcile the child with it,
 * putting an error widget in place when either step throws.
 */
#include "platform/ui/widgets/component_element.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/widgets/build_owner.hpp"

namespace ui {

void ComponentElement::mount(Element* parent, int slot) {
  Element::mount(parent, slot);
  firstBuild();
}

void ComponentElement::performRebuild() {
  WidgetPtr built;
  if (owner()) owner()->countRebuild();
  try {
    built = build();
    if (!built) throw runtime::StateError("build() of " + toStringShort() + " returned no widget");
  } catch (...) {
    built = reportBuildError("building " + toStringShort());
  }
  // Clears the dirty flag before the child is updated, so a mark set during that update survives.
  Element::performRebuild();
  try {
    child_ = updateChild(child_, built, slot());
  } catch (...) {
    built = reportBuildError("building " + toStringShort());
    // Passing no old child inflates the error widget afresh instead of applying it to the child
    // whose update failed.
    child_ = updateChild(nullptr, built, slot());
  }
}

void ComponentElement::visitChildren(const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

void ComponentElement::forgetChild(Element& child) {
  if (child_.get() == &child) child_.reset();
}

}  // namespace ui
