#pragma once

#include "platform/ui/painting/color.hpp"
#include "platform/viewkit/environment_values.hpp"

namespace selka {

// The contrast of white text on `background` where a widget paints it behind its content: over
// what shows through the widget where the colour is see-through (a server's "#RRGGBB00", or an
// ARGB text read as RRGGBBAA), in the environment's colour scheme.
double whiteTextContrast(ui::Color background, const viewkit::EnvironmentValues& environment);

}  // namespace selka
