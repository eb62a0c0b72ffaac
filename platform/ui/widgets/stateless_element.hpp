#pragma once
// The element of a stateless widget: builds again whenever its widget is replaced.
#include "platform/ui/widgets/component_element.hpp"

namespace ui {

class StatelessElement : public ComponentElement {
 protected:
  void update(WidgetPtr newWidget) override;
  WidgetPtr build() override;
};

}  // namespace ui
