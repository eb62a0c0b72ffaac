// Draws a view's new frames into pixels as a device does: the retained layers composed by the
// cairo canvas over a white screen that keeps its pixels between frames, each new frame composed
// only where its layers changed or moved (a partial present). A frame with nothing new keeps the
// pixels on screen.
#pragma once

#include <memory>

#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui_raster/frame_compositor.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace bench {

class ComposedScreen {
 public:
  // A screen of the view's size at its ratio; `top` (logical pixels) is the view's line shown at
  // the screen's top, for a view taller than a screen.
  explicit ComposedScreen(ui::RenderView& view, double height = 0, double top = 0)
      : view_(view), top_(top) {
    const ui::ViewConfiguration& config = view.configuration();
    surface_ = std::make_unique<ui::RasterSurface>(
        config.size.width, height > 0 ? height : config.size.height, config.devicePixelRatio);
    compositor_ = std::make_unique<ui::FrameCompositor>(*surface_, ui::Color(0xFFFFFFFF));
  }

  // The frame count before a pump, for compose().
  std::size_t frameCount() const { return view_.frameCount(); }

  // Composes the view when it made a frame since `before`.
  void composeIfNew(std::size_t before) {
    if (view_.frameCount() == before) return;
    compositor_->present(view_.layer(), {0, top_});
  }

  ui::RasterSurface& surface() { return *surface_; }

 private:
  ui::RenderView& view_;
  double top_;
  std::unique_ptr<ui::RasterSurface> surface_;
  std::unique_ptr<ui::FrameCompositor> compositor_;
};

}  // namespace bench
