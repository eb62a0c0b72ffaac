/*
 * Uses the widget's given child as its build result, and on update tells the clients before
 * rebuilding.
 */
#include "platform/ui/widgets/proxy_element.hpp"

#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

WidgetPtr ProxyElement::build() { return static_cast<const ProxyWidget&>(widget()).childWidget(); }

void ProxyElement::update(WidgetPtr newWidget) {
  // Kept because the base update replaces the widget, while updated() still needs the former one.
  WidgetPtr old = widgetPtr();
  ComponentElement::update(std::move(newWidget));
  updated(static_cast<const ProxyWidget&>(*old));
  rebuild(true);
}

}  // namespace ui
