#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/selka_widget/process_memory.hpp"
#include "platform/foundation/url.hpp"
#include "platform/widgetkit/any_timeline_entry.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_environment.hpp"

namespace host {

// What the system does with one entry: the widget framework places its view as the
// configuration asks (margins, container background, rounded corners on the home screen); the
// screen shows it over a plain wallpaper (light, or dark in the dark scheme and on the lock
// screen, where widgets always draw in the dark scheme) and the picture is taken at the family's
// size and the display's scale.
struct WidgetScreenResult {
  // The tap link the view set, if any.
  std::optional<foundation::URL> widgetURL;
  // The picture's size; 0 when none was written (the checks need no picture at full scale).
  int pixelWidth = 0;
  int pixelHeight = 0;
  // The screen problems of the drawn picture (before any tap): layouts that overflow, cut a text
  // or squeeze a view, and texts too faint to read ("kind: description At: where").
  std::vector<std::string> problems;
  // The taps that found nothing to hit.
  std::vector<std::string> missedTaps;
};

// Draws the entry and, when `pngPath` is not empty, writes the picture there; then taps each of
// `taps` (a text, or the asset name of an image) in turn, as a person would, so the widget's
// links and intent buttons reach the environment's openURL and intent performer. Needs the
// toolkit's bindings to exist (the caller owns them). Throws runtime::Error when drawing fails.
// The picture is drawn outside `meter`'s measure.
WidgetScreenResult drawWidgetEntry(const widgetkit::WidgetConfiguration& configuration,
                                   const widgetkit::AnyTimelineEntry& entry,
                                   widgetkit::WidgetEnvironment environment,
                                   const std::string& pngPath,
                                   const std::vector<std::string>& taps = {},
                                   PeakMeter* meter = nullptr);

}  // namespace host
