#pragma once
// Lays children on top of each other; positioned children are placed by their edges.
#include <optional>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

enum class StackFit { loose, expand, passthrough };

class StackParentData : public BoxParentData {
 public:
  std::optional<double> top, right, bottom, left, width, height;
  bool isPositioned() const { return top || right || bottom || left || width || height; }
};

class RenderStack : public ContainerRenderBox {
 public:
  RenderStack(Alignment alignment, StackFit fit, Clip clip)
      : alignment_(alignment), fit_(fit), clip_(clip) {}
  void set(Alignment alignment, StackFit fit, Clip clip);
  void setupParentData(RenderObject& child) override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;

  // Places one positioned child in a box of `size`; answers whether it sticks out.
  static bool layoutPositionedChild(RenderBox& child, const StackParentData& data, Size size,
                                    Alignment alignment);

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override {
    return defaultHitTestChildren(result, position);
  }
  double computeMinIntrinsicWidth(double h) const override;
  double computeMaxIntrinsicWidth(double h) const override;
  double computeMinIntrinsicHeight(double w) const override;
  double computeMaxIntrinsicHeight(double w) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) const override {
    return defaultComputeDistanceToHighestActualBaseline(b);
  }

  Alignment alignment_;
  StackFit fit_;
  Clip clip_;
  bool overflow_ = false;
};

// Shows only the child at `index` (the others are laid out but neither painted nor hit).
class RenderIndexedStack : public RenderStack {
 public:
  RenderIndexedStack(Alignment alignment, StackFit fit, Clip clip, std::optional<int> index)
      : RenderStack(alignment, fit, clip), index_(index) {}
  void setIndex(std::optional<int> index);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  RenderBox* current() const;
  std::optional<int> index_;
};

}  // namespace ui
