#pragma once
// Proxy boxes that change the constraints or size of their child.
#include <optional>

#include "platform/ui/rendering/render_box.hpp"

namespace ui {

// Lays the child out with extra constraints (SizedBox, ConstrainedBox).
class RenderConstrainedBox : public RenderProxyBox {
 public:
  explicit RenderConstrainedBox(BoxConstraints additional) : additional_(additional) {}
  const BoxConstraints& additionalConstraints() const { return additional_; }
  void setAdditionalConstraints(const BoxConstraints& c);
  void performLayout() override;

 protected:
  Size computeDryLayout(const BoxConstraints& c) const override;
  double computeMinIntrinsicWidth(double h) const override;
  double computeMaxIntrinsicWidth(double h) const override;
  double computeMinIntrinsicHeight(double w) const override;
  double computeMaxIntrinsicHeight(double w) const override;

 private:
  BoxConstraints additional_;
};

// Limits the child only where the incoming constraints are unbounded.
class RenderLimitedBox : public RenderProxyBox {
 public:
  RenderLimitedBox(double maxWidth, double maxHeight)
      : maxWidth_(maxWidth), maxHeight_(maxHeight) {}
  void set(double maxWidth, double maxHeight);
  void performLayout() override;

 protected:
  Size computeDryLayout(const BoxConstraints& c) const override;

 private:
  BoxConstraints limit(const BoxConstraints& c) const;
  double maxWidth_;
  double maxHeight_;
};

// Sizes itself to a width/height ratio within the constraints.
class RenderAspectRatio : public RenderProxyBox {
 public:
  explicit RenderAspectRatio(double ratio) : ratio_(ratio) {}
  void setAspectRatio(double r);
  void performLayout() override;

 protected:
  Size computeDryLayout(const BoxConstraints& c) const override;

 private:
  double ratio_;
};

// Sizes the child to its intrinsic width or height (expensive; use sparingly).
class RenderIntrinsicWidth : public RenderProxyBox {
 public:
  void performLayout() override;
};
class RenderIntrinsicHeight : public RenderProxyBox {
 public:
  void performLayout() override;
};

// Lays the child out but neither paints it nor lets it be hit.
class RenderOffstage : public RenderProxyBox {
 public:
  explicit RenderOffstage(bool offstage) : offstage_(offstage) {}
  bool offstage() const { return offstage_; }
  void setOffstage(bool v);
  void performLayout() override;
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  bool offstage_;
};

}  // namespace ui
