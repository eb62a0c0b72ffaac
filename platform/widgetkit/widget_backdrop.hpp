#pragma once
// What the system shows under a widget. A widget cannot read the user's wallpaper; these are the
// plain ones this system draws its home and lock screens with, so that a view can judge a
// see-through colour as it will be seen.
#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/color_scheme.hpp"
#include "platform/viewkit/environment_values.hpp"

namespace widgetkit {

// The home screen's wallpaper: light, or dimmed in the dark scheme.
ui::Color homeScreenWallpaper(viewkit::ColorScheme scheme);
// The lock screen's wallpaper (the lock screen is always dark).
ui::Color lockScreenWallpaper();
// The system's own background of a home-screen widget: what shows behind every widget before 17,
// and behind one that sets no container background from 17 on.
ui::Color systemWidgetBackground(viewkit::ColorScheme scheme);

// What shows through a home-screen widget's container background where it is see-through, in the
// environment's scheme and system: the wallpaper from 17 on, the system's background before.
ui::Color widgetBackdrop(const viewkit::EnvironmentValues& environment);

// `colour` as a home-screen widget's background shows it: painted over widgetBackdrop (opaque).
ui::Color shownOverWidgetBackdrop(ui::Color colour, const viewkit::EnvironmentValues& environment);

}  // namespace widgetkit
