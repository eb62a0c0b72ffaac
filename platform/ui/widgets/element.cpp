#include "platform/ui/widgets/element.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/runtime/errors.hpp"
#include "platform/ui/foundation/error_reporting.hpp"
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/build_owner.hpp"
#include "platform/ui/widgets/error_widget.hpp"
#include "platform/ui/widgets/global_key.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/parent_data_widget.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

namespace {
const GlobalKeyBase* asGlobalKey(const KeyPtr& key) {
  return dynamic_cast<const GlobalKeyBase*>(key.get());
}
}  // namespace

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

// ---- BuildOwner ----

BuildOwner::~BuildOwner() = default;

void BuildOwner::scheduleBuildFor(Element* element) {
  if (element->inDirtyList) {
    needsResort_ = true;
    return;
  }
  if (!inBuildScope_ && dirty_.empty() && onBuildScheduled_) onBuildScheduled_();
  dirty_.push_back(element);
  element->inDirtyList = true;
}

void BuildOwner::forgetDirty(Element* element) {
  if (!element->inDirtyList) return;
  dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), element), dirty_.end());
  element->inDirtyList = false;
}

void BuildOwner::buildScope(Element* context, const std::function<void()>& callback) {
  if (!callback && dirty_.empty()) return;
  bool outer = !inBuildScope_;
  inBuildScope_ = true;
  try {
    if (callback) callback();
  } catch (...) {
    reportError({std::current_exception(), "widgets library", "while rebuilding dirty elements"});
  }
  auto byDepth = [](Element* a, Element* b) {
    if (a->depth() != b->depth()) return a->depth() < b->depth();
    return a->dirty() && !b->dirty();
  };
  std::sort(dirty_.begin(), dirty_.end(), byDepth);
  needsResort_ = false;
  std::size_t count = dirty_.size();
  std::size_t index = 0;
  while (index < count) {
    Element* e = dirty_[index];
    try {
      e->rebuild();
    } catch (...) {
      reportError(
          {std::current_exception(), "widgets library", "while rebuilding " + e->toStringShort()});
    }
    ++index;
    if (count < dirty_.size() || needsResort_) {
      std::sort(dirty_.begin() + static_cast<std::ptrdiff_t>(0), dirty_.end(), byDepth);
      needsResort_ = false;
      count = dirty_.size();
      while (index > 0 && dirty_[index - 1]->dirty()) --index;
    }
  }
  (void)context;
  if (outer) {
    for (Element* e : dirty_) e->inDirtyList = false;
    dirty_.clear();
    inBuildScope_ = false;
  }
}

void BuildOwner::addInactive(std::shared_ptr<Element> element) {
  if (element->isActive()) element->deactivateRecursively();
  inactive_.push_back(std::move(element));
}

std::shared_ptr<Element> BuildOwner::takeInactive(Element* element) {
  auto it = std::find_if(inactive_.begin(), inactive_.end(),
                         [&](const auto& p) { return p.get() == element; });
  if (it == inactive_.end()) return nullptr;
  auto p = *it;
  inactive_.erase(it);
  return p;
}

void BuildOwner::finalizeTree() {
  while (!inactive_.empty()) {
    auto list = std::move(inactive_);
    inactive_.clear();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->depth() > b->depth(); });
    for (auto& e : list) {
      try {
        e->unmountRecursively();
      } catch (...) {
        reportError(
            {std::current_exception(), "widgets library", "while finalizing the widget tree"});
      }
    }
  }
}

// ---- Element ----

Element::Element() = default;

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

RenderObject* Element::findRenderObject() const {
  const Element* e = this;
  while (e) {
    if (auto* r = e->ownRenderObject()) return r;
    e = e->renderObjectAttachingChild();
  }
  return nullptr;
}

Size Element::size() const {
  auto* box = dynamic_cast<RenderBox*>(findRenderObject());
  return box ? box->size() : Size{};
}

InheritedElement* Element::inheritedElementOfType(std::type_index type) const {
  if (!inherited_) return nullptr;
  auto it = inherited_->find(type);
  return it == inherited_->end() ? nullptr : it->second;
}

const Widget& Element::dependOnInheritedElement(InheritedElement& ancestor) {
  dependencies_.insert(&ancestor);
  ancestor.addDependent(this);
  return ancestor.widget();
}

const Widget& Element::inheritedWidgetOf(const InheritedElement& e) { return e.widget(); }

void Element::updateInheritance() { inherited_ = parent_ ? parent_->inherited_ : nullptr; }

void Element::updateDepth(int parentDepth) {
  int expected = parentDepth + 1;
  if (depth_ < expected) {
    depth_ = expected;
    visitChildren([&](Element& c) { c.updateDepth(expected); });
  }
}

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
  if (dirty_) {
    if (!inDirtyList && owner_) owner_->scheduleBuildFor(this);
    return;
  }
  dirty_ = true;
  if (owner_) owner_->scheduleBuildFor(this);
}

void Element::rebuild(bool force) {
  if (lifecycle_ != ElementLifecycle::active || (!dirty_ && !force)) return;
  performRebuild();
}

void Element::performRebuild() { dirty_ = false; }

void Element::didChangeDependencies() { markNeedsBuild(); }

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

std::shared_ptr<Element> Element::updateChild(std::shared_ptr<Element> child, WidgetPtr newWidget,
                                              int newSlot) {
  if (!newWidget) {
    if (child) deactivateChild(child);
    return nullptr;
  }
  if (child) {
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
      element->detachRenderObject();
    } catch (...) {
    }
    if (owner_) owner_->addInactive(element);
    throw;
  }
  return element;
}

void Element::deactivateChild(const std::shared_ptr<Element>& child) {
  child->parent_ = nullptr;
  child->detachRenderObject();
  if (owner_) owner_->addInactive(child);
}

void Element::activateWithParent(Element* parent, int slot) {
  parent_ = parent;
  owner_ = parent->owner_;
  updateDepth(parent->depth_);
  activateRecursively();
  attachRenderObject(slot);
}

void Element::activateRecursively() {
  activate();
  visitChildren([](Element& c) { c.activateRecursively(); });
}

void Element::deactivateRecursively() {
  deactivate();
  visitChildren([](Element& c) { c.deactivateRecursively(); });
}

void Element::unmountRecursively() {
  visitChildren([](Element& c) { c.unmountRecursively(); });
  unmount();
}

void Element::activate() {
  bool hadDependencies = !dependencies_.empty() || hadUnsatisfiedDependencies_;
  lifecycle_ = ElementLifecycle::active;
  dependencies_.clear();
  updateInheritance();
  if (dirty_ && owner_) owner_->scheduleBuildFor(this);
  if (hadDependencies) didChangeDependencies();
}

void Element::deactivate() {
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

std::vector<std::shared_ptr<Element>> Element::updateChildren(
    const std::vector<std::shared_ptr<Element>>& oldChildren, const WidgetList& newWidgets,
    const std::set<Element*>* forgotten) {
  auto replaceIfForgotten = [&](const std::shared_ptr<Element>& e) -> std::shared_ptr<Element> {
    if (forgotten && e && forgotten->count(e.get())) return nullptr;
    return e;
  };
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
        if (Widget::canUpdate(it->second->widget(), *w)) {
          oldChild = it->second;
          keyed.erase(it);
        }
      }
    }
    at(result, newTop) = updateChild(oldChild, w, static_cast<int>(newTop));
    ++newTop;
  }
  newBottom = static_cast<long>(newWidgets.size()) - 1;
  oldBottom = static_cast<long>(oldChildren.size()) - 1;
  while (oldTop <= oldBottom && newTop <= newBottom) {
    auto oldChild = at(oldChildren, oldTop);
    at(result, newTop) = updateChild(oldChild, at(newWidgets, newTop), static_cast<int>(newTop));
    ++newTop;
    ++oldTop;
  }
  for (auto& [key, e] : keyed) {
    if (!forgotten || !forgotten->count(e.get())) deactivateChild(e);
  }
  // A null widget leaves no element; drop those holes.
  result.erase(std::remove(result.begin(), result.end(), nullptr), result.end());
  return result;
}

// ---- ComponentElement ----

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
  Element::performRebuild();
  try {
    child_ = updateChild(child_, built, slot());
  } catch (...) {
    built = reportBuildError("building " + toStringShort());
    child_ = updateChild(nullptr, built, slot());
  }
}

void ComponentElement::visitChildren(const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

void ComponentElement::forgetChild(Element& child) {
  if (child_.get() == &child) child_.reset();
}

// ---- Stateless ----

std::shared_ptr<Element> StatelessWidget::createElement() const {
  return std::make_shared<StatelessElement>();
}

WidgetPtr StatelessElement::build() {
  return static_cast<const StatelessWidget&>(widget()).build(*this);
}

void StatelessElement::update(WidgetPtr newWidget) {
  ComponentElement::update(std::move(newWidget));
  rebuild(true);
}

// ---- Stateful ----

BuildContext& StateBase::context() const {
  if (!element_)
    throw runtime::StateError(
        "This widget has been unmounted, so the State no longer has a context");
  return *element_;
}

void StateBase::setState(const std::function<void()>& fn) {
  if (!element_) throw runtime::StateError("setState() called after dispose()");
  if (fn) fn();
  element_->markNeedsBuild();
}

const StatefulWidget& StateBase::widgetBase() const {
  if (!element_) throw runtime::StateError("The State has no widget after dispose()");
  return static_cast<const StatefulWidget&>(element_->widget());
}

std::shared_ptr<Element> StatefulWidget::createElement() const {
  return std::make_shared<StatefulElement>(createState());
}

StatefulElement::StatefulElement(std::unique_ptr<StateBase> state) : state_(std::move(state)) {
  if (!state_) throw runtime::StateError("createState() returned no state");
}

StatefulElement::~StatefulElement() = default;

void StatefulElement::firstBuild() {
  state_->element_ = this;
  *state_->alive_ = true;
  state_->initState();
  state_->didChangeDependencies();
  ComponentElement::firstBuild();
}

WidgetPtr StatefulElement::build() { return state_->build(*this); }

void StatefulElement::update(WidgetPtr newWidget) {
  WidgetPtr old = widgetPtr();
  ComponentElement::update(std::move(newWidget));
  try {
    state_->didUpdateWidgetBase(static_cast<const StatefulWidget&>(*old));
  } catch (...) {
    reportError(
        {std::current_exception(), "widgets library", "in didUpdateWidget of " + toStringShort()});
  }
  rebuild(true);
}

void StatefulElement::activate() {
  ComponentElement::activate();
  state_->activate();
  markNeedsBuild();
}

void StatefulElement::deactivate() {
  try {
    state_->deactivate();
  } catch (...) {
    reportError(
        {std::current_exception(), "widgets library", "in deactivate of " + toStringShort()});
  }
  ComponentElement::deactivate();
}

void StatefulElement::unmount() {
  ComponentElement::unmount();
  try {
    state_->dispose();
  } catch (...) {
    reportError({std::current_exception(), "widgets library", "in dispose of " + toStringShort()});
  }
  state_->element_ = nullptr;
  *state_->alive_ = false;
}

void StatefulElement::didChangeDependencies() {
  ComponentElement::didChangeDependencies();
  didChangeDependenciesPending_ = true;
}

void StatefulElement::performRebuild() {
  if (didChangeDependenciesPending_) {
    didChangeDependenciesPending_ = false;
    state_->didChangeDependencies();
  }
  ComponentElement::performRebuild();
}

// ---- Proxy / Inherited / ParentData ----

WidgetPtr ProxyElement::build() { return static_cast<const ProxyWidget&>(widget()).childWidget(); }

void ProxyElement::update(WidgetPtr newWidget) {
  WidgetPtr old = widgetPtr();
  ComponentElement::update(std::move(newWidget));
  updated(static_cast<const ProxyWidget&>(*old));
  rebuild(true);
}

std::shared_ptr<Element> InheritedWidget::createElement() const {
  return std::make_shared<InheritedElement>();
}

void InheritedElement::updateInheritance() {
  auto map = std::make_shared<InheritedMap>(parent() && parent()->inherited_ ? *parent()->inherited_
                                                                             : InheritedMap{});
  const Widget& w = widget();
  (*map)[std::type_index(typeid(w))] = this;
  inherited_ = std::move(map);
}

void InheritedElement::updated(const ProxyWidget& oldWidget) {
  if (static_cast<const InheritedWidget&>(widget()).updateShouldNotify(
          static_cast<const InheritedWidget&>(oldWidget)))
    notifyClients(oldWidget);
}

void InheritedElement::notifyClients(const ProxyWidget&) {
  auto dependents = dependents_;
  for (Element* d : dependents) {
    if (dependents_.count(d)) d->didChangeDependencies();
  }
}

void InheritedElement::unmount() {
  // Dependents that are still around must not point here any more.
  for (Element* d : dependents_) d->dependencies_.erase(this);
  dependents_.clear();
  ProxyElement::unmount();
}

std::shared_ptr<Element> ParentDataWidget::createElement() const {
  return std::make_shared<ParentDataElement>();
}

void ParentDataElement::applyTo(RenderObject& ro) const {
  static_cast<const ParentDataWidget&>(widget()).applyParentData(ro);
}

void ParentDataElement::notifyClients(const ProxyWidget&) {
  // Find the render objects this widget sets data on: the nearest render-object descendants.
  std::function<void(Element&)> apply = [&](Element& e) {
    if (auto* ro = dynamic_cast<RenderObjectElement*>(&e)) {
      ro->applyParentData();
      return;
    }
    e.visitChildren(apply);
  };
  visitChildren(apply);
}

// ---- RenderObjectElement ----

RenderObjectElement::~RenderObjectElement() = default;

RenderObjectElement* RenderObjectElement::findAncestorRenderObjectElement() const {
  for (Element* e = parent(); e; e = e->parent())
    if (auto* r = dynamic_cast<RenderObjectElement*>(e)) return r;
  return nullptr;
}

void RenderObjectElement::mount(Element* parent, int slot) {
  Element::mount(parent, slot);
  if (!renderObject_) {
    owned_ = roWidget().createRenderObject(*this);
    renderObject_ = owned_.get();
    if (!renderObject_) throw runtime::StateError(toStringShort() + " created no render object");
  }
  attachRenderObject(slot);
  Element::performRebuild();
}

void RenderObjectElement::update(WidgetPtr newWidget) {
  Element::update(std::move(newWidget));
  roWidget().updateRenderObject(*this, *renderObject_);
  Element::performRebuild();
}

void RenderObjectElement::performRebuild() {
  roWidget().updateRenderObject(*this, *renderObject_);
  Element::performRebuild();
}

void RenderObjectElement::unmount() {
  WidgetPtr w = widgetPtr();
  Element::unmount();
  if (renderObject_) {
    try {
      static_cast<const RenderObjectWidget&>(*w).didUnmountRenderObject(*renderObject_);
    } catch (...) {
      reportError(
          {std::current_exception(), "widgets library", "while unmounting " + toStringShort()});
    }
    if (RenderObject* p = renderObject_->parent()) p->removeChildFromElement(renderObject_);
  }
  owned_.reset();
  renderObject_ = nullptr;
}

void RenderObjectElement::attachRenderObject(int slot) {
  updateSlot(slot);
  ancestor_ = findAncestorRenderObjectElement();
  if (ancestor_) ancestor_->insertRenderObjectChild(*this, slot);
}

void RenderObjectElement::detachRenderObject() {
  if (ancestor_) {
    ancestor_->removeRenderObjectChild(*this, this->slot());
    ancestor_ = nullptr;
  }
}

void RenderObjectElement::updateSlot(int newSlot) {
  int old = slot();
  Element::updateSlot(newSlot);
  if (ancestor_ && old != newSlot) ancestor_->moveRenderObjectChild(*this, old, newSlot);
}

void RenderObjectElement::applyParentData() {
  if (!renderObject_) return;
  for (Element* e = parent(); e && e != ancestor_; e = e->parent()) {
    if (auto* pd = dynamic_cast<ParentDataElement*>(e)) {
      try {
        pd->applyTo(*renderObject_);
      } catch (...) {
        reportError({std::current_exception(), "widgets library",
                     "while applying parent data of " + pd->toStringShort()});
      }
    }
  }
}

void RenderObjectElement::insertRenderObjectChild(RenderObjectElement& child, int) {
  throw runtime::StateError(toStringShort() + " cannot have a render object child (" +
                            child.toStringShort() + ")");
}

void RenderObjectElement::moveRenderObjectChild(RenderObjectElement&, int, int) {}

void RenderObjectElement::removeRenderObjectChild(RenderObjectElement&, int) {}

std::shared_ptr<Element> LeafRenderObjectWidget::createElement() const {
  return std::make_shared<LeafRenderObjectElement>();
}

// ---- SingleChildRenderObjectElement ----

std::shared_ptr<Element> SingleChildRenderObjectWidget::createElement() const {
  return std::make_shared<SingleChildRenderObjectElement>();
}

const WidgetPtr& SingleChildRenderObjectElement::childWidgetOf(const Widget& w) const {
  return static_cast<const SingleChildRenderObjectWidget&>(w).childWidget();
}

void SingleChildRenderObjectElement::mount(Element* parent, int slot) {
  RenderObjectElement::mount(parent, slot);
  child_ = updateChild(child_, childWidgetOf(widget()), 0);
}

void SingleChildRenderObjectElement::update(WidgetPtr newWidget) {
  RenderObjectElement::update(std::move(newWidget));
  child_ = updateChild(child_, childWidgetOf(widget()), 0);
}

void SingleChildRenderObjectElement::visitChildren(
    const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

void SingleChildRenderObjectElement::forgetChild(Element& child) {
  if (child_.get() == &child) child_.reset();
}

void SingleChildRenderObjectElement::insertRenderObjectChild(RenderObjectElement& child, int) {
  renderObject().setChildFromElement(&child.renderObject());
  child.applyParentData();
}

void SingleChildRenderObjectElement::removeRenderObjectChild(RenderObjectElement& child, int) {
  renderObject().removeChildFromElement(&child.renderObject());
}

// ---- MultiChildRenderObjectElement ----

std::shared_ptr<Element> MultiChildRenderObjectWidget::createElement() const {
  return std::make_shared<MultiChildRenderObjectElement>();
}

void MultiChildRenderObjectElement::mount(Element* parent, int slot) {
  RenderObjectElement::mount(parent, slot);
  const auto& widgets = static_cast<const MultiChildRenderObjectWidget&>(widget()).childWidgets();
  syncing_ = true;
  std::vector<std::shared_ptr<Element>> children;
  children.reserve(widgets.size());
  try {
    int i = 0;
    for (const auto& w : widgets) {
      if (!w) continue;
      children.push_back(inflateWidget(w, i++));
    }
  } catch (...) {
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
  for (const auto& c : children_)
    if (!forgotten_.count(c.get())) visitor(*c);
}

void MultiChildRenderObjectElement::forgetChild(Element& child) {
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
  std::vector<RenderObject*> list;
  list.reserve(children_.size());
  for (const auto& c : children_) {
    if (forgotten_.count(c.get())) continue;
    Element* e = c.get();
    while (e && !e->ownRenderObject()) e = e->renderObjectAttachingChild();
    auto* ro = dynamic_cast<RenderObjectElement*>(e);
    bySlot_.push_back(ro);
    if (ro) list.push_back(&ro->renderObject());
  }
  renderObject().setChildrenFromElements(list);
  for (auto* ro : bySlot_)
    if (ro) ro->applyParentData();
}

void MultiChildRenderObjectElement::insertRenderObjectChild(RenderObjectElement& child, int slot) {
  if (syncing_) return;  // the whole list is set when the update ends
  if (slot < 0) return;
  auto index = static_cast<std::size_t>(slot);
  if (bySlot_.size() <= index) bySlot_.resize(index + 1, nullptr);
  bySlot_[index] = &child;
  std::vector<RenderObject*> list;
  for (auto* ro : bySlot_)
    if (ro) list.push_back(&ro->renderObject());
  renderObject().setChildrenFromElements(list);
  child.applyParentData();
}

void MultiChildRenderObjectElement::moveRenderObjectChild(RenderObjectElement&, int, int) {
  if (!syncing_) syncRenderChildren();
}

void MultiChildRenderObjectElement::removeRenderObjectChild(RenderObjectElement& child, int) {
  for (auto& ro : bySlot_)
    if (ro == &child) ro = nullptr;
  renderObject().removeChildFromElement(&child.renderObject());
}

}  // namespace ui
