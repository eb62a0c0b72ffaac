// Draws a view's new frames into pixels as a device does: the retained layers composed by the
// cairo canvas over a white screen that keeps its pixels between frames, each new frame composed
// only where its layers changed or moved (a partial present). A frame with nothing new keeps the
// pixels on screen.
#pragma once

#include <memory>
#include <optional>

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
    const auto& boxes = compositor_->present(view_.layer(), {0, top_});
    double area = 0;
    for (const auto& b : boxes) area += static_cast<double>(b.width) * b.height;
    composedShare_ +=
        area / (static_cast<double>(surface_->pixelWidth()) * surface_->pixelHeight());
    ++composed_;
    if (compositor_->lastMove()) ++moved_;
  }
  // The share of the screen composed, on average over the frames composed since the last reset,
  // and how many of them moved the pixels on screen instead.
  double composedShare() const { return composed_ ? composedShare_ / composed_ : 0; }
  std::size_t movedFrames() const { return moved_; }
  void resetCounts() {
    composedShare_ = 0;
    composed_ = moved_ = 0;
  }

  ui::RasterSurface& surface() { return *surface_; }
  // How many strips the compositor draws a frame's boxes in (see FrameCompositor::setStrips).
  void setStrips(std::optional<int> count) { compositor_->setStrips(count); }

 private:
  ui::RenderView& view_;
  double top_;
  std::unique_ptr<ui::RasterSurface> surface_;
  std::unique_ptr<ui::FrameCompositor> compositor_;
  double composedShare_ = 0;
  std::size_t composed_ = 0, moved_ = 0;
};

}  // namespace bench
