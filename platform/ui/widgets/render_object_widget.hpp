/*
 * Defines the calls through which an element drives its widget's render object: create at mount,
 * update on later updates and rebuilds, and a last call at unmount. The leaf, single-child and
 * multi-child bases each pick the fitting element in createElement. The latter two elements read
 * their children back through childWidget and childWidgets.
 */
#pragma once
// Widgets that own a render object: leaves, single-child and multi-child ones.
#include <memory>
#include <vector>

#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/leaf_render_object_element.hpp"
#include "platform/ui/widgets/multi_child_render_object_element.hpp"
#include "platform/ui/widgets/render_object_element.hpp"
#include "platform/ui/widgets/single_child_render_object_element.hpp"

namespace ui {

class RenderObject;

class RenderObjectWidget : public Widget {
 public:
  using Widget::Widget;
  // The element takes ownership of the result; a null result makes mount throw a StateError.
  virtual std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const = 0;
  // A widget that hands values to createRenderObject has to hand them over here too, or later
  // changes never reach the existing object.
  virtual void updateRenderObject(BuildContext&, RenderObject&) const {}
  // Called before the object leaves its render parent; an exception is reported and unmounting
  // goes on.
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
  // Entries may be null and are skipped. The element holds the reference while it builds the
  // children, so the list must live in the widget, not in a temporary.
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
  // The this-> is needed because children comes from a base that depends on A.
  const WidgetList& childWidgets() const override { return this->children; }
};

}  // namespace ui
