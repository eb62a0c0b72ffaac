#pragma once
// The element of a parent-data widget: writes the widget's data into the render objects of its
// nearest render-object descendants.
#include "platform/ui/widgets/proxy_element.hpp"

namespace ui {

class RenderObject;

class ParentDataElement : public ProxyElement {
 public:
  ParentDataElement() : ProxyElement(Kind::parentData) {}
  void applyTo(RenderObject& renderObject) const;

 protected:
  void notifyClients(const ProxyWidget& oldWidget) override;
};

}  // namespace ui
