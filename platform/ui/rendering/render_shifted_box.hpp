#pragma once
// Boxes that place their single child at an offset: padding, alignment, fractional and
// overflowing sizes.
#include <optional>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class RenderShiftedBox : public RenderProxyBox {
 public:
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  Offset childOffset() const { return child() ? boxData(*child()).offset : Offset{}; }
  void setChildOffset(Offset o) {
    if (child()) boxData(*child()).offset = o;
  }
};

// Insets the child; negative insets let it reach outside the box.
class RenderPadding : public RenderShiftedBox {
 public:
  explicit RenderPadding(EdgeInsets padding) : padding_(padding) {}
  const EdgeInsets& padding() const { return padding_; }
  void setPadding(EdgeInsets p);
  void performLayout() override;

 protected:
  Size computeDryLayout(const BoxConstraints& c) const override;
  double computeMinIntrinsicWidth(double h) const override;
  double computeMaxIntrinsicWidth(double h) const override;
  double computeMinIntrinsicHeight(double w) const override;
  double computeMaxIntrinsicHeight(double w) const override;

 private:
  EdgeInsets padding_;
};

// Places the child by an alignment; without a factor it takes all the room it may (Align, Center).
class RenderPositionedBox : public RenderShiftedBox {
 public:
  RenderPositionedBox(Alignment alignment, std::optional<double> widthFactor,
                      std::optional<double> heightFactor)
      : alignment_(alignment), widthFactor_(widthFactor), heightFactor_(heightFactor) {}
  void set(Alignment alignment, std::optional<double> widthFactor,
           std::optional<double> heightFactor);
  void performLayout() override;

 protected:
  Size computeDryLayout(const BoxConstraints& c) const override;
  double computeMinIntrinsicWidth(double h) const override;
  double computeMaxIntrinsicWidth(double h) const override;
  double computeMinIntrinsicHeight(double w) const override;
  double computeMaxIntrinsicHeight(double w) const override;

 private:
  Size sizeFor(const BoxConstraints& c, std::optional<Size> childSize) const;
  Alignment alignment_;
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
};

// Gives the child a fraction of the available room (FractionallySizedBox).
class RenderFractionallySizedOverflowBox : public RenderShiftedBox {
 public:
  RenderFractionallySizedOverflowBox(Alignment alignment, std::optional<double> widthFactor,
                                     std::optional<double> heightFactor)
      : alignment_(alignment), widthFactor_(widthFactor), heightFactor_(heightFactor) {}
  void set(Alignment alignment, std::optional<double> widthFactor,
           std::optional<double> heightFactor);
  void performLayout() override;

 private:
  BoxConstraints childConstraints(const BoxConstraints& c) const;
  Alignment alignment_;
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
};

// Lays the child out with other constraints than its own, letting it overflow (OverflowBox).
class RenderConstrainedOverflowBox : public RenderShiftedBox {
 public:
  struct Limits {
    std::optional<double> minWidth, maxWidth, minHeight, maxHeight;
  };
  RenderConstrainedOverflowBox(Alignment alignment, Limits limits)
      : alignment_(alignment), limits_(limits) {}
  void set(Alignment alignment, Limits limits);
  bool sizedByParent() const override { return true; }
  void performLayout() override;

 protected:
  Size computeDryLayout(const BoxConstraints& c) const override { return c.biggest(); }

 private:
  Alignment alignment_;
  Limits limits_;
};

// Lays the child out without the incoming constraints on the given axes (UnconstrainedBox).
class RenderUnconstrainedBox : public RenderShiftedBox {
 public:
  RenderUnconstrainedBox(Alignment alignment, bool freeWidth, bool freeHeight)
      : alignment_(alignment), freeWidth_(freeWidth), freeHeight_(freeHeight) {}
  void set(Alignment alignment, bool freeWidth, bool freeHeight);
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Alignment alignment_;
  bool freeWidth_;
  bool freeHeight_;
  bool overflow_ = false;
};

}  // namespace ui
