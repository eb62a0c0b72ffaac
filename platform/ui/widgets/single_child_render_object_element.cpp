/*
 * Keeps at most one child element and sets its render object as the only child of this element's
 * own. mount and update let the base class deal with the render object first and then reconcile
 * the child with updateChild. The child's render object arrives separately, through
 * insertRenderObjectChild, when the nearest render-object descendant attaches itself.
 */
#include "platform/ui/widgets/single_child_render_object_element.hpp"

#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

std::shared_ptr<Element> SingleChildRenderObjectWidget::createElement() const {
  return std::make_shared<SingleChildRenderObjectElement>();
}

const WidgetPtr& SingleChildRenderObjectElement::childWidgetOf(const Widget& w) const {
  return static_cast<const SingleChildRenderObjectWidget&>(w).childWidget();
}

void SingleChildRenderObjectElement::mount(Element* parent, int slot) {
  RenderObjectElement::mount(parent, slot);
  // Must follow the base mount: a descendant that attaches during this call needs renderObject()
  // to exist.
  child_ = updateChild(child_, childWidgetOf(widget()), 0);
}

void SingleChildRenderObjectElement::update(WidgetPtr newWidget) {
  RenderObjectElement::update(std::move(newWidget));
  // widget() is the new widget by now, so the present child is matched against the new child
  // widget.
  child_ = updateChild(child_, childWidgetOf(widget()), 0);
}

void SingleChildRenderObjectElement::visitChildren(
    const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

void SingleChildRenderObjectElement::forgetChild(Element& child) {
  // Compared by identity, so a call for some other element leaves the present child alone.
  if (child_.get() == &child) child_.reset();
}

void SingleChildRenderObjectElement::insertRenderObjectChild(RenderObjectElement& child, int) {
  renderObject().setChildFromElement(&child.renderObject());
  // Follows the insertion, since parent data is written for the render parent the child has just
  // joined.
  child.applyParentData();
}

void SingleChildRenderObjectElement::removeRenderObjectChild(RenderObjectElement& child, int) {
  renderObject().removeChildFromElement(&child.renderObject());
}

}  // namespace ui
