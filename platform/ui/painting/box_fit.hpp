#pragma once
// How an image's size is fitted into a box.
#include "platform/ui/foundation/geometry.hpp"

namespace ui {

enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

struct FittedSizes {
  Size source;       // the part of the input that is shown
  Size destination;  // the size it is drawn at
};

FittedSizes applyBoxFit(BoxFit fit, Size input, Size output);

}  // namespace ui
