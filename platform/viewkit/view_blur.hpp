#pragma once
// The blur modifier's painting: the child is painted offscreen at the display's scale, with room
// for the blur to spread, blurred (gaussian, radius in points), and drawn back as one picture.
// Transparent areas stay transparent. Layout and hit testing are the child's.
#include "platform/ui/rendering/render_box.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"

namespace viewkit {

class RenderViewBlur : public ui::RenderProxyBox {
 public:
  RenderViewBlur(double radius, bool opaque, double devicePixelRatio)
      : radius_(radius), opaque_(opaque), ratio_(devicePixelRatio) {}
  void set(double radius, bool opaque, double devicePixelRatio);
  void paint(ui::PaintingContext& context, ui::Offset offset) override;
  ui::Rect paintBounds() const override;

 private:
  double margin() const;
  double radius_;
  bool opaque_;
  double ratio_;
};

struct ViewBlurArgs {
  ui::KeyPtr key = {};
  double radius = 0;
  bool opaque = false;
  double devicePixelRatio = 3;
  ui::WidgetPtr child = {};
};
class ViewBlur : public ui::SingleChildWidgetWith<ViewBlurArgs> {
 public:
  using SingleChildWidgetWith::SingleChildWidgetWith;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject&) const override;
};

}  // namespace viewkit
