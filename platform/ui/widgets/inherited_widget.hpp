#pragma once
// Proxy widgets wrap one child; inherited widgets make data available to their subtree and
// rebuild the descendants that depend on them when it changes.
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/inherited_element.hpp"
#include "platform/ui/widgets/proxy_element.hpp"

namespace ui {

class ProxyWidget : public Widget {
 public:
  using Widget::Widget;
  virtual const WidgetPtr& childWidget() const = 0;
};

class InheritedWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  // Whether dependents must rebuild when this replaces oldWidget.
  virtual bool updateShouldNotify(const InheritedWidget& oldWidget) const = 0;
  std::shared_ptr<Element> createElement() const override;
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
