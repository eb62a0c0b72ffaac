#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/url.hpp"
#include "platform/viewkit/environment_values.hpp"
#include "platform/widgetkit/any_timeline_entry.hpp"
#include "platform/widgetkit/widget_configuration.hpp"

namespace host {

// What the system does with one entry: builds its view in the widget's environment, places it
// as the configuration asks (content margins, container background, the widget's rounded
// shape on the home screen, white text on a dark lock screen) over a plain wallpaper, and
// draws it at the family's size.
struct WidgetScreenResult {
  // The tap link the view set, if any.
  std::optional<foundation::URL> widgetURL;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// Draws the entry and, when `pngPath` is not empty, writes the picture there. Needs the toolkit's
// bindings to exist (the caller owns them). Throws runtime::Error when drawing fails.
WidgetScreenResult drawWidgetEntry(const widgetkit::WidgetConfiguration& configuration,
                                   const widgetkit::AnyTimelineEntry& entry,
                                   const viewkit::EnvironmentValues& environment,
                                   const std::string& pngPath);

}  // namespace host
