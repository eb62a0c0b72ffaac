/*
 * Elements are the lasting tree between widgets and render objects. updateChild decides whether a
 * child is kept, updated or replaced, and inflateWidget creates and mounts new ones or retakes one
 * by global key. Removed children go to the BuildOwner's inactive list, from which they are either
 * activated under another parent or unmounted for good. The lifecycle guards this path:
 * markNeedsBuild and rebuild do nothing unless the element is active.
 */
#include "platform/ui/widgets/element.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/build_owner.hpp"
#include "platform/ui/widgets/error_widget.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/inherited_element.hpp"

namespace ui {

namespace {
const GlobalKeyBase* asGlobalKey(const KeyPtr& key) {
  // A null key is fine here: dynamic_cast of a null pointer gives null.
  return dynamic_cast<const GlobalKeyBase*>(key.get());
}
}  // namespace

// Call this from a catch block, as it reads the current exception. If the custom builder is empty,
// returns null or throws, the default error widget is used, so a failing error builder does not
// cause a second failure.
WidgetPtr reportBuildError(const std::string& context) {
  ErrorDetails details{std::current_exception(), "widgets library", context};
  reportError(details);
  try {
    if (ErrorWidget::builder) {
      if (auto w = ErrorWidget::builder(details)) return w;
    }
  } catch (...) {
  }
  return ErrorWidget::withDetails(details);
}

Element::Element() = default;

// The dirty list and the global key refer to elements by raw pointer, so both are cleared here
// even for an element that was not unmounted. The widget can be null if none was set.
Element::~Element() {
  if (owner_) owner_->forgetDirty(this);
  if (widget_) {
    if (auto* gk = asGlobalKey(widget_->key())) gk->unregisterElement(this);
  }
}

void Element::visitChildren(const std::function<void(Element&)>&) const {}

void Element::visitAncestorElements(const std::function<bool(Element&)>& visitor) const {
  for (Element* e = parent_; e; e = e->parent_)
    if (!visitor(*e)) return;
}

// Descends from this element to the nearest one with a render object of its own, so a component
// answers with what it built. Null if the chain ends first.
RenderObject* Element::findRenderObject() const {
  const Element* e = this;
  while (e) {
    if (auto* r = e->ownRenderObject()) return r;
    e = e->renderObjectAttachingChild();
  }
  return nullptr;
}

Size Element::size() const {
  auto* box = asBox(findRenderObject());
  return box ? box->size() : Size{};
}

InheritedElement* Element::inheritedElementOfType(std::type_index type) const {
  if (!inherited_) return nullptr;
  auto it = inherited_->find(type);
  return it == inherited_->end() ? nullptr : it->second;
}

const Widget& Element::dependOnInheritedElement(InheritedElement& ancestor) {
  // The link is stored on both sides: the ancestor can reach its dependents, and this element can
  // remove itself when it is deactivated.
  dependencies_.insert(&ancestor);
  ancestor.addDependent(this);
  return ancestor.widget();
}

const Widget& Element::inheritedWidgetOf(const InheritedElement& e) { return e.widget(); }

void Element::updateInheritance() { inherited_ = parent_ ? parent_->inherited_ : nullptr; }

void Element::updateDepth(int parentDepth) {
  int expected = parentDepth + 1;
  // Depth just grows. An element at depth 5 moved under a parent at 7 becomes 8 and its children
  // at least 9; moved under a parent at 2 it stays at 5. Children remain deeper than their
  // parents, which is what the build order relies on, and a subtree already deep enough needs no
  // walk.
  if (depth_ < expected) {
    depth_ = expected;
    visitChildren([&](Element& c) { c.updateDepth(expected); });
  }
}

// The widget must be set beforehand, since its key is read here. Depth starts at 1 for a root,
// which also has to get its owner elsewhere because there is no parent to take it from.
void Element::mount(Element* parent, int slot) {
  parent_ = parent;
  slot_ = slot;
  lifecycle_ = ElementLifecycle::active;
  depth_ = parent ? parent->depth_ + 1 : 1;
  if (parent) owner_ = parent->owner_;
  if (auto* gk = asGlobalKey(widget_->key())) gk->registerElement(this);
  updateInheritance();
}

void Element::update(WidgetPtr newWidget) { widget_ = std::move(newWidget); }

void Element::markNeedsBuild() {
  if (lifecycle_ != ElementLifecycle::active) return;
  // Dirty but not queued can happen, so the element is queued now; if it is already queued,
  // nothing is left to do.
  if (dirty_) {
    if (!inDirtyList_ && owner_) owner_->scheduleBuildFor(this);
    return;
  }
  // An element rebuilt earlier in the current pass is clean but still listed; scheduling it again
  // asks the owner to sort and revisit it.
  dirty_ = true;
  if (owner_) owner_->scheduleBuildFor(this);
}

void Element::rebuild(bool force) {
  // Makes leftover entries in the dirty list harmless: those already rebuilt through their parent,
  // or deactivated since, are skipped.
  if (lifecycle_ != ElementLifecycle::active || (!dirty_ && !force)) return;
  performRebuild();
}

// Overrides need to call this, or the element stays dirty.
void Element::performRebuild() { dirty_ = false; }

void Element::didChangeDependencies() { markNeedsBuild(); }

// Passes the slot down the chain of single children, so it reaches the element that places a
// render object.
void Element::updateSlotForChild(Element& child, int slot) {
  Element* e = &child;
  while (e) {
    e->updateSlot(slot);
    e = e->renderObjectAttachingChild();
  }
}

void Element::attachRenderObject(int slot) {
  visitChildren([slot](Element& c) { c.attachRenderObject(slot); });
  slot_ = slot;
}

void Element::detachRenderObject() {
  visitChildren([](Element& c) { c.detachRenderObject(); });
}

// No widget removes the child, the same widget object or a compatible one keeps it, and an
// incompatible one replaces it. The caller must store the result, which may be a different element
// or null.
std::shared_ptr<Element> Element::updateChild(std::shared_ptr<Element> child, WidgetPtr newWidget,
                                              int newSlot) {
  if (!newWidget) {
    if (child) deactivateChild(child);
    return nullptr;
  }
  if (child) {
    // The very same widget object means nothing changed, so the subtree is not rebuilt; at most
    // its slot moves.
    if (child->widget_ == newWidget) {
      if (child->slot_ != newSlot) updateSlotForChild(*child, newSlot);
      return child;
    }
    if (Widget::canUpdate(*child->widget_, *newWidget)) {
      if (child->slot_ != newSlot) updateSlotForChild(*child, newSlot);
      child->update(std::move(newWidget));
      return child;
    }
    deactivateChild(child);
  }
  return inflateWidget(std::move(newWidget), newSlot);
}

std::shared_ptr<Element> Element::retakeInactiveElement(const KeyPtr& key,
                                                        const Widget& newWidget) {
  auto* gk = asGlobalKey(key);
  if (!gk) return nullptr;
  Element* existing = gk->currentElement();
  if (!existing || !Widget::canUpdate(existing->widget(), newWidget)) return nullptr;
  // Guard against a key that is an ancestor of this element: it cannot move inside itself.
  for (Element* e = this; e; e = e->parent_)
    if (e == existing) return nullptr;
  // The element is still attached elsewhere, so it is pulled out of its old parent first. The
  // local shared pointer keeps it alive while forgetChild drops the parent's reference, and
  // deactivateChild puts it on the list that takeInactive reads.
  if (Element* oldParent = existing->parent_) {
    std::shared_ptr<Element> keep = existing->shared_from_this();
    oldParent->forgetChild(*existing);
    oldParent->deactivateChild(keep);
  }
  return owner_ ? owner_->takeInactive(existing) : nullptr;
}

std::shared_ptr<Element> Element::inflateWidget(WidgetPtr newWidget, int slot) {
  if (asGlobalKey(newWidget->key())) {
    if (auto retaken = retakeInactiveElement(newWidget->key(), *newWidget)) {
      // Activation comes before the update, because an inactive element ignores rebuild requests.
      retaken->activateWithParent(this, slot);
      return updateChild(retaken, std::move(newWidget), slot);
    }
  }
  auto element = newWidget->createElement();
  element->setWidget(std::move(newWidget));
  try {
    element->mount(this, slot);
  } catch (...) {
    // Leave nothing half-mounted behind: the partial subtree is discarded at the end of the frame.
    try {
      // An error while detaching is swallowed so that the rethrow below reports the original mount
      // failure.
      element->detachRenderObject();
    } catch (...) {
    }
    if (owner_) owner_->addInactive(element);
    throw;
  }
  return element;
}

// Detaches without destroying: the subtree keeps its state on the owner's list until the end of
// the frame, so a global key can still claim it.
void Element::deactivateChild(const std::shared_ptr<Element>& child) {
  child->parent_ = nullptr;
  child->detachRenderObject();
  if (owner_) owner_->addInactive(child);
}

// Owner and depth are set before activation, since activating may queue builds that are sorted by
// depth. Render objects are attached last, once the subtree is active.
void Element::activateWithParent(Element* parent, int slot) {
  parent_ = parent;
  owner_ = parent->owner_;
  updateDepth(parent->depth_);
  activateRecursively();
  attachRenderObject(slot);
}

// Parents go first, because each child copies its inherited lookup from its parent.
void Element::activateRecursively() {
  activate();
  visitChildren([](Element& c) { c.activateRecursively(); });
}

void Element::deactivateRecursively() {
  deactivate();
  visitChildren([](Element& c) { c.deactivateRecursively(); });
}

// Children are unmounted before their parent, the reverse of mounting.
void Element::unmountRecursively() {
  visitChildren([](Element& c) { c.unmountRecursively(); });
  unmount();
}

void Element::activate() {
  // Read before the set is cleared. An element that depended on inherited widgets has to build
  // again, as its new position may offer different ones.
  bool hadDependencies = !dependencies_.empty() || hadUnsatisfiedDependencies_;
  lifecycle_ = ElementLifecycle::active;
  dependencies_.clear();
  updateInheritance();
  // Builds requested before deactivation are still pending, so the element rejoins the queue.
  if (dirty_ && owner_) owner_->scheduleBuildFor(this);
  if (hadDependencies) didChangeDependencies();
}

void Element::deactivate() {
  // Unregisters from the ancestors but leaves the set filled, which is how activate knows there
  // were dependencies.
  for (auto* d : dependencies_) d->removeDependent(this);
  inherited_.reset();
  lifecycle_ = ElementLifecycle::inactive;
}

void Element::unmount() {
  if (auto* gk = asGlobalKey(widget_->key())) gk->unregisterElement(this);
  if (owner_) owner_->forgetDirty(this);
  for (auto* d : dependencies_) d->removeDependent(this);
  dependencies_.clear();
  lifecycle_ = ElementLifecycle::defunct;
}

// Reconciles a child list in one pass over each end and a key lookup for the middle. With keyed
// children of one type, old A B C D and new A C X D: A matches at the head and D at the tail, B
// and C go into the map, C is reused, X is inflated, D is updated at slot 3, and B is deactivated
// at the end.
std::vector<std::shared_ptr<Element>> Element::updateChildren(
    const std::vector<std::shared_ptr<Element>>& oldChildren, const WidgetList& newWidgets,
    const std::set<Element*>* forgotten) {
  // Forgotten children have been moved to another parent, so they count as absent and must be
  // neither updated nor deactivated here.
  auto replaceIfForgotten = [&](const std::shared_ptr<Element>& e) -> std::shared_ptr<Element> {
    if (forgotten && e && forgotten->count(e.get())) return nullptr;
    return e;
  };
  // Signed indices, because the bottoms are -1 for empty lists.
  long newTop = 0, oldTop = 0;
  long newBottom = static_cast<long>(newWidgets.size()) - 1;
  long oldBottom = static_cast<long>(oldChildren.size()) - 1;
  std::vector<std::shared_ptr<Element>> result(newWidgets.size());
  auto at = [](auto& v, long i) -> auto& { return v[static_cast<std::size_t>(i)]; };

  // Matching heads.
  while (oldTop <= oldBottom && newTop <= newBottom) {
    auto oldChild = replaceIfForgotten(at(oldChildren, oldTop));
    const WidgetPtr& w = at(newWidgets, newTop);
    if (!oldChild || !w || !Widget::canUpdate(oldChild->widget(), *w)) break;
    at(result, newTop) = updateChild(oldChild, w, static_cast<int>(newTop));
    ++newTop;
    ++oldTop;
  }
  // Matching tails (updated at the end).
  while (oldTop <= oldBottom && newTop <= newBottom) {
    auto oldChild = replaceIfForgotten(at(oldChildren, oldBottom));
    const WidgetPtr& w = at(newWidgets, newBottom);
    if (!oldChild || !w || !Widget::canUpdate(oldChild->widget(), *w)) break;
    // Tails are just counted for now, so that children are updated in ascending slot order.
    --oldBottom;
    --newBottom;
  }
  // The middle: keyed old children can be reused anywhere; the rest go.
  bool haveOld = oldTop <= oldBottom;
  std::unordered_map<KeyPtr, std::shared_ptr<Element>, KeyPtrHash, KeyPtrEqual> keyed;
  if (haveOld) {
    while (oldTop <= oldBottom) {
      auto oldChild = replaceIfForgotten(at(oldChildren, oldTop));
      if (oldChild) {
        if (oldChild->widget().key()) {
          keyed[oldChild->widget().key()] = oldChild;
        } else {
          // Without a key there is nothing to match it by, so it is removed at once.
          deactivateChild(oldChild);
        }
      }
      ++oldTop;
    }
  }
  while (newTop <= newBottom) {
    std::shared_ptr<Element> oldChild;
    const WidgetPtr& w = at(newWidgets, newTop);
    if (haveOld && w && w->key()) {
      auto it = keyed.find(w->key());
      if (it != keyed.end()) {
        // An equal key is not enough if the widget cannot update the element; the old one then
        // stays in the map and is deactivated below.
        if (Widget::canUpdate(it->second->widget(), *w)) {
          oldChild = it->second;
          keyed.erase(it);
        }
      }
    }
    // Slots are positions in newWidgets, holes included: a widget, null and a widget give slots 0
    // and 2, though the result holds two elements.
    at(result, newTop) = updateChild(oldChild, w, static_cast<int>(newTop));
    ++newTop;
  }
  // Moves the bottoms back to the ends, so the loop below covers the tails matched earlier.
  newBottom = static_cast<long>(newWidgets.size()) - 1;
  oldBottom = static_cast<long>(oldChildren.size()) - 1;
  while (oldTop <= oldBottom && newTop <= newBottom) {
    auto oldChild = at(oldChildren, oldTop);
    at(result, newTop) = updateChild(oldChild, at(newWidgets, newTop), static_cast<int>(newTop));
    ++newTop;
    ++oldTop;
  }
  // Keyed children no new widget claimed are removed after the new ones are in place.
  for (auto& [key, e] : keyed) {
    if (!forgotten || !forgotten->count(e.get())) deactivateChild(e);
  }
  // A null widget leaves no element; drop those holes.
  result.erase(std::remove(result.begin(), result.end(), nullptr), result.end());
  return result;
}

}  // namespace ui
