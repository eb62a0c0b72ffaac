#pragma once

#include "platform/widgetkit/widget_configuration.hpp"

namespace selka {

// The last step of most widget configurations: no content margins and a container background
// the system may not remove. The system applies both from iOS 17 on; older systems have neither
// and show the widget as without this step.
widgetkit::WidgetConfiguration disableContentMarginsIfAvailable(
    const widgetkit::WidgetConfiguration& configuration);

}  // namespace selka
