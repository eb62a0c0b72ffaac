/*
 * Manages a single child that is built on request during layout, and attaches its render object to
 * this element's own. Building the widget and updating the child element are guarded separately,
 * so a failure in either ends in an error widget.
 */
#include "platform/ui/widgets/layout_callback_element.hpp"

#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/build_owner.hpp"

namespace ui {

void LayoutCallbackElement::visitChildren(const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

void LayoutCallbackElement::forgetChild(Element& child) {
  if (child_.get() == &child) child_.reset();
}

void LayoutCallbackElement::insertRenderObjectChild(RenderObjectElement& child, int) {
  renderObject().setChildFromElement(&child.renderObject());
  child.applyParentData();
}

void LayoutCallbackElement::removeRenderObjectChild(RenderObjectElement& child, int) {
  renderObject().removeChildFromElement(&child.renderObject());
}

void LayoutCallbackElement::buildChild(const std::function<WidgetPtr()>& build,
                                       const std::string& what) {
  auto run = [&] {
    WidgetPtr built;
    try {
      built = build();
    } catch (...) {
      // The error widget takes the place of the built one and goes through the normal update
      // below.
      built = reportBuildError("building " + what);
    }
    try {
      child_ = updateChild(child_, built, 0);
    } catch (...) {
      // Passing no old child makes the error widget start a fresh element instead of updating one
      // the failure may have left half done.
      child_ = updateChild(nullptr, reportBuildError("building " + what), 0);
    }
  };
  // Layout runs outside the frame's build phase: the child builds in a scope of its own.
  if (owner()) {
    owner()->buildScope(this, run);
  } else {
    run();
  }
}

}  // namespace ui
