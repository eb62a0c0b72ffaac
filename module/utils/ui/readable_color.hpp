#pragma once

#include "platform/ui/painting/color.hpp"

namespace app {

// The contrast a text colour needs on its background to count as readable here: a little above
// the screen check's floor, so a colour that just passes there is not kept.
inline constexpr double kReadableContrast = 1.8;

// `color` where it reads on `background` (a translucent colour is judged blended onto it);
// otherwise #222222 or white, whichever stands out more. Pale captions on server-chosen gift
// colours keep their design colour wherever it works. `background` is the colour as it shows,
// opaque: a see-through server colour is first composited over what lies beneath it.
ui::Color readableOn(ui::Color color, ui::Color background);

}  // namespace app
