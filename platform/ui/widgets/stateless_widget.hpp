#pragma once
// A widget described entirely by its configuration: build() makes its child.
#include "platform/ui/widgets/element.hpp"

namespace ui {

class StatelessWidget : public Widget {
 public:
  using Widget::Widget;
  virtual WidgetPtr build(BuildContext& context) const = 0;
  std::shared_ptr<Element> createElement() const override;
};

class StatelessElement : public ComponentElement {
 public:
  void update(WidgetPtr newWidget) override;

 protected:
  WidgetPtr build() override;
};

}  // namespace ui
