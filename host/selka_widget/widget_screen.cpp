#include "host/selka_widget/widget_screen.hpp"

#include "platform/ui/dispatcher/platform_dispatcher.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/ui_raster/screenshot.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/widget_family.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace host {
namespace {

const ui::Color kHomeWallpaper(0xFFDCE3EA);
const ui::Color kLockWallpaper(0xFF1F2A36);

}  // namespace

WidgetScreenResult drawWidgetEntry(const widgetkit::WidgetConfiguration& configuration,
                                   const widgetkit::AnyTimelineEntry& entry,
                                   widgetkit::WidgetEnvironment environment,
                                   const std::string& pngPath) {
  const bool lockScreen = widgetkit::isAccessoryFamily(environment.family);
  if (lockScreen) environment.colorScheme = viewkit::ColorScheme::dark;
  const auto rendered = widgetkit::renderWidget(configuration, entry, environment);
  const auto screen = ui::make<ui::ColoredBox>(
      {.color = lockScreen ? kLockWallpaper : kHomeWallpaper, .child = rendered.widget});

  // Drawn once the views have settled, so web images loaded on appear are in the picture.
  const auto surface = viewkit::renderWidgetTree(screen, rendered.size, environment.displayScale);

  WidgetScreenResult result;
  result.widgetURL = rendered.widgetURL;
  result.pixelWidth = surface->pixelWidth();
  result.pixelHeight = surface->pixelHeight();
  if (!pngPath.empty()) surface->writePng(pngPath);
  return result;
}

}  // namespace host
