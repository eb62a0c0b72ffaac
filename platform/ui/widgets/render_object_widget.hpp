#pragma once
// Widgets that own a render object: leaves, single-child and multi-child ones.
#include <memory>
#include <vector>

#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"

namespace ui {

class RenderObject;
class ParentDataElement;

class RenderObjectWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const = 0;
  virtual void updateRenderObject(BuildContext&, RenderObject&) const {}
  virtual void didUnmountRenderObject(RenderObject&) const {}
};

class LeafRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  std::shared_ptr<Element> createElement() const override;
};

class SingleChildRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  virtual const WidgetPtr& childWidget() const = 0;
  std::shared_ptr<Element> createElement() const override;
};

class MultiChildRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  virtual const WidgetList& childWidgets() const = 0;
  std::shared_ptr<Element> createElement() const override;
};

// A render-object widget with a `child` in its Args.
template <class A>
class SingleChildWidgetWith : public ChildWidgetWith<SingleChildRenderObjectWidget, A> {
 public:
  using ChildWidgetWith<SingleChildRenderObjectWidget, A>::ChildWidgetWith;
};

// A render-object widget with `children` in its Args.
template <class A>
class MultiChildWidgetWith : public WidgetWith<MultiChildRenderObjectWidget, A> {
 public:
  using WidgetWith<MultiChildRenderObjectWidget, A>::WidgetWith;
  const WidgetList& childWidgets() const override { return this->children; }
};

class RenderObjectElement : public Element {
 public:
  RenderObjectElement() = default;
  ~RenderObjectElement() override;
  RenderObject* ownRenderObject() const override { return renderObject_; }
  RenderObject& renderObject() const { return *renderObject_; }

  void mount(Element* parent, int slot) override;
  void update(WidgetPtr newWidget) override;
  void performRebuild() override;
  void unmount() override;
  void attachRenderObject(int slot) override;
  void detachRenderObject() override;
  void updateSlot(int slot) override;
  // Writes the parent data of the ParentDataWidgets between this and its render ancestor.
  void applyParentData();

  virtual void insertRenderObjectChild(RenderObjectElement& child, int slot);
  virtual void moveRenderObjectChild(RenderObjectElement& child, int oldSlot, int newSlot);
  virtual void removeRenderObjectChild(RenderObjectElement& child, int slot);

 protected:
  const RenderObjectWidget& roWidget() const {
    return static_cast<const RenderObjectWidget&>(widget());
  }
  // For the root, whose render object belongs to the binding.
  void adoptExternalRenderObject(RenderObject* ro) { renderObject_ = ro; }
  RenderObjectElement* findAncestorRenderObjectElement() const;

 private:
  std::unique_ptr<RenderObject> owned_;
  RenderObject* renderObject_ = nullptr;
  RenderObjectElement* ancestor_ = nullptr;
};

class LeafRenderObjectElement : public RenderObjectElement {};

class SingleChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent, int slot) override;
  void update(WidgetPtr newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  void forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObjectElement& child, int slot) override;
  void moveRenderObjectChild(RenderObjectElement&, int, int) override {}
  void removeRenderObjectChild(RenderObjectElement& child, int slot) override;

 protected:
  virtual const WidgetPtr& childWidgetOf(const Widget& w) const;

 private:
  std::shared_ptr<Element> child_;
};

class MultiChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent, int slot) override;
  void update(WidgetPtr newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  void forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObjectElement& child, int slot) override;
  void moveRenderObjectChild(RenderObjectElement& child, int oldSlot, int newSlot) override;
  void removeRenderObjectChild(RenderObjectElement& child, int slot) override;
  const std::vector<std::shared_ptr<Element>>& children() const { return children_; }

 private:
  void syncRenderChildren();
  std::vector<std::shared_ptr<Element>> children_;
  std::set<Element*> forgotten_;
  std::vector<RenderObjectElement*> bySlot_;
  bool syncing_ = false;
};

}  // namespace ui
