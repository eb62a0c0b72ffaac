#pragma once
// Widgets that set data on the render object of their child for the enclosing render-object
// parent (Expanded in a Flex, Positioned in a Stack).
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/parent_data_element.hpp"

namespace ui {

class RenderObject;

class ParentDataWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  // Writes the data into the child's parent data; throws when it is of the wrong kind.
  virtual void applyParentData(RenderObject& renderObject) const = 0;
  std::shared_ptr<Element> createElement() const override;
};

}  // namespace ui
