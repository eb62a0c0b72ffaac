#pragma once
// Where and how the system shows a widget: its family, the system version, the display and the
// colour scheme, whether it is redacted, and the hooks through which taps leave the widget.
#include <memory>

#include "platform/viewkit/environment_values.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace widgetkit {

struct WidgetEnvironment {
  WidgetFamily family = WidgetFamily::systemSmall;
  viewkit::OperatingSystemVersion operatingSystemVersion = {};
  double displayScale = 3;
  viewkit::ColorScheme colorScheme = viewkit::ColorScheme::light;
  viewkit::RedactionReasons redactionReasons = {};
  // The moment the widget is drawn for; none: the event loop's clock.
  std::optional<runtime::Instant> now = {};
  // Taps on the widget, its links and its intent buttons go here; the host decides.
  viewkit::OpenURLAction openURL = {};
  std::shared_ptr<appintents::IntentPerformer> intentPerformer = {};
  std::shared_ptr<const viewkit::AssetCatalog> assets = {};

  // The views' environment, with the family under WidgetFamilyKey.
  viewkit::EnvironmentValues environmentValues() const;
};

}  // namespace widgetkit
