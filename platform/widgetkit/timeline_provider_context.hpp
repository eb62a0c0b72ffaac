#pragma once
// What the system tells a provider about the widget it asks for.
#include "platform/ui/foundation/geometry.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace widgetkit {

struct TimelineProviderContext {
  WidgetFamily family = WidgetFamily::systemSmall;
  ui::Size displaySize = widgetSize(WidgetFamily::systemSmall);
  // True when the widget is shown in the gallery rather than on the home screen.
  bool isPreview = false;

  static TimelineProviderContext forFamily(WidgetFamily family, bool isPreview = false) {
    return {family, widgetSize(family), isPreview};
  }
};

}  // namespace widgetkit
