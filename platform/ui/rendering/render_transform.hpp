/*
 * Both classes keep their settings apart from layout: changing one alters where the child is drawn
 * or hit, not the size of the box. The setters that affect drawing therefore request a repaint
 * instead of a layout, and the effective shift or matrix is computed on demand from the current
 * size.
 */
#pragma once
// Proxy boxes that move their child when painting (and, by default, when hit testing).
#include <optional>

#include "platform/ui/painting/alignment.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class RenderTransform : public RenderProxyBox {
 public:
  RenderTransform(Matrix4 transform, std::optional<Offset> origin,
                  std::optional<Alignment> alignment, bool transformHitTests)
      : transform_(transform),
        origin_(origin),
        alignment_(alignment),
        transformHitTests_(transformHitTests) {}
  void set(Matrix4 transform, std::optional<Offset> origin, std::optional<Alignment> alignment,
           bool transformHitTests);
  // The transform about the origin and alignment, as painted.
  Matrix4 effectiveTransform() const;
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  Matrix4 transform_;
  // Optional and combined with alignment_ by addition; with neither set, the transform acts about
  // the top left corner.
  std::optional<Offset> origin_;
  std::optional<Alignment> alignment_;
  bool transformHitTests_;
};

// Moves the child by a fraction of its own size (SlideTransition).
class RenderFractionalTranslation : public RenderProxyBox {
 public:
  RenderFractionalTranslation(Offset translation, bool transformHitTests)
      : translation_(translation), transformHitTests_(transformHitTests) {}
  Offset translation() const { return translation_; }
  void setTranslation(Offset t);
  // Requests no repaint, since painting does not read this flag; the next hit test picks it up.
  void setTransformHitTests(bool v) { transformHitTests_ = v; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  // Computed on each call rather than cached, so a resize needs no update here. A translation of
  // (0.5, 0) in a box of 200 by 80 gives (100, 0).
  Offset pixels() const {
    return {translation_.dx * size().width, translation_.dy * size().height};
  }
  Offset translation_;
  bool transformHitTests_;
};

}  // namespace ui
