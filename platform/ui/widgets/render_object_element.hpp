#pragma once
// The element of a render-object widget: creates, updates and places the widget's render object
// in the render tree, under the render object of its nearest render-object ancestor.
#include <memory>

#include "platform/ui/widgets/element.hpp"

namespace ui {

class RenderObject;
class RenderObjectWidget;

class RenderObjectElement : public Element {
 public:
  RenderObjectElement();
  ~RenderObjectElement() override;
  RenderObject* ownRenderObject() const override { return renderObject_; }
  RenderObject& renderObject() const { return *renderObject_; }

  // The widgets from this one up, nearest first ("Row ← SizedBox ← PriceTag"), a few at most.
  std::string debugCreatorChain() const;

  // Writes the parent data of the ParentDataWidgets between this and its render ancestor.
  void applyParentData();

 protected:
  void mount(Element* parent, int slot) override;
  void update(WidgetPtr newWidget) override;
  void performRebuild() override;
  void unmount() override;
  void attachRenderObject(int slot) override;
  void detachRenderObject() override;
  void updateSlot(int slot) override;

  // A render-object descendant's render object joins, moves in or leaves this one.
  virtual void insertRenderObjectChild(RenderObjectElement& child, int slot);
  virtual void moveRenderObjectChild(RenderObjectElement& child, int oldSlot, int newSlot);
  virtual void removeRenderObjectChild(RenderObjectElement& child, int slot);

  const RenderObjectWidget& roWidget() const;
  // For the root, whose render object belongs to the binding.
  void adoptExternalRenderObject(RenderObject* ro) { renderObject_ = ro; }
  RenderObjectElement* findAncestorRenderObjectElement() const;

 private:
  std::unique_ptr<RenderObject> owned_;
  RenderObject* renderObject_ = nullptr;
  RenderObjectElement* ancestor_ = nullptr;
};

}  // namespace ui
