/*
 * Turns a list of child widgets into child elements and hands their render objects to this
 * element's render object as one ordered list. While mount and update build the elements, syncing_
 * makes the insert and move hooks do nothing, and syncRenderChildren then sets the whole list
 * once. Outside such a pass, a descendant that attaches or leaves changes single entries of
 * bySlot_ through those hooks.
 */
#include "platform/ui/widgets/multi_child_render_object_element.hpp"

#include <algorithm>

#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

std::shared_ptr<Element> MultiChildRenderObjectWidget::createElement() const {
  return std::make_shared<MultiChildRenderObjectElement>();
}

void MultiChildRenderObjectElement::mount(Element* parent, int slot) {
  // The base call creates the render object that syncRenderChildren needs below.
  RenderObjectElement::mount(parent, slot);
  const auto& widgets = static_cast<const MultiChildRenderObjectWidget&>(widget()).childWidgets();
  syncing_ = true;
  std::vector<std::shared_ptr<Element>> children;
  children.reserve(widgets.size());
  try {
    int i = 0;
    for (const auto& w : widgets) {
      // A null widget uses up no slot: {A, null, B} gives A slot 0 and B slot 1.
      if (!w) continue;
      children.push_back(inflateWidget(w, i++));
    }
  } catch (...) {
    // Children inflated before the throw are kept and synced, so the element list and the render
    // list agree when the error goes on.
    children_ = std::move(children);
    syncing_ = false;
    syncRenderChildren();
    throw;
  }
  children_ = std::move(children);
  syncing_ = false;
  syncRenderChildren();
}

void MultiChildRenderObjectElement::update(WidgetPtr newWidget) {
  RenderObjectElement::update(std::move(newWidget));
  const auto& widgets = static_cast<const MultiChildRenderObjectWidget&>(widget()).childWidgets();
  syncing_ = true;
  try {
    // Nulls are dropped first, so slots are counted as in mount.
    WidgetList nonNull;
    nonNull.reserve(widgets.size());
    for (const auto& w : widgets)
      if (w) nonNull.push_back(w);
    children_ = updateChildren(children_, nonNull, &forgotten_);
  } catch (...) {
    syncing_ = false;
    forgotten_.clear();
    syncRenderChildren();
    throw;
  }
  forgotten_.clear();
  syncing_ = false;
  syncRenderChildren();
}

void MultiChildRenderObjectElement::visitChildren(
    const std::function<void(Element&)>& visitor) const {
  // A child forgotten during an update is still in children_ until the pass ends, so it is
  // filtered out here.
  for (const auto& c : children_)
    if (!forgotten_.count(c.get())) visitor(*c);
}

void MultiChildRenderObjectElement::forgetChild(Element& child) {
  // During a pass the child is only marked, because updateChildren is working from children_ and
  // reads the marks through the pointer it was given.
  forgotten_.insert(&child);
  // Outside an update the element is dropped at once.
  if (!syncing_) {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [&](const auto& c) { return c.get() == &child; }),
                    children_.end());
    forgotten_.erase(&child);
  }
}

void MultiChildRenderObjectElement::syncRenderChildren() {
  bySlot_.clear();
  bySlot_.reserve(children_.size());
  std::vector<RenderObject*> list;
  list.reserve(children_.size());
  for (const auto& c : children_) {
    if (forgotten_.count(c.get())) continue;
    // Elements without a render object of their own are passed through, down to the first that has
    // one.
    Element* e = c.get();
    while (e && !e->ownRenderObject()) e = e->renderObjectAttachingChild();
    auto* ro = e && e->isRenderObjectElement() ? static_cast<RenderObjectElement*>(e) : nullptr;
    // A child without a render object still takes an entry: children giving a, none, b make
    // bySlot_ {a, null, b} and list {a, b}.
    bySlot_.push_back(ro);
    if (ro) list.push_back(&ro->renderObject());
  }
  renderObject().setChildrenFromElements(list);
  // This waits until the list is set, because parent data such as Positioned's also marks the
  // render object's parent for layout.
  for (auto* ro : bySlot_)
    if (ro) ro->applyParentData();
}

void MultiChildRenderObjectElement::insertRenderObjectChild(RenderObjectElement& child, int slot) {
  if (syncing_) return;  // the whole list is set when the update ends
  // Checked before the cast, which would turn -1 into a huge index.
  if (slot < 0) return;
  auto index = static_cast<std::size_t>(slot);
  // Gaps are filled with null: slot 2 on a list of one entry grows it to three.
  if (bySlot_.size() <= index) bySlot_.resize(index + 1, nullptr);
  bySlot_[index] = &child;
  std::vector<RenderObject*> list;
  for (auto* ro : bySlot_)
    if (ro) list.push_back(&ro->renderObject());
  renderObject().setChildrenFromElements(list);
  child.applyParentData();
}

void MultiChildRenderObjectElement::moveRenderObjectChild(RenderObjectElement&, int, int) {
  // The order is read again from children_; the slots passed in are not used.
  if (!syncing_) syncRenderChildren();
}

void MultiChildRenderObjectElement::removeRenderObjectChild(RenderObjectElement& child, int) {
  // The entry is set to null, not erased, so the other children keep their indexes. Unlike insert
  // and move, removal also takes effect during a pass.
  for (auto& ro : bySlot_)
    if (ro == &child) ro = nullptr;
  renderObject().removeChildFromElement(&child.renderObject());
}

}  // namespace ui
