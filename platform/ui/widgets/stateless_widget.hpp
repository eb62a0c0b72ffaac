#pragma once
// A widget described entirely by its configuration: build() makes its child.
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/stateless_element.hpp"

namespace ui {

class StatelessWidget : public Widget {
 public:
  using Widget::Widget;
  virtual WidgetPtr build(BuildContext& context) const = 0;
  std::shared_ptr<Element> createElement() const override;
};

}  // namespace ui
