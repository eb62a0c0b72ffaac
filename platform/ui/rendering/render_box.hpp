#pragma once
// Render objects that lay out in two dimensions with box constraints.
#include <optional>
#include <vector>

#include "platform/ui/rendering/container_render_object_mixin.hpp"
#include "platform/ui/rendering/render_object.hpp"
#include "platform/ui/text/text_style.hpp"

namespace ui {

class RenderBox;

class BoxParentData : public ParentData {
 public:
  Offset offset;
};

// Hit testing through box children: positions are converted into each child's coordinates.
class BoxHitTestResult : public HitTestResult {
 public:
  using HitTest = std::function<bool(BoxHitTestResult&, Offset)>;
  // The child is painted at `offset`; position is in the parent's coordinates.
  bool addWithPaintOffset(std::optional<Offset> offset, Offset position, const HitTest& hitTest);
  // The child is painted through `transform` (parent -> child paint); nothing = identity.
  bool addWithPaintTransform(const std::optional<Matrix4>& transform, Offset position,
                             const HitTest& hitTest);
  // Like addWithPaintTransform, with the global-to-local transform given directly.
  bool addWithRawTransform(const std::optional<Matrix4>& parentToChild, Offset position,
                           const HitTest& hitTest);
};

class RenderBox : public RenderObject {
 public:
  RenderBox() : RenderObject(BoxProtocol{}) {}
  const BoxConstraints& constraints() const { return constraints_; }
  Size size() const { return size_; }
  bool hasSize() const { return hasSize_; }
  void layout(const BoxConstraints& constraints, bool parentUsesSize = false) {
    RenderObject::layout(constraints, parentUsesSize);
  }

  // Intrinsic dimensions (what the box would like, given the other dimension).
  double getMinIntrinsicWidth(double height) const {
    noteLayoutQueried();
    return computeMinIntrinsicWidth(height);
  }
  double getMaxIntrinsicWidth(double height) const {
    noteLayoutQueried();
    return computeMaxIntrinsicWidth(height);
  }
  double getMinIntrinsicHeight(double width) const {
    noteLayoutQueried();
    return computeMinIntrinsicHeight(width);
  }
  double getMaxIntrinsicHeight(double width) const {
    noteLayoutQueried();
    return computeMaxIntrinsicHeight(width);
  }
  // The size layout would give for these constraints, without laying out.
  Size getDryLayout(const BoxConstraints& constraints) const {
    noteLayoutQueried();
    return computeDryLayout(constraints);
  }
  // Distance from the top to the baseline; nothing when there is no text inside.
  std::optional<double> getDistanceToBaseline(TextBaseline baseline, bool onlyReal = false) const;
  std::optional<double> getDistanceToActualBaseline(TextBaseline baseline) const {
    noteLayoutQueried();
    return computeDistanceToActualBaseline(baseline);
  }

  // Adds this box (and the hit descendants) when position is inside it.
  virtual bool hitTest(BoxHitTestResult& result, Offset position);
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;

  Offset globalToLocal(Offset point, const RenderObject* ancestor = nullptr) const;
  Offset localToGlobal(Offset point, const RenderObject* ancestor = nullptr) const;
  Rect paintBounds() const override { return Rect::fromLTWH(0, 0, size_.width, size_.height); }
  void setupParentData(RenderObject& child) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;
  void performResize() override {
    size_ = computeDryLayout(constraints_);
    hasSize_ = true;
  }

 protected:
  void setSize(Size s) {
    size_ = s;
    hasSize_ = true;
  }
  bool updateConstraints(const Constraints& c) override;
  // A box under a box: its parent reads its size (and, through the noted queries, the rest).
  std::optional<Size> layoutResultForParent() const override;

  virtual double computeMinIntrinsicWidth(double height) const;
  virtual double computeMaxIntrinsicWidth(double height) const;
  virtual double computeMinIntrinsicHeight(double width) const;
  virtual double computeMaxIntrinsicHeight(double width) const;
  virtual Size computeDryLayout(const BoxConstraints& constraints) const;
  virtual std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const;
  virtual bool hitTestSelf(Offset) { return false; }
  virtual bool hitTestChildren(BoxHitTestResult&, Offset) { return false; }

  static BoxParentData& boxData(const RenderBox& child) {
    return *static_cast<BoxParentData*>(child.parentData());
  }

 private:
  BoxConstraints constraints_;
  Size size_;
  bool hasSize_ = false;
};

// A box with at most one child, which it sizes itself to by default.
// The object as a box, or null (a cast that needs no type search).
inline RenderBox* asBox(RenderObject* object) {
  return object && object->isBox() ? static_cast<RenderBox*>(object) : nullptr;
}
inline const RenderBox* asBox(const RenderObject* object) {
  return object && object->isBox() ? static_cast<const RenderBox*>(object) : nullptr;
}

class RenderProxyBox : public RenderBox {
 public:
  ~RenderProxyBox() override;
  RenderBox* child() const { return child_; }
  void setChild(RenderBox* child);
  void setChildFromElement(RenderObject* child) override;
  void removeChildFromElement(RenderObject* child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override;

  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  Size computeDryLayout(const BoxConstraints& constraints) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;

 private:
  RenderBox* child_ = nullptr;
};

// How a box with a behaviour takes part in hit testing.
enum class HitTestBehavior {
  deferToChild,  // hit only where a child is hit
  opaque,        // hit everywhere inside; hides what is behind
  translucent,   // hit everywhere inside; what is behind is hit too
};

class RenderProxyBoxWithHitTestBehavior : public RenderProxyBox {
 public:
  explicit RenderProxyBoxWithHitTestBehavior(HitTestBehavior b = HitTestBehavior::deferToChild)
      : behavior_(b) {}
  HitTestBehavior behavior() const { return behavior_; }
  void setBehavior(HitTestBehavior b) { behavior_ = b; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 protected:
  bool hitTestSelf(Offset) override { return behavior_ == HitTestBehavior::opaque; }

 private:
  HitTestBehavior behavior_;
};

// A box with any number of children, kept in paint order.
class ContainerRenderBox : public ContainerRenderObjectMixin<RenderBox, RenderBox> {
 protected:
  std::string wrongChildMessage(const RenderObject& child) const override;
  // Children in reverse paint order (topmost first), each at its parent-data offset.
  bool defaultHitTestChildren(BoxHitTestResult& result, Offset position);
  void defaultPaint(PaintingContext& context, Offset offset);
  std::optional<double> defaultComputeDistanceToFirstActualBaseline(TextBaseline baseline) const;
  std::optional<double> defaultComputeDistanceToHighestActualBaseline(TextBaseline baseline) const;
};

}  // namespace ui
