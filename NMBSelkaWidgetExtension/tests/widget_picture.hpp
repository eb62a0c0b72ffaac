#pragma once
// A widget's entry drawn as the system draws it: through its configuration's container (which
// holds the background the texts lie on), for one family on iOS 17, at the widget's scale, on the
// home screen's wallpaper of the colour scheme (or the lock screen's).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/widgets/basic.hpp"
#include "platform/ui_raster/raster_surface.hpp"
#include "platform/viewkit/asset_catalog.hpp"
#include "platform/viewkit/view.hpp"
#include "platform/viewkit/view_renderer.hpp"
#include "platform/widgetkit/any_timeline_entry.hpp"
#include "platform/widgetkit/widget_backdrop.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_environment.hpp"
#include "platform/widgetkit/widget_family.hpp"
#include "platform/widgetkit/widget_rendering.hpp"

namespace selka::testing {

// The picture; the screen problems it shows go to `problems` (while the checks are on).
template <class EntryView, class Entry>
std::unique_ptr<ui::RasterSurface> drawWidgetEntry(
    const widgetkit::WidgetConfiguration& configuration, const Entry& entry,
    widgetkit::WidgetFamily family, std::vector<std::string>* problems,
    std::shared_ptr<const viewkit::AssetCatalog> assets = {},
    viewkit::ColorScheme scheme = viewkit::ColorScheme::light) {
  widgetkit::AnyTimelineEntry any;
  any.value = entry;
  any.view = [entry] { return viewkit::AnyView(EntryView(entry)); };
  widgetkit::WidgetEnvironment env;
  env.family = family;
  env.operatingSystemVersion = {17, 0, 0};
  env.assets = std::move(assets);
  env.colorScheme = scheme;
  const auto rendered = widgetkit::renderWidget(configuration, any, env);
  const auto screen = ui::make<ui::ColoredBox>(
      {.color = widgetkit::isAccessoryFamily(family) ? widgetkit::lockScreenWallpaper()
                                                     : widgetkit::homeScreenWallpaper(scheme),
       .child = rendered.widget});
  return viewkit::renderWidgetTree(screen, rendered.size, env.displayScale, problems);
}

}  // namespace selka::testing
