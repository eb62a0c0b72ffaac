/*
 * Declares boxes that take their layout from RenderProxyBox and change how the child is painted
 * and, for several of them, where it can be hit. Settings are private and written through setters,
 * because a change has to mark the box for painting. Clip shapes are not stored but computed from
 * the current size when painting or hit testing asks for them.
 */
#pragma once
// Proxy boxes that change how their child is painted: opacity, decoration, colour, clips.
#include <functional>
#include <optional>

#include "platform/ui/painting/box_decoration.hpp"
#include "platform/ui/rendering/render_box.hpp"

namespace ui {

class RenderOpacity : public RenderProxyBox {
 public:
  // Goes through the setter so that the clamping and the matching alpha_ apply from the start.
  explicit RenderOpacity(double opacity) { setOpacity(opacity); }
  double opacity() const { return opacity_; }
  void setOpacity(double v);
  int alpha() const { return alpha_; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  // These two defaults must match: setOpacity(1) from the constructor finds no change, returns
  // early and leaves both as they are.
  double opacity_ = 1;
  int alpha_ = 255;
};

enum class DecorationPosition { background, foreground };

class RenderDecoratedBox : public RenderProxyBox {
 public:
  RenderDecoratedBox(BoxDecoration decoration, DecorationPosition position)
      : decoration_(std::move(decoration)), position_(position) {}
  const BoxDecoration& decoration() const { return decoration_; }
  void setDecoration(BoxDecoration d);
  void setPosition(DecorationPosition p);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  // The decoration decides which points hit, so they need not fill the whole box.
  bool hitTestSelf(Offset position) override { return decoration_.hitTest(size(), position); }

 private:
  BoxDecoration decoration_;
  DecorationPosition position_;
};

// Fills its box with a colour; hit everywhere inside.
class RenderColoredBox : public RenderProxyBoxWithHitTestBehavior {
 public:
  // The opaque behaviour makes hitTestSelf() return true, so the box can be hit even without a
  // child.
  explicit RenderColoredBox(Color color)
      : RenderProxyBoxWithHitTestBehavior(HitTestBehavior::opaque), color_(color) {}
  Color color() const { return color_; }
  void setColor(Color c);
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Color color_;
};

class RenderColorFiltered : public RenderProxyBox {
 public:
  explicit RenderColorFiltered(ColorFilter f) : filter_(f) {}
  void setFilter(ColorFilter f);
  void paint(PaintingContext& context, Offset offset) override;

 private:
  ColorFilter filter_;
};

// Clips to a shape (by default the box itself); points outside the clip do not hit.
class RenderClipRect : public RenderProxyBox {
 public:
  using Clipper = std::function<Rect(Size)>;
  explicit RenderClipRect(Clip clip = Clip::hardEdge, Clipper clipper = {})
      : clip_(clip), clipper_(std::move(clipper)) {}
  void set(Clip clip, Clipper clipper);
  // The clipper runs during painting and hit testing, so whatever it captures must stay valid for
  // as long as this box holds it.
  Rect clipRect() const { return clipper_ ? clipper_(size()) : paintBounds(); }
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Clip clip_;
  Clipper clipper_;
};

class RenderClipRRect : public RenderProxyBox {
 public:
  explicit RenderClipRRect(BorderRadius radius, Clip clip = Clip::antiAlias)
      : radius_(radius), clip_(clip) {}
  void set(BorderRadius radius, Clip clip);
  // Built from the current bounds on each call, so a resize needs no change to radius_.
  RRect clipRRect() const { return {paintBounds(), radius_}; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  BorderRadius radius_;
  Clip clip_;
};

// The oval touches all four sides of the box. Painting builds it as a path, while hit testing uses
// the ellipse equation.
class RenderClipOval : public RenderProxyBox {
 public:
  explicit RenderClipOval(Clip clip = Clip::antiAlias) : clip_(clip) {}
  void setClip(Clip clip);
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Clip clip_;
};

class RenderClipPath : public RenderProxyBox {
 public:
  using Clipper = std::function<Path(Size)>;
  // The clipper may be empty; path() then falls back to the box's rectangle.
  explicit RenderClipPath(Clipper clipper, Clip clip = Clip::antiAlias)
      : clipper_(std::move(clipper)), clip_(clip) {}
  void set(Clipper clipper, Clip clip);
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Path path() const;
  Clipper clipper_;
  Clip clip_;
};

}  // namespace ui
