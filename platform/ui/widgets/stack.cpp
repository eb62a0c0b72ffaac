/*
 * Passes the stack widgets' settings to their render objects, and writes the edges and size of a
 * Positioned into its child's parent data. Each update hands over the same settings as creation,
 * so an existing render object follows the new widget.
 */
#include "platform/ui/widgets/stack.hpp"

#include "platform/runtime/errors.hpp"

namespace ui {

std::unique_ptr<RenderObject> Stack::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderStack>(alignment, fit, clipBehavior);
}
void Stack::updateRenderObject(BuildContext&, RenderObject& r) const {
  static_cast<RenderStack&>(r).set(alignment, fit, clipBehavior);
}

std::unique_ptr<RenderObject> IndexedStack::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIndexedStack>(alignment, sizing, Clip::hardEdge, index);
}
void IndexedStack::updateRenderObject(BuildContext&, RenderObject& r) const {
  auto& s = static_cast<RenderIndexedStack&>(r);
  // The clip is fixed here as in createRenderObject; the index goes through a setter of its own.
  s.set(alignment, sizing, Clip::hardEdge);
  s.setIndex(index);
}

std::shared_ptr<const Positioned> Positioned::fill(WidgetPtr child, double l, double t, double r,
                                                   double b) {
  return make<Positioned>(
      {.left = l, .top = t, .right = r, .bottom = b, .child = std::move(child)});
}

void Positioned::applyParentData(RenderObject& ro) const {
  // Gives null both for missing parent data and for the wrong kind.
  // RenderObjectElement::applyParentData catches the error and reports it.
  auto* d = dynamic_cast<StackParentData*>(ro.parentData());
  if (!d)
    throw runtime::StateError(
        "Incorrect use of ParentDataWidget: Positioned must be a child of a Stack");
  bool changed = d->left != left || d->top != top || d->right != right || d->bottom != bottom ||
                 d->width != width || d->height != height;
  // The same values are often written again, as each sync of the children applies them, so an
  // unchanged set asks for no layout. Unset and 0 differ: left going from unset to 0 is a change.
  if (!changed) return;
  d->left = left;
  d->top = top;
  d->right = right;
  d->bottom = bottom;
  d->width = width;
  d->height = height;
  // The parent is marked because the data is meant for its layout; there may be no parent.
  if (auto* p = ro.parent()) p->markNeedsLayout();
}

}  // namespace ui
