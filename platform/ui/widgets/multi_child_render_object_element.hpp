/*
 * Holds the child elements and, beside them, their render-object elements by slot, with a flag
 * that holds back render-tree inserts and moves while the children are rebuilt.
 */
#pragma once
// The element of a render-object widget with a list of child widgets, reconciled by type and key.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/widgets/render_object_element.hpp"

namespace ui {

class MultiChildRenderObjectElement : public RenderObjectElement {
 public:
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  const std::vector<std::shared_ptr<Element>>& children() const { return children_; }

 protected:
  void mount(Element* parent, int slot) override;
  void update(WidgetPtr newWidget) override;
  void forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObjectElement& child, int slot) override;
  void moveRenderObjectChild(RenderObjectElement& child, int oldSlot, int newSlot) override;
  void removeRenderObjectChild(RenderObjectElement& child, int slot) override;

 private:
  void syncRenderChildren();
  std::vector<std::shared_ptr<Element>> children_;
  // Children given up while an update runs. These are plain pointers that own nothing, so update
  // clears them at its end, on failure too.
  std::set<Element*> forgotten_;
  // Indexed by slot, with null where a child has no render object; it does not own its entries.
  std::vector<RenderObjectElement*> bySlot_;
  bool syncing_ = false;
};

}  // namespace ui
