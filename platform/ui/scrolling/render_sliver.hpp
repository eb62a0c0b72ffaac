#pragma once
// Render objects that lay out inside a viewport with sliver constraints, and the slivers that
// hold a single box.
#include <optional>

#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/scrolling/sliver_constraints.hpp"

namespace ui {

// Where a viewport (or a sliver) paints a child: an offset in its own coordinates.
class SliverPhysicalParentData : public ParentData {
 public:
  Offset paintOffset;
};

class RenderSliver : public RenderObject {
 public:
  const SliverConstraints& constraints() const { return constraints_; }
  const SliverGeometry& geometry() const { return geometry_; }
  void layout(const SliverConstraints& constraints, bool parentUsesSize = false) {
    RenderObject::layout(constraints, parentUsesSize);
  }
  Rect paintBounds() const override;
  void handleEvent(const PointerEvent&, const HitTestEntry&) override {}

  // The part of [from, to) of this sliver's scroll extent that is painted, and that is in the
  // cache region.
  double calculatePaintOffset(double from, double to) const;
  double calculateCacheOffset(double from, double to) const;

  // Hit testing in the sliver's own axes: main-axis position from its leading painted edge,
  // cross-axis position from its cross-axis start. `result` has the transform into the sliver's
  // paint coordinates pushed.
  virtual bool hitTest(BoxHitTestResult& result, double mainAxisPosition, double crossAxisPosition);
  // Where a child is painted, along the main axis from the sliver's leading painted edge and
  // along the cross axis.
  virtual double childMainAxisPosition(const RenderObject& child) const;
  virtual double childCrossAxisPosition(const RenderObject&) const { return 0; }
  // The scroll offset of a child within this sliver (none when it has no fixed place).
  virtual std::optional<double> childScrollOffset(const RenderObject&) const {
    return std::nullopt;
  }
  // The child's paint offset in this sliver's box-like coordinates.
  Offset childPaintOffset(const RenderObject& child) const;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;

 protected:
  void setGeometry(const SliverGeometry& g) { geometry_ = g; }
  bool updateConstraints(const Constraints& c) override;
  virtual bool hitTestSelf(double, double) { return false; }
  virtual bool hitTestChildren(BoxHitTestResult&, double, double) { return false; }
  // Hit-tests a box child at its place in this sliver.
  bool hitTestBoxChild(BoxHitTestResult& result, RenderBox& child, double mainAxisPosition,
                       double crossAxisPosition);
  // A box's extent along this sliver's main axis.
  double boxExtent(const RenderBox& box) const {
    return constraints_.axis() == Axis::vertical ? box.size().height : box.size().width;
  }

 private:
  SliverConstraints constraints_;
  SliverGeometry geometry_;
};

// A sliver with one box child.
class RenderSliverSingleBoxAdapter : public RenderSliver {
 public:
  ~RenderSliverSingleBoxAdapter() override;
  RenderBox* child() const { return child_; }
  void setChild(RenderBox* child);
  void setChildFromElement(RenderObject* child) override;
  void removeChildFromElement(RenderObject* child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override;
  void setupParentData(RenderObject& child) override;
  void paint(PaintingContext& context, Offset offset) override;
  double childMainAxisPosition(const RenderObject& child) const override;

 protected:
  // Places the child for the current constraints and geometry (scrolled by the scroll offset).
  void setChildParentData(RenderBox& child);
  bool hitTestChildren(BoxHitTestResult& result, double mainAxisPosition,
                       double crossAxisPosition) override;

 private:
  RenderBox* child_ = nullptr;
};

// A box in a scroll view: it scrolls with the slivers around it.
class RenderSliverToBoxAdapter final : public RenderSliverSingleBoxAdapter {
 public:
  void performLayout() override;
};

}  // namespace ui
