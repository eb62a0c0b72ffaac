/*
 * Ties an element to the render object its widget creates. mount creates the object and attaches
 * it to the nearest render-object ancestor, which is kept in ancestor_ so that later moves,
 * removal and the parent-data walk refer to the same element. update and performRebuild write the
 * widget's current values into the object, and unmount takes it out of its render parent before
 * destroying it.
 */
#include "platform/ui/widgets/render_object_element.hpp"

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/parent_data_element.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

RenderObjectElement::RenderObjectElement() : Element(Kind::renderObject) {}

RenderObjectElement::~RenderObjectElement() = default;

const RenderObjectWidget& RenderObjectElement::roWidget() const {
  return static_cast<const RenderObjectWidget&>(widget());
}

RenderObjectElement* RenderObjectElement::findAncestorRenderObjectElement() const {
  for (Element* e = parent(); e; e = e->parent())
    if (e->isRenderObjectElement()) return static_cast<RenderObjectElement*>(e);
  return nullptr;
}

void RenderObjectElement::mount(Element* parent, int slot) {
  Element::mount(parent, slot);
  // An object given through adoptExternalRenderObject is kept; owned_ then stays empty, and
  // unmount does not destroy it.
  if (!renderObject_) {
    owned_ = roWidget().createRenderObject(*this);
    renderObject_ = owned_.get();
    if (!renderObject_) throw runtime::StateError(toStringShort() + " created no render object");
    // Read only when a problem is reported; the element outlives the object it owns.
    renderObject_->setDebugCreator([this] { return debugCreatorChain(); });
  }
  // Comes after creation because the ancestor's insert hook reads this element's renderObject().
  attachRenderObject(slot);
  // Names the base version on purpose: this class's override would call updateRenderObject on an
  // object that was just created.
  Element::performRebuild();
}

std::string RenderObjectElement::debugCreatorChain() const {
  constexpr int kMaxWidgets = 6;
  std::string chain;
  int count = 0;
  for (const Element* e = this; e; e = e->parent()) {
    if (!e->widgetPtr()) break;
    // With nine widgets in the chain, the six nearest are named and an ellipsis stands for the
    // rest.
    if (count == kMaxWidgets) {
      chain += " \u2190 \u22EF";
      break;
    }
    if (count > 0) chain += " \u2190 ";
    chain += e->widget().toStringShort();
    ++count;
  }
  return chain;
}

void RenderObjectElement::update(WidgetPtr newWidget) {
  // Runs first, so that roWidget() below is already the new widget.
  Element::update(std::move(newWidget));
  roWidget().updateRenderObject(*this, *renderObject_);
  Element::performRebuild();
}

void RenderObjectElement::performRebuild() {
  roWidget().updateRenderObject(*this, *renderObject_);
  Element::performRebuild();
}

void RenderObjectElement::unmount() {
  Element::unmount();
  if (renderObject_) {
    try {
      // The widget is still read after the base unmount, so it has to stay set until here.
      roWidget().didUnmountRenderObject(*renderObject_);
    } catch (...) {
      reportError(
          {std::current_exception(), "widgets library", "while unmounting " + toStringShort()});
    }
    // Must come before owned_.reset(), or the parent could keep a pointer to a destroyed object.
    if (RenderObject* p = renderObject_->parent()) p->removeChildFromElement(renderObject_);
  }
  owned_.reset();
  renderObject_ = nullptr;
}

void RenderObjectElement::attachRenderObject(int slot) {
  // The slot is set while ancestor_ is still null on a first mount or after a detach, so no move
  // is reported for a child not yet inserted.
  updateSlot(slot);
  ancestor_ = findAncestorRenderObjectElement();
  if (ancestor_) ancestor_->insertRenderObjectChild(*this, slot);
}

void RenderObjectElement::detachRenderObject() {
  if (ancestor_) {
    ancestor_->removeRenderObjectChild(*this, this->slot());
    // Once cleared, a second detach does nothing and slot changes are no longer passed on.
    ancestor_ = nullptr;
  }
}

void RenderObjectElement::updateSlot(int newSlot) {
  // Read before the base call overwrites it; the ancestor hears of a move only if the slot really
  // changed.
  int old = slot();
  Element::updateSlot(newSlot);
  if (ancestor_ && old != newSlot) ancestor_->moveRenderObjectChild(*this, old, newSlot);
}

void RenderObjectElement::applyParentData() {
  if (!renderObject_) return;
  // Goes from the nearest widget outwards and stops below ancestor_. If two widgets set the same
  // field, the outer one writes last and wins.
  for (Element* e = parent(); e && e != ancestor_; e = e->parent()) {
    if (e->isParentDataElement()) {
      auto* pd = static_cast<ParentDataElement*>(e);
      // Caught for each widget, so one that fails, such as a Positioned outside a Stack, is
      // reported and the others are still applied.
      try {
        pd->applyTo(*renderObject_);
      } catch (...) {
        reportError({std::current_exception(), "widgets library",
                     "while applying parent data of " + pd->toStringShort()});
      }
    }
  }
}

// The default refuses children; elements that can hold them override this.
void RenderObjectElement::insertRenderObjectChild(RenderObjectElement& child, int) {
  throw runtime::StateError(toStringShort() + " cannot have a render object child (" +
                            child.toStringShort() + ")");
}

void RenderObjectElement::moveRenderObjectChild(RenderObjectElement&, int, int) {}

void RenderObjectElement::removeRenderObjectChild(RenderObjectElement&, int) {}

std::shared_ptr<Element> LeafRenderObjectWidget::createElement() const {
  return std::make_shared<LeafRenderObjectElement>();
}

}  // namespace ui
