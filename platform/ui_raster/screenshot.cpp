/*
 * Replays the view's last frame onto a new surface sized by the view's configuration, and can save
 * it. The whole PNG is encoded in memory before the file is written, and a failed write becomes an
 * exception carrying the system's message.
 */
#include "platform/ui_raster/screenshot.hpp"

#include <system_error>
#include <vector>

#include "platform/runtime/atomic_write.hpp"
#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {

std::unique_ptr<RasterSurface> renderLastFrame(WidgetsBinding& binding) {
  RenderView& view = binding.renderView();
  const ViewConfiguration& config = view.configuration();
  auto surface = std::make_unique<RasterSurface>(config.size.width, config.size.height,
                                                 config.devicePixelRatio);
  // Unchecked cast: it holds only while a RasterSurface's canvas is a CairoCanvas.
  auto& canvas = static_cast<CairoCanvas&>(surface->canvas());
  view.compose(canvas);
  // A frame left unbalanced still reaches the pixels.
  canvas.restoreToCount(0);
  return surface;
}

void writeScreenshot(WidgetsBinding& binding, const std::string& path) {
  const std::vector<std::uint8_t> png = renderLastFrame(binding)->encodePng();
  std::error_code error;
  if (!runtime::writeFileAtomically(path, png, error)) {
    throw RasterIoError("cannot write " + path + ": " + error.message());
  }
}

}  // namespace ui
