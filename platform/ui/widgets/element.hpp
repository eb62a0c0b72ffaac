#pragma once
// Elements: the live tree that widgets describe. An element keeps its widget, its place in the
// tree and (for render-object widgets) its render object; it is the BuildContext that build
// methods receive.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/ui/foundation/geometry.hpp"
#include "platform/ui/widgets/widget.hpp"

namespace ui {

class BuildOwner;
class InheritedElement;
class InheritedWidget;
class RenderObject;
class RenderObjectElement;
class StateBase;

enum class ElementLifecycle { initial, active, inactive, defunct };

class Element : public std::enable_shared_from_this<Element> {
 public:
  Element();
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  const Widget& widget() const { return *widget_; }
  const WidgetPtr& widgetPtr() const { return widget_; }
  Element* parent() const { return parent_; }
  int depth() const { return depth_; }
  int slot() const { return slot_; }
  BuildOwner* owner() const { return owner_; }
  ElementLifecycle lifecycle() const { return lifecycle_; }
  // Mounted: in the tree (active or waiting to be reused); false once unmounted.
  bool mounted() const {
    return lifecycle_ == ElementLifecycle::active || lifecycle_ == ElementLifecycle::inactive;
  }
  bool isActive() const { return lifecycle_ == ElementLifecycle::active; }
  bool dirty() const { return dirty_; }
  // Kinds that walks up and down the tree look for, told without a cast.
  bool isRenderObjectElement() const { return kind_ == Kind::renderObject; }
  bool isParentDataElement() const { return kind_ == Kind::parentData; }

  // ---- BuildContext lookups ----

  // The nearest ancestor inherited widget of exactly type T; this element rebuilds when it changes.
  template <class T>
  const T* dependOnInheritedWidgetOfExactType() {
    InheritedElement* e = inheritedElementOfType(std::type_index(typeid(T)));
    if (!e) {
      hadUnsatisfiedDependencies_ = true;
      return nullptr;
    }
    return static_cast<const T*>(&dependOnInheritedElement(*e));
  }
  // The same lookup without a dependency.
  template <class T>
  const T* getInheritedWidgetOfExactType() const {
    InheritedElement* e = inheritedElementOfType(std::type_index(typeid(T)));
    return e ? static_cast<const T*>(&inheritedWidgetOf(*e)) : nullptr;
  }
  template <class T>
  InheritedElement* getElementForInheritedWidgetOfExactType() const {
    return inheritedElementOfType(std::type_index(typeid(T)));
  }
  const Widget& dependOnInheritedElement(InheritedElement& ancestor);

  // Nearest ancestor whose widget is exactly T.
  template <class T>
  const T* findAncestorWidgetOfExactType() const {
    for (Element* e = parent_; e; e = e->parent_) {
      const Widget& w = *e->widget_;
      if (typeid(w) == typeid(T)) return static_cast<const T*>(&w);
    }
    return nullptr;
  }
  // Nearest ancestor whose widget is a T or derives from it.
  template <class T>
  const T* findAncestorWidgetOfType() const {
    for (Element* e = parent_; e; e = e->parent_)
      if (auto* w = dynamic_cast<const T*>(e->widget_.get())) return w;
    return nullptr;
  }
  // Nearest ancestor state that is a T (or derives from it).
  template <class T>
  T* findAncestorStateOfType() const {
    for (Element* e = parent_; e; e = e->parent_)
      if (auto* s = dynamic_cast<T*>(e->stateOrNull())) return s;
    return nullptr;
  }
  // Farthest ancestor state that is a T.
  template <class T>
  T* findRootAncestorStateOfType() const {
    T* found = nullptr;
    for (Element* e = parent_; e; e = e->parent_)
      if (auto* s = dynamic_cast<T*>(e->stateOrNull())) found = s;
    return found;
  }
  template <class T>
  T* findAncestorRenderObjectOfType() const {
    for (Element* e = parent_; e; e = e->parent_)
      if (auto* r = dynamic_cast<T*>(e->ownRenderObject())) return r;
    return nullptr;
  }
  // Walks ancestors (nearest first) until the visitor answers false.
  void visitAncestorElements(const std::function<bool(Element&)>& visitor) const;
  virtual void visitChildren(const std::function<void(Element&)>& visitor) const;
  void visitChildElements(const std::function<void(Element&)>& visitor) const {
    visitChildren(visitor);
  }

  // The render object of this element or of its nearest descendant that has one.
  RenderObject* findRenderObject() const;
  // The laid-out size of that render object when it is a box.
  Size size() const;
  // Own render object (RenderObjectElement) or nothing.
  virtual RenderObject* ownRenderObject() const { return nullptr; }
  // The state of a StatefulElement, else nothing.
  virtual StateBase* stateOrNull() const { return nullptr; }
  // The child through which a render object reaches the ancestor (component elements).
  virtual Element* renderObjectAttachingChild() const { return nullptr; }

  // Schedules this element to build again in the next frame.
  void markNeedsBuild();
  std::string toStringShort() const { return widget_ ? widget_->toStringShort() : "Element"; }

 protected:
  enum class Kind : std::uint8_t { other, renderObject, parentData };
  explicit Element(Kind kind) : kind_(kind) {}

  // ---- the element's life cycle, driven by its parent, the build owner and the binding ----

  virtual void mount(Element* parent, int slot);
  virtual void update(WidgetPtr newWidget);
  virtual void activate();
  virtual void deactivate();
  virtual void unmount();
  virtual void didChangeDependencies();
  virtual void forgetChild(Element&) {}
  void rebuild(bool force = false);
  virtual void performRebuild();
  void updateSlotForChild(Element& child, int slot);
  virtual void updateSlot(int slot) { slot_ = slot; }
  virtual void attachRenderObject(int slot);
  virtual void detachRenderObject();

  std::shared_ptr<Element> updateChild(std::shared_ptr<Element> child, WidgetPtr newWidget,
                                       int newSlot);
  std::vector<std::shared_ptr<Element>> updateChildren(
      const std::vector<std::shared_ptr<Element>>& oldChildren, const WidgetList& newWidgets,
      const std::set<Element*>* forgotten = nullptr);
  std::shared_ptr<Element> inflateWidget(WidgetPtr newWidget, int slot);
  void deactivateChild(const std::shared_ptr<Element>& child);
  virtual void updateInheritance();
  InheritedElement* inheritedElementOfType(std::type_index type) const;
  static const Widget& inheritedWidgetOf(const InheritedElement& e);

  using InheritedMap = std::unordered_map<std::type_index, InheritedElement*>;
  std::shared_ptr<const InheritedMap> inherited_;
  bool dirty_ = true;

 private:
  // The build owner rebuilds and retires elements, the binding mounts the root, an inherited
  // element tells its dependents.
  friend class BuildOwner;
  friend class InheritedElement;
  friend class WidgetsBinding;

  void setWidget(WidgetPtr w) { widget_ = std::move(w); }
  void assignOwner(BuildOwner* owner) { owner_ = owner; }
  void deactivateRecursively();
  void activateRecursively();
  void unmountRecursively();
  void activateWithParent(Element* parent, int slot);
  std::shared_ptr<Element> retakeInactiveElement(const KeyPtr& key, const Widget& newWidget);
  void updateDepth(int parentDepth);

  WidgetPtr widget_;
  Element* parent_ = nullptr;
  int depth_ = 0;
  int slot_ = 0;
  BuildOwner* owner_ = nullptr;
  ElementLifecycle lifecycle_ = ElementLifecycle::initial;
  Kind kind_ = Kind::other;
  std::set<InheritedElement*> dependencies_;
  bool hadUnsatisfiedDependencies_ = false;
  // Queued in the build owner's dirty list.
  bool inDirtyList_ = false;
};

// What build methods receive: the element being built.
using BuildContext = Element;

// Reports the current exception as a widgets-library error and answers the widget to show.
WidgetPtr reportBuildError(const std::string& context);

}  // namespace ui
