#pragma once
// The element of a proxy widget: its child is the widget's child; a replaced widget is told to
// its clients.
#include "platform/ui/widgets/component_element.hpp"

namespace ui {

class ProxyWidget;

class ProxyElement : public ComponentElement {
 public:
  ProxyElement() = default;

 protected:
  explicit ProxyElement(Kind kind) : ComponentElement(kind) {}
  void update(WidgetPtr newWidget) override;
  WidgetPtr build() override;
  virtual void updated(const ProxyWidget& oldWidget) { notifyClients(oldWidget); }
  virtual void notifyClients(const ProxyWidget&) {}
};

}  // namespace ui
