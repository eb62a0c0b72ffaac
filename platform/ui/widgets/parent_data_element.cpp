/*
 * Carries a parent-data widget's values to the render objects below it. After an update,
 * notifyClients walks down to the nearest render-object elements, whose applyParentData climbs
 * back up and calls applyTo on the way.
 */
#include "platform/ui/widgets/parent_data_element.hpp"

#include <functional>

#include "platform/ui/widgets/parent_data_widget.hpp"
#include "platform/ui/widgets/render_object_element.hpp"

namespace ui {

std::shared_ptr<Element> ParentDataWidget::createElement() const {
  return std::make_shared<ParentDataElement>();
}

void ParentDataElement::applyTo(RenderObject& ro) const {
  static_cast<const ParentDataWidget&>(widget()).applyParentData(ro);
}

void ParentDataElement::notifyClients(const ProxyWidget&) {
  // Find the render objects this widget sets data on: the nearest render-object descendants.
  std::function<void(Element&)> apply = [&](Element& e) {
    if (e.isRenderObjectElement()) {
      static_cast<RenderObjectElement&>(e).applyParentData();
      // The branch ends here, since render objects further down have this one as their render
      // ancestor.
      return;
    }
    e.visitChildren(apply);
  };
  visitChildren(apply);
}

}  // namespace ui
