/*
 * Chooses the plain colours behind a widget by scheme and system version, and blends see-through
 * colours over them. System 17 is the switch from the system's background to the wallpaper.
 */
#include "platform/widgetkit/widget_backdrop.hpp"

namespace widgetkit {

ui::Color homeScreenWallpaper(viewkit::ColorScheme scheme) {
  return scheme == viewkit::ColorScheme::dark ? ui::Color(0xFF1C1F24) : ui::Color(0xFFDCE3EA);
}

ui::Color lockScreenWallpaper() { return ui::Color(0xFF1F2A36); }

ui::Color systemWidgetBackground(viewkit::ColorScheme scheme) {
  return scheme == viewkit::ColorScheme::dark ? ui::Color(0xFF1C1C1E) : ui::Color(0xFFFFFFFF);
}

ui::Color widgetBackdrop(const viewkit::EnvironmentValues& environment) {
  return environment.operatingSystemVersion.isAtLeast(17)
             ? homeScreenWallpaper(environment.colorScheme)
             : systemWidgetBackground(environment.colorScheme);
}

ui::Color shownOverWidgetBackdrop(ui::Color colour, const viewkit::EnvironmentValues& environment) {
  // A fully transparent colour yields the backdrop itself, 0xFF1C1F24 in the dark scheme on 17.
  return ui::Color::alphaBlend(colour, widgetBackdrop(environment));
}

}  // namespace widgetkit
