#pragma once
// Draws one entry of a widget as the system places it: at the family's size, with rounded
// corners on the home screen, the container background behind, the content inside the system's
// margins and centred, and a tap anywhere outside a link or button opening the widget's URL. On
// the lock screen the system tints the whole content: every pixel keeps its coverage and takes
// the tint colour (white).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url.hpp"
#include "platform/ui/widgets/widget.hpp"
#include "platform/widgetkit/widget_configuration.hpp"
#include "platform/widgetkit/widget_environment.hpp"

namespace widgetkit {

struct RenderedWidget {
  ui::WidgetPtr widget;
  ui::Size size;
  // What a tap on the widget opens (the outermost widgetURL of its views), if anything.
  std::optional<foundation::URL> widgetURL;
};

// Corner radius of home-screen widgets on the phone whose sizes widgetSize answers.
inline constexpr double kWidgetCornerRadius = 22;

RenderedWidget renderWidget(const WidgetConfiguration& configuration, const AnyTimelineEntry& entry,
                            const WidgetEnvironment& environment);

}  // namespace widgetkit
