#pragma once
// Proxy widgets wrap one child; inherited widgets make data available to their subtree and
// rebuild the descendants that depend on them when it changes.
#include <set>

#include "platform/ui/widgets/element.hpp"

namespace ui {

class ProxyWidget : public Widget {
 public:
  using Widget::Widget;
  virtual const WidgetPtr& childWidget() const = 0;
};

class ProxyElement : public ComponentElement {
 public:
  void update(WidgetPtr newWidget) override;

 protected:
  WidgetPtr build() override;
  virtual void updated(const ProxyWidget& oldWidget) { notifyClients(oldWidget); }
  virtual void notifyClients(const ProxyWidget&) {}
};

class InheritedWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  // Whether dependents must rebuild when this replaces oldWidget.
  virtual bool updateShouldNotify(const InheritedWidget& oldWidget) const = 0;
  std::shared_ptr<Element> createElement() const override;
};

class InheritedElement : public ProxyElement {
 public:
  void addDependent(Element* e) { dependents_.insert(e); }
  void removeDependent(Element* e) { dependents_.erase(e); }
  std::size_t dependentCount() const { return dependents_.size(); }
  void unmount() override;

 protected:
  void updateInheritance() override;
  void updated(const ProxyWidget& oldWidget) override;
  void notifyClients(const ProxyWidget& oldWidget) override;

 private:
  std::set<Element*> dependents_;
};

// A widget with a child given in its Args (`child` field).
template <class Base, class A>
class ChildWidgetWith : public WidgetWith<Base, A> {
 public:
  using WidgetWith<Base, A>::WidgetWith;
  const WidgetPtr& childWidget() const override { return this->child; }
};

// Builds an inherited widget type from an Args struct with `child`, and a comparison.
// Typical use:  class Theme : public InheritedWidgetWith<ThemeArgs> {... updateShouldNotify ...}
template <class A>
class InheritedWidgetWith : public ChildWidgetWith<InheritedWidget, A> {
 public:
  using ChildWidgetWith<InheritedWidget, A>::ChildWidgetWith;
};

}  // namespace ui
