#pragma once
// Rows and columns, and the flexible children that share their free room.
#include "platform/ui/rendering/render_flex.hpp"
#include "platform/ui/widgets/parent_data_widget.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {

struct FlexArgs {
  KeyPtr key = {};
  Axis direction = Axis::horizontal;
  MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
  MainAxisSize mainAxisSize = MainAxisSize::max;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
  TextDirection textDirection = TextDirection::ltr;
  VerticalDirection verticalDirection = VerticalDirection::down;
  std::optional<TextBaseline> textBaseline = {};
  Clip clipBehavior = Clip::none;
  WidgetList children = {};
};
// Row and Column take the same settings without the direction.
struct LinearArgs {
  KeyPtr key = {};
  MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
  MainAxisSize mainAxisSize = MainAxisSize::max;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
  TextDirection textDirection = TextDirection::ltr;
  VerticalDirection verticalDirection = VerticalDirection::down;
  std::optional<TextBaseline> textBaseline = {};
  Clip clipBehavior = Clip::none;
  WidgetList children = {};
};

class Flex : public MultiChildWidgetWith<FlexArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject&) const override;
};

template <Axis kDirection>
class LinearFlex : public MultiChildWidgetWith<LinearArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  explicit LinearFlex(WidgetList children)
      : MultiChildWidgetWith(LinearArgs{.children = std::move(children)}) {}
  RenderFlex::Config config() const {
    return {kDirection,    mainAxisAlignment, mainAxisSize, crossAxisAlignment,
            textDirection, verticalDirection, textBaseline, clipBehavior};
  }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderFlex>(config());
  }
  void updateRenderObject(BuildContext&, RenderObject& r) const override {
    static_cast<RenderFlex&>(r).setConfig(config());
  }
};

class Row : public LinearFlex<Axis::horizontal> {
 public:
  using LinearFlex::LinearFlex;
};
class Column : public LinearFlex<Axis::vertical> {
 public:
  using LinearFlex::LinearFlex;
};

struct FlexibleArgs {
  KeyPtr key = {};
  int flex = 1;
  FlexFit fit = FlexFit::loose;
  WidgetPtr child = {};
};
// A child of a Row or Column that takes a share of the free room (loosely by default).
class Flexible : public ChildWidgetWith<ParentDataWidget, FlexibleArgs> {
 public:
  using ChildWidgetWith::ChildWidgetWith;
  void applyParentData(RenderObject& renderObject) const override;
};

struct ExpandedArgs {
  KeyPtr key = {};
  int flex = 1;
  WidgetPtr child = {};
};
// A Flexible that must fill its share.
class Expanded : public ChildWidgetWith<ParentDataWidget, ExpandedArgs> {
 public:
  using ChildWidgetWith::ChildWidgetWith;
  explicit Expanded(WidgetPtr child) : ChildWidgetWith(ExpandedArgs{.child = std::move(child)}) {}
  void applyParentData(RenderObject& renderObject) const override;
};

struct SpacerArgs {
  KeyPtr key = {};
  int flex = 1;
};
// Empty room that takes a share of the free space.
class Spacer : public WidgetWith<StatelessWidget, SpacerArgs> {
 public:
  using WidgetWith::WidgetWith;
  Spacer() : WidgetWith(SpacerArgs{}) {}
  WidgetPtr build(BuildContext&) const override;
};

// Writes flex and fit into a flex child's parent data (shared by Flexible and Expanded).
void applyFlexParentData(RenderObject& renderObject, int flex, FlexFit fit, const char* widgetName);

}  // namespace ui
