/*
 * Declares the stack widgets and the parent-data widget that places a child in them. Stack and
 * IndexedStack give their children to the multi-child element and their settings to a render
 * object. Positioned has no render object of its own: its values reach the child's parent data
 * through applyParentData.
 */
#pragma once
// Children on top of each other; Positioned places one by its edges.
#include <optional>

#include "platform/ui/rendering/render_stack.hpp"
#include "platform/ui/widgets/parent_data_widget.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace ui {

struct StackArgs {
  KeyPtr key = {};
  Alignment alignment = Alignment::topLeft();
  StackFit fit = StackFit::loose;
  Clip clipBehavior = Clip::hardEdge;
  // A Positioned need not be a direct entry: it is found on the way up from the child's render
  // object to the stack, through elements without one.
  WidgetList children = {};
};
class Stack : public MultiChildWidgetWith<StackArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

// There is no clip setting here, as IndexedStack passes Clip::hardEdge itself.
struct IndexedStackArgs {
  KeyPtr key = {};
  Alignment alignment = Alignment::topLeft();
  StackFit sizing = StackFit::loose;
  // Starts at the first child; being optional, it can also hold no index.
  std::optional<int> index = 0;
  WidgetList children = {};
};
// Shows one child of several; the others keep their state.
class IndexedStack : public MultiChildWidgetWith<IndexedStackArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

struct PositionedArgs {
  KeyPtr key = {};
  // An unset edge is not the same as 0, and is copied to the parent data as unset.
  std::optional<double> left = {};
  std::optional<double> top = {};
  std::optional<double> right = {};
  std::optional<double> bottom = {};
  // Positioned::fill leaves width and height unset and gives only the four edges.
  std::optional<double> width = {};
  std::optional<double> height = {};
  WidgetPtr child = {};
};
class Positioned : public ChildWidgetWith<ParentDataWidget, PositionedArgs> {
 public:
  using ChildWidgetWith::ChildWidgetWith;
  // All four edges at the given distances (0: fill the stack).
  static std::shared_ptr<const Positioned> fill(WidgetPtr child, double left = 0, double top = 0,
                                                double right = 0, double bottom = 0);
  // Throws a StateError unless the render object carries StackParentData, and marks its parent for
  // layout only when a value changed.
  void applyParentData(RenderObject& renderObject) const override;
};

}  // namespace ui
