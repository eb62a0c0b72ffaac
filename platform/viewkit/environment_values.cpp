/*
 * Resolves the primary colour: an explicit foreground wins, otherwise the scheme picks white or
 * black.
 */
#include "platform/viewkit/environment_values.hpp"

namespace viewkit {

ui::Color EnvironmentValues::primaryColor() const {
  if (foregroundColor) return *foregroundColor;
  return colorScheme == ColorScheme::dark ? ui::Color(0xFFFFFFFF) : ui::Color(0xFF000000);
}

}  // namespace viewkit
