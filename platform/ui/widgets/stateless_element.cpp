/*
 * Creates the element of a stateless widget, which builds by calling the widget's own build with
 * itself as the context.
 */
#include "platform/ui/widgets/stateless_element.hpp"

#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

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

}  // namespace ui
