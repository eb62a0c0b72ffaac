#pragma once
// The layout of horizontal and vertical stacks. Along the stack's axis each child is measured
// twice (offered nothing and offered a very long side) to learn how flexible it is; the space
// left after the spacing is then handed out by layout priority (highest first, keeping the
// minimum of the lower ones in reserve) and, within a priority, to the least flexible child
// first, each being offered an equal share of what is left. So fixed views get their size, texts
// get what they need when there is room, and spacers and colours take the rest. Across the axis
// every child is offered the whole proposal and placed by the alignment; the stack is as thick as
// its thickest child.
#include <vector>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace viewkit {

enum class StackAxis { horizontal, vertical };

class RenderViewStack : public ui::ContainerRenderBox {
 public:
  // crossAlignment: -1 leading/top, 0 centre, 1 trailing/bottom.
  RenderViewStack(StackAxis axis, double crossAlignment, double spacing,
                  std::vector<double> priorities)
      : axis_(axis),
        cross_(crossAlignment),
        spacing_(spacing),
        priorities_(std::move(priorities)) {}
  void set(StackAxis axis, double crossAlignment, double spacing, std::vector<double> priorities);
  StackAxis axis() const { return axis_; }
  void performLayout() override;
  // Children longer together than the stack (fixed views that do not fit), or thicker than it,
  // overflow it.
  std::optional<ui::ScreenProblem> debugLayoutProblem() const override;
  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    defaultPaint(context, offset);
  }

 protected:
  bool hitTestChildren(ui::BoxHitTestResult& result, ui::Offset position) override {
    return defaultHitTestChildren(result, position);
  }

 private:
  StackAxis axis_;
  double cross_;
  double spacing_;
  std::vector<double> priorities_;
  // How far the children pass the stack along its axis and across it.
  double overflow_ = 0;
  double crossOverflow_ = 0;
};

struct ViewStackArgs {
  ui::KeyPtr key = {};
  StackAxis axis = StackAxis::vertical;
  double crossAlignment = 0;
  double spacing = 8;
  std::vector<double> priorities = {};
  ui::WidgetList children = {};
};
class ViewStack : public ui::MultiChildWidgetWith<ViewStackArgs> {
 public:
  using MultiChildWidgetWith::MultiChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject&) const override;
};

// A spacer: as long as it is offered along its stack's axis (at least minLength), nothing across
// it. Outside a stack it takes what it is offered both ways.
class RenderViewSpacer : public ui::RenderBox {
 public:
  explicit RenderViewSpacer(double minLength) : minLength_(minLength) {}
  void setMinLength(double minLength);
  double minLength() const { return minLength_; }
  void performLayout() override;

 protected:
  bool hitTestSelf(ui::Offset) override { return false; }

 private:
  double minLength_;
};

struct ViewSpacerArgs {
  ui::KeyPtr key = {};
  double minLength = 8;
};
class ViewSpacer : public ui::WidgetWith<ui::LeafRenderObjectWidget, ViewSpacerArgs> {
 public:
  using WidgetWith::WidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject&) const override;
};

}  // namespace viewkit
