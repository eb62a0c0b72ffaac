/*
 * Declares the element for a single child, which always sits at slot 0.
 */
#pragma once
// The element of a render-object widget with one child widget.
#include <functional>
#include <memory>

#include "platform/ui/widgets/render_object_element.hpp"

namespace ui {

class SingleChildRenderObjectElement : public RenderObjectElement {
 public:
  void visitChildren(const std::function<void(Element&)>& visitor) const override;

 protected:
  void mount(Element* parent, int slot) override;
  void update(WidgetPtr newWidget) override;
  void forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObjectElement& child, int slot) override;
  // With one place there is no order to change.
  void moveRenderObjectChild(RenderObjectElement&, int, int) override {}
  void removeRenderObjectChild(RenderObjectElement& child, int slot) override;
  // Virtual so that a subclass can take the child from another kind of widget; the base version
  // casts to SingleChildRenderObjectWidget without a check.
  virtual const WidgetPtr& childWidgetOf(const Widget& w) const;

 private:
  // Empty when there is no child or it has been forgotten.
  std::shared_ptr<Element> child_;
};

}  // namespace ui
